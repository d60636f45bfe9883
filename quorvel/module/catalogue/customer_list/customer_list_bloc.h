#pragma once
// The customers-list controller, one for the whole application: refreshes the stored customers from
// the server.

#include "quorvel/module/catalogue/customer_list/customer_list_event.h"
#include "quorvel/module/catalogue/customer_list/customer_list_state.h"

#include "platform/bloc/bloc.h"

class CustomerListBloc : public bloc::Bloc<CustomerListEvent, CustomerListState> {
public:
    explicit CustomerListBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(CustomerListEvent event) override;
};

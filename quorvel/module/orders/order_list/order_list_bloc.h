#pragma once
// The order list controller, one for the whole application: downloads the orders that changed on
// the server since the stored order version and stores them (a stored order whose upload still
// waits is left as it is).

#include "quorvel/module/orders/order_list/order_list_event.h"
#include "quorvel/module/orders/order_list/order_list_state.h"

#include "platform/bloc/bloc.h"

class OrderListBloc : public bloc::Bloc<OrderListEvent, OrderListState> {
public:
    explicit OrderListBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(OrderListEvent event) override;
};

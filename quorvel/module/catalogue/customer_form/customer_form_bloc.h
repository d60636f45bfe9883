#pragma once
// The customer-form controller, one for the whole application: stores a customer with its
// upload entry, and reads a member's points and deposit from the server.

#include "quorvel/module/catalogue/customer_form/customer_form_event.h"
#include "quorvel/module/catalogue/customer_form/customer_form_state.h"

#include "platform/bloc/bloc.h"

class CustomerFormBloc : public bloc::Bloc<CustomerFormEvent, CustomerFormState> {
public:
    explicit CustomerFormBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(CustomerFormEvent event) override;

private:
    QCoro::Task<void> checkPoint(CustomerFormCheckPoint event);
    void save(const CustomerFormSave& event);
};

#pragma once
// The kitchen-display form controller, one for the whole application: stores a display record.
// The display link picks a newly stored display up by itself.

#include "quorvel/module/device_setup/order_fulfillment_display_form/order_fulfillment_display_form_event.h"
#include "quorvel/module/device_setup/order_fulfillment_display_form/order_fulfillment_display_form_state.h"

#include "platform/bloc/bloc.h"

class OrderFulfillmentDisplayFormBloc
    : public bloc::Bloc<OrderFulfillmentDisplayFormEvent, OrderFulfillmentDisplayFormState> {
public:
    explicit OrderFulfillmentDisplayFormBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(OrderFulfillmentDisplayFormEvent event) override;
};

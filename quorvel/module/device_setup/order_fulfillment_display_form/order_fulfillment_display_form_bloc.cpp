/*
 * Saves one kitchen-display record and reports loading, then success only if the store did not
 * throw, then finished. Each state carries the display's hex id, so each form can pick out its own
 * save.
 */
#include "quorvel/module/device_setup/order_fulfillment_display_form/order_fulfillment_display_form_bloc.h"

#include "quorvel/realm/order_fulfillment_display_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

OrderFulfillmentDisplayFormBloc::OrderFulfillmentDisplayFormBloc(QObject* parent)
    : Bloc(OrderFulfillmentDisplayFormInitial{}, parent)
{
}

QCoro::Task<void> OrderFulfillmentDisplayFormBloc::handle(OrderFulfillmentDisplayFormEvent event)
{
    // The event variant has a single alternative, so std::get always finds it.
    const OrderFulfillmentDisplay& display = std::get<OrderFulfillmentDisplayFormSave>(event).display;
    const QString id = display.id().toHex();
    emitState(OrderFulfillmentDisplayFormSaveLoading{id});
    bool saved = false;
    try {
        OrderFulfillmentDisplayDao::save(display);
        saved = true;
    } catch (const std::exception&) {
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    }
    if (saved)
        emitState(OrderFulfillmentDisplayFormSaveSuccess{id});
    emitState(OrderFulfillmentDisplayFormSaveFinished{id});
    co_return;
}

#pragma once
// What the kitchen-display form controller tells its screen. Each state names the display
// (object id in hexadecimal) it belongs to, so that only the form that saves it reacts.

#include <QString>

#include <variant>

struct OrderFulfillmentDisplayFormInitial {};
struct OrderFulfillmentDisplayFormSaveLoading {
    QString displayId;
};
struct OrderFulfillmentDisplayFormSaveSuccess {
    QString displayId;
};
// Always last, after a success or a failure.
struct OrderFulfillmentDisplayFormSaveFinished {
    QString displayId;
};

using OrderFulfillmentDisplayFormState
    = std::variant<OrderFulfillmentDisplayFormInitial, OrderFulfillmentDisplayFormSaveLoading,
                   OrderFulfillmentDisplayFormSaveSuccess, OrderFulfillmentDisplayFormSaveFinished>;

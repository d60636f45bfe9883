#pragma once
// What the kitchen-display form asks of its controller.

#include "quorvel/realm/schemas_device.h"

#include <variant>

// Stores the form's copy of the display, adding it or replacing the stored one with its id.
struct OrderFulfillmentDisplayFormSave {
    OrderFulfillmentDisplay display;
};

using OrderFulfillmentDisplayFormEvent = std::variant<OrderFulfillmentDisplayFormSave>;

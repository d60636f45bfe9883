#pragma once
// What the production form asks of its controller.

#include "quorvel/api/endpoint/production/production.h"

#include <QString>

#include <variant>

// Fetches the producible items.
struct ProductionFormLoad {};
// Fetches the material rows for an item and quantity.
struct ProductionFormProcess {
    QString itemId;
    double quantity = 0;
    bool unkitting = false;
};
// Fetches one stored document.
struct ProductionFormView {
    QString id;
    bool unkitting = false;
};
// Creates the document.
struct ProductionFormSave {
    api::Production production;
};

using ProductionFormEvent
    = std::variant<ProductionFormLoad, ProductionFormProcess, ProductionFormView, ProductionFormSave>;

#pragma once
// What the stock-opname form asks of its controller.

#include "quorvel/api/endpoint/stock_opname/stock_opname.h"

#include <QString>

#include <variant>

// Fetches the countable items (a new document).
struct StockOpnameFormLoad {};
// Fetches one stored document.
struct StockOpnameFormView {
    QString id;
};
// Creates the document on the server.
struct StockOpnameFormSave {
    api::StockOpname stockOpname;
};

using StockOpnameFormEvent = std::variant<StockOpnameFormLoad, StockOpnameFormView, StockOpnameFormSave>;

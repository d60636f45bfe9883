#pragma once
// What the stock-opname list asks of its controller.

#include <variant>

// Fetches the documents from the server.
struct StockOpnameListLoad {};

using StockOpnameListEvent = std::variant<StockOpnameListLoad>;

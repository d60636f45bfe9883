#pragma once
// What the order list asks of its controller: download the orders changed on the server.

#include <variant>

struct OrderListLoad {};

using OrderListEvent = std::variant<OrderListLoad>;

#pragma once
// What the order list controller tells its screen. There is no success state: downloaded orders
// reach the screen through its live query.

#include <variant>

struct OrderListInitial {};
struct OrderListLoadLoading {};
struct OrderListLoadFinished {};

using OrderListState = std::variant<OrderListInitial, OrderListLoadLoading, OrderListLoadFinished>;

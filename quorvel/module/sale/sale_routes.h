#pragma once
// The routes of the sale screens.

#include "quorvel/module/route_table.h"

// "/facility-selector" when no order is open and the current outlet starts a sale by choosing a
// table, else no redirect.
std::optional<QString> saleRedirect(const router::RouteState& state);

void addSaleRoutes(RouteTable& table);

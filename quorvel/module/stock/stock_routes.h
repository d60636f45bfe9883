#pragma once
// The routes of the stock opname and production screens.

#include "quorvel/module/route_table.h"

void addStockRoutes(RouteTable& table);

#pragma once
// The routes of the order list screens.

#include "quorvel/module/route_table.h"

void addOrdersRoutes(RouteTable& table);

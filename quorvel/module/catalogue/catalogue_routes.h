#pragma once
// The routes of the customer, staff and promotion screens.

#include "quorvel/module/route_table.h"

void addCatalogueRoutes(RouteTable& table);

#pragma once
// The routes of the customer display screens.

#include "quorvel/module/route_table.h"

void addCustomerDisplayRoutes(RouteTable& table);

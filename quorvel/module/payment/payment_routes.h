#pragma once
// The routes of the payment screens.

#include "quorvel/module/route_table.h"

void addPaymentRoutes(RouteTable& table);

#pragma once
// The routes of the cash in and out and shift closing screens.

#include "quorvel/module/route_table.h"

// The shift closing of the integer :id (0 when it is not a number), or the empty page.
router::Page cashRecapitulationDetail(const router::RouteState& state);

void addCashRoutes(RouteTable& table);

#pragma once
// The routes of the table board and table choice screens.

#include "quorvel/module/route_table.h"

void addFacilityRoutes(RouteTable& table);

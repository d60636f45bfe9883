#pragma once
// The routes of the report screens.

#include "quorvel/module/route_table.h"

void addReportRoutes(RouteTable& table);

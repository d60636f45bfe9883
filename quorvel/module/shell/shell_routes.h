#pragma once
// The routes of the navigation shell and home screens.

#include "quorvel/module/route_table.h"

void addShellRoutes(RouteTable& table);

#pragma once
// The routes of the printer and display setup screens.

#include "quorvel/module/route_table.h"

void addDeviceSetupRoutes(RouteTable& table);

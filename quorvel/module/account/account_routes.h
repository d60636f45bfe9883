#pragma once
// The routes of the account and onboarding screens.

#include "quorvel/module/route_table.h"

void addAccountRoutes(RouteTable& table);

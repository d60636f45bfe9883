#pragma once
// The kit's own routes, which the application's route table includes: "/spinner" (pick one)
// and "/checkable" (pick several). Arguments travel in the route's extra map; the result is the
// value the page is closed with.

#include "platform/router/route.h"

#include <vector>

std::vector<router::Route> baseRoutes();

#pragma once
// The route tables of the application: every screen is reached by path.
//
//   desktopRouter()  from a window width of 600 logical pixels on: a 13-branch shell (RootPage
//                    with its rail) and right-hand sheets for secondary screens;
//   mobileRouter()   below 600: a two-branch shell ("/" and "/account") and full pages.
//
// Both start at "/" and send a signed-out user to "/sign-in" (signInGuard). "/sale" becomes
// "/facility-selector" for outlets that start a sale by choosing a table (saleRedirect).
// Each table is made at its first use and kept until resetRouters().
//
// Pages take their arguments from the navigation's extra map, under the names of their
// constructor arguments, and the one path parameter ":id".

#include "platform/router/router.h"

#include <functional>
#include <optional>
#include <vector>

namespace RouterConfigs {

router::Router& desktopRouter();
router::Router& mobileRouter();
// Drops both tables (their navigators go with them). The root view calls it when it goes away;
// tests call it between cases.
void resetRouters();
// Where the tables made from now on put their root navigators before building their first page
// (the root view's stack); none leaves them unplaced.
void setRootPlace(std::function<void(router::Navigator*)> place);

// The configurations the tables are made from.
router::RouterConfig desktopConfig();
router::RouterConfig mobileConfig();

// Each area of screens adds its pages in its own route file (quorvel/module/<area>/
// <area>_routes.cpp); the tables put them in four groups: the signed-out sheet (with the kit's
// selection pages), the signed-in sheet, the navigation shell's branches (in its bar's order)
// and full pages.

// "/sign-in" when no session is stored, else no redirect. Refreshes the current outlet from the
// preference store on the way.
std::optional<QString> signInGuard(const router::RouteState& state);
// "/facility-selector" when no order is open and the current outlet starts a sale at its tables.
std::optional<QString> saleRedirect(const router::RouteState& state);

} // namespace RouterConfigs

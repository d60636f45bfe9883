/*
 * Registers the shell's one branch, which holds the home page at the home path, and makes
 * UnknownPathPage the page for unmatched locations.
 */
#include "quorvel/module/shell/shell_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/shell/home/home_page.h"
#include "quorvel/module/shell/unknown_path/unknown_path_page.h"

using namespace route_pages;
using router::Route;

void addShellRoutes(RouteTable& table)
{
    table.branches.push_back(branch({Route::page(routes::shell::home, pageOf<HomePage>)}, routes::shell::home));
    table.unknownPath = pageOf<UnknownPathPage>;
}

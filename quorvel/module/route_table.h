#pragma once
// What each area of screens adds to the route tables, and the page builders the areas share.
//
// Every area has one route file (quorvel/module/<area>/<area>_routes.cpp) with an
// add<Area>Routes(RouteTable&) that puts its pages into the groups below; the composition root
// makes the desktop and the mobile table from the groups.

#include "platform/router/route.h"

#include <QString>

#include <functional>
#include <vector>

struct RouteTable {
    explicit RouteTable(bool wide) : desktop(wide) {}

    // The wide table (a navigation shell with a branch per list, detail panes, right-hand
    // sheets) or the narrow one (two branches, full pages).
    bool desktop;
    // Before sign-in: a right-hand sheet on a wide window, full screen on a narrow one.
    std::vector<router::Route> signedOutSheet;
    // Signed in: a right-hand sheet on the wide table, full pages on the narrow one.
    std::vector<router::Route> signedInSheet;
    // Full pages that carry their own redirect (or need none).
    std::vector<router::Route> pages;
    // Branches of the navigation shell, in the order of its bar.
    std::vector<router::Branch> branches;
    // What a location that matches no route shows.
    router::PageBuilder unknownPath;
};

namespace route_pages {

template <class P> router::Page pageOf(const router::RouteState& state)
{
    return router::Page(new P(state));
}

// The page of a record that does not exist: empty, of zero size.
router::Page emptyPage(const router::RouteState& state);
router::Page fadeIn(router::Page page);
// Pages built for one record carry a key made of their class name and the id, so that another
// record gets a fresh page rather than the state of the previous one.
router::Page keyed(router::Page page, const QString& className, const QString& id);
// A page for one object identifier, keyed by it.
router::PageBuilder byObjectId(const QString& className, router::PageBuilder builder);
// A page for one server document id, keyed by it.
router::PageBuilder byDocumentId(const QString& className, router::PageBuilder builder);

// "/sign-in" while no readable session is stored, else no redirect.
std::optional<QString> signInGuard(const router::RouteState& state);
// A full page that only a signed-in user reaches.
router::Route guarded(const QString& path, router::PageBuilder builder, std::vector<router::Route> children = {});

// A branch of the navigation shell starting at its first route's path.
router::Branch branch(std::vector<router::Route> routes, const QString& initial);

// A list screen with its form at `path`, "path/create" and "path/:id". On the wide table a branch
// whose list page holds the form's pane beside it: the list path leaves the pane empty, the form
// fades into it. On the narrow table a guarded list page with the form's pages above it.
// `list(pane)` makes the list page; the pane is null on the narrow table.
void addListRoutes(RouteTable& table, const QString& path, std::function<QWidget*(router::Navigator* pane)> list,
                   router::PageBuilder create, router::PageBuilder detail);

} // namespace route_pages

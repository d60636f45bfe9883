/*
 * Holds the page builders that route areas share. They set a fade transition, key a page by record
 * so another record gets a fresh page, redirect to sign-in, and lay out list screens. A keyed
 * builder first runs the given builder and then stamps the resulting widget. addListRoutes chooses
 * between a pane layout and stacked pages from table.desktop.
 */
#include "quorvel/module/route_table.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/schemas.h"

#include "platform/router/navigator.h"

#include "platform/router/router.h"

#include <QWidget>

#include <utility>

using router::Route;
using router::RouteState;

namespace route_pages {

namespace {

// Parses the "id" parameter as an object id and writes it back with toHex, so every spelling that
// parses to the same id yields one key. A parameter that does not parse is used as the raw text.
QString objectIdText(const RouteState& state)
{
    const auto id = objectdb::ObjectId::fromHex(state.param(QStringLiteral("id")));
    return id ? id->toHex() : state.param(QStringLiteral("id"));
}

} // namespace

// A bare QWidget with no content, shown in the pane while no record is chosen.
router::Page emptyPage(const RouteState&)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("emptyPage"));
    return router::Page(page);
}

// Sets the fade to 300 ms both when the page enters and when it leaves.
router::Page fadeIn(router::Page page)
{
    page.options.transition = router::Transition::fade;
    page.options.transitionMs = 300;
    page.options.reverseTransitionMs = 300;
    return page;
}

// The key is stored as the widget's "pageKey" property, e.g. class "Customer" and id "12" give
// "Customer-12". A page without a widget is returned unkeyed.
router::Page keyed(router::Page page, const QString& className, const QString& id)
{
    if (page.widget)
        page.widget->setProperty("pageKey", className + QLatin1Char('-') + id);
    return page;
}

router::PageBuilder byObjectId(const QString& className, router::PageBuilder builder)
{
    return
        [className, builder](const RouteState& state) { return keyed(builder(state), className, objectIdText(state)); };
}

// Unlike byObjectId, the key here uses the id parameter as given, without parsing.
router::PageBuilder byDocumentId(const QString& className, router::PageBuilder builder)
{
    return [className, builder](const RouteState& state) {
        return keyed(builder(state), className, state.param(QStringLiteral("id")));
    };
}

std::optional<QString> signInGuard(const RouteState&)
{
    // Unreadable outlet settings send the user to sign in, where letting the failure escape
    // would break every navigation.
    if (Privates::hasReadableSession())
        return std::nullopt;
    return routes::account::signIn;
}

// The redirect is attached to the parent route that also holds the children.
Route guarded(const QString& path, router::PageBuilder builder, std::vector<Route> children)
{
    return Route::page(path, std::move(builder), std::move(children)).withRedirect(signInGuard);
}

router::Branch branch(std::vector<Route> routes, const QString& initial)
{
    return router::Branch{std::move(routes), initial};
}

void addListRoutes(RouteTable& table, const QString& path, std::function<QWidget*(router::Navigator* pane)> list,
                   router::PageBuilder create, router::PageBuilder detail)
{
    // On the narrow table the list gets a null pane. "create" and ":id" are its children, so their
    // paths are relative to the list's path.
    if (!table.desktop) {
        table.pages.push_back(guarded(path, [list](const RouteState&) { return router::Page(list(nullptr)); },
                                      {Route::page(QStringLiteral("create"), std::move(create)),
                                       Route::page(QStringLiteral(":id"), std::move(detail))}));
        return;
    }
    // On the wide table the form routes are written out as full paths, because they sit beside the
    // list's path inside the shell rather than under it.
    const QString createPath = path + QStringLiteral("/create");
    const QString detailPath = path + QStringLiteral("/:id");
    // The shell builds the list page with the pane's navigator. The list path fills the pane with
    // emptyPage, and the create and detail pages fade into it. The branch opens at the list path.
    table.branches.push_back(
        branch({Route::shell([list](const RouteState&, router::Navigator* pane) { return router::Page(list(pane)); },
                             {
                                 Route::page(path, emptyPage),
                                 Route::page(createPath, [create](const RouteState& s) { return fadeIn(create(s)); }),
                                 Route::page(detailPath, [detail](const RouteState& s) { return fadeIn(detail(s)); }),
                             })},
               path));
}

} // namespace route_pages

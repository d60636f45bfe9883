#include "quorvel/module/route_table.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/schemas.h"

#include "platform/router/navigator.h"

#include "base/src/widget/base_app_bar.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

using router::Route;
using router::RouteState;

namespace route_pages {

namespace {

QString objectIdText(const RouteState& state)
{
    const auto id = objectdb::ObjectId::fromHex(state.param(QStringLiteral("id")));
    return id ? id->toHex() : state.param(QStringLiteral("id"));
}

// A list page of the wide table with its detail pane (the list shell's navigator) beside it.
router::Page listWithPane(const RouteState&, router::Navigator* pane)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pendingScreen"));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(pane, 1);
    return router::Page(page);
}

} // namespace

router::Page blank(const RouteState& state)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pendingScreen"));
    page->setProperty("routePattern", state.matchedPattern);
    // Never a dead end: the bar steps back while the page can, and otherwise offers the way home.
    auto* home = new QPushButton(i18n::tr("home"));
    home->setObjectName(QStringLiteral("pendingScreenHome"));
    QObject::connect(home, &QPushButton::clicked, page, [page] {
        if (router::Router* router = router::Router::of(page))
            router->go(routes::shell::home);
    });
    BaseAppBar::Options options;
    options.title = state.matchedPattern;
    options.leading = home;
    auto* bar = new BaseAppBar(std::move(options));
    bar->setObjectName(QStringLiteral("pendingScreenBar"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addStretch(1);
    return router::Page(page);
}

router::Page emptyPage(const RouteState&)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("emptyPage"));
    return router::Page(page);
}

router::Page fadeIn(router::Page page)
{
    page.options.transition = router::Transition::fade;
    page.options.transitionMs = 300;
    page.options.reverseTransitionMs = 300;
    return page;
}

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

Route guarded(const QString& path, router::PageBuilder builder, std::vector<Route> children)
{
    return Route::page(path, std::move(builder), std::move(children)).withRedirect(signInGuard);
}

Route listRoute(bool desktop, const QString& path, router::PageBuilder list, router::PageBuilder create,
                router::PageBuilder detail)
{
    if (!desktop)
        return guarded(path, std::move(list),
                       {Route::page(QStringLiteral("create"), std::move(create)),
                        Route::page(QStringLiteral(":id"), std::move(detail))});
    return Route::shell(
        listWithPane,
        {
            Route::page(path, emptyPage),
            Route::page(path + QStringLiteral("/create"), [create](const RouteState& s) { return fadeIn(create(s)); }),
            Route::page(path + QStringLiteral("/:id"), [detail](const RouteState& s) { return fadeIn(detail(s)); }),
        });
}

router::Branch branch(std::vector<Route> routes, const QString& initial)
{
    return router::Branch{std::move(routes), initial};
}

} // namespace route_pages

/*
 * Declares the kit's two page routes, /spinner and /checkable; each builds its page from values
 * the caller put in the route's extra under fixed keys, so those keys must match on both sides.
 */
#include "base/src/page/base_routes.h"

#include "base/src/page/base_checkable_page.h"
#include "base/src/page/base_spinner_page.h"

std::vector<router::Route> baseRoutes()
{
    return {
        router::Route::page(QStringLiteral("/spinner"),
                            [](const router::RouteState& state) {
                                // Reads title, spinnerItems, customItemWidget and separatorWidget
                                // with value, and padding with get.
                                const router::Extra& extra = state.extra;
                                return router::Page(new BaseSpinnerPage(
                                    extra.value<QString>(QStringLiteral("title")),
                                    extra.value<SpinnerItems>(QStringLiteral("spinnerItems")),
                                    extra.value<BaseSpinnerPage::ItemBuilder>(QStringLiteral("customItemWidget")),
                                    extra.value<BaseSpinnerPage::SeparatorBuilder>(QStringLiteral("separatorWidget")),
                                    extra.get<QMargins>(QStringLiteral("padding"))));
                            }),
        router::Route::page(QStringLiteral("/checkable"),
                            [](const router::RouteState& state) {
                                const router::Extra& extra = state.extra;
                                // The page's apply closes this route through Router::popFrom with
                                // the checked entries, which is what the caller that pushed
                                // /checkable gets back.
                                return router::Page(new BaseCheckablePage(
                                    extra.value<QString>(QStringLiteral("title")),
                                    extra.value<CheckableItems>(QStringLiteral("checkableItems"))));
                            }),
    };
}

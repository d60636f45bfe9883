/*
 * Holds the root navigator in a QPointer, so a destroyed navigator reads as null, and context()
 * also hides it while not visible.
 */
#include "base/src/navigation/navigation_context.h"

#include <QPointer>

namespace {
QPointer<router::Navigator> g_navigator;
}

void NavigationContext::setNavigator(router::Navigator* navigator)
{
    g_navigator = navigator;
}

router::Navigator* NavigationContext::context()
{
    if (!g_navigator || !g_navigator->isVisible())
        return nullptr;
    return g_navigator;
}

router::Router* NavigationContext::router()
{
    return router::Router::of(context());
}

/*
 * Decides narrow or wide from the width of the navigation context's window, or of a given widget's
 * window, and caches the context's width for screenWidth until resetForTests clears it.
 */
#include "base/src/navigation/dimensions.h"

#include "base/src/navigation/navigation_context.h"

#include <optional>

namespace {
std::optional<int> g_screenWidth;
}

bool Dimensions::isMobile()
{
    router::Navigator* context = NavigationContext::context();
    return context && isMobileWidth(context->window()->width());
}

bool Dimensions::isMobileFor(const QWidget* widget)
{
    // A null widget falls back to the navigation context's window.
    if (!widget)
        return isMobile();
    return isMobileWidth(widget->window()->width());
}

int Dimensions::screenWidth()
{
    // Without a context, 0 is returned and nothing is cached, so a later call tries again; once
    // cached, later resizes are not seen.
    if (!g_screenWidth) {
        router::Navigator* context = NavigationContext::context();
        if (!context)
            return 0;
        g_screenWidth = context->window()->width();
    }
    return *g_screenWidth;
}

void Dimensions::resetForTests()
{
    g_screenWidth.reset();
}

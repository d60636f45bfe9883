#pragma once
// The app-wide navigation context: the root navigator that the root view registers once its
// window is up. Controllers, helpers and services reach the screen through it (overlays,
// dialogs, sheets, sign-out navigation, the brightness rule) without a UI context of their own.

#include "platform/router/navigator.h"
#include "platform/router/router.h"

class NavigationContext {
public:
    // Registers the root navigator (the router's root navigator in the application); passing
    // nullptr unregisters it.
    static void setNavigator(router::Navigator* navigator);

    // The registered root navigator while its window is shown; nullptr before the first frame
    // (or after the window is gone), in which case callers do nothing and complete at once.
    static router::Navigator* context();

    // The URL router that owns the context, when there is one.
    static router::Router* router();
};

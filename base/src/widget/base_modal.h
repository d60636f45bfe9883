#pragma once
// Building blocks of the kit's modal routes: a transparent full-size page that holds one panel.

#include <QFrame>
#include <QWidget>

#include <memory>

namespace router {
class RouteEntry;
}

struct BaseModal {
    // A transparent page with panel centred in it (panel: a QFrame with a "kit" role).
    static QWidget* centered(QFrame* panel, int margin = 24);
    // A shared slot for the route's handle, filled once the route is pushed, so that the
    // page's own buttons can close exactly that route.
    using Self = std::shared_ptr<std::weak_ptr<router::RouteEntry>>;
    static Self makeSelf() { return std::make_shared<std::weak_ptr<router::RouteEntry>>(); }
};

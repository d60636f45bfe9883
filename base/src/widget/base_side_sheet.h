#pragma once
// Sheets that slide in from the right edge over the current screen: a single page (right), or a
// navigator of its own in which a multi-step task moves forward (rightFlow).

#include "platform/router/route_entry.h"

#include <qcoro/qcorotask.h>

#include <optional>

class BaseSideSheet {
public:
    // Opens page in a sheet under the kit's app bar showing title, and completes with the value
    // the sheet is closed with (nothing by the barrier). Without a navigation context page is
    // discarded and the call completes at once with nothing.
    static QCoro::Task<router::Value> right(QWidget* page, const std::optional<QString>& title = std::nullopt);
    static router::RouteHandle showRight(QWidget* page, const std::optional<QString>& title = std::nullopt);

    // While a flow sheet is open, pushes page onto its navigator and completes with that page's
    // result; otherwise opens a flow sheet whose first page is page and completes with the
    // value the sheet is closed with.
    static QCoro::Task<router::Value> rightFlow(QWidget* page);
    static router::RouteHandle showRightFlow(QWidget* page);
};

#pragma once
// Full-screen feedback over everything: error, success and info. Usable from any controller or
// service: they find the screen through the navigation context and do nothing (completing at
// once) before the first frame. Each overlay is a route of the root navigator closed by its
// own handle: its close control closes that overlay, even when something was pushed above it.

#include "platform/router/route_entry.h"

#include <qcoro/qcorotask.h>

#include <exception>

class BaseOverlays {
public:
    enum class Kind { error, success, info };

    // Shows the overlay and completes when it is closed.
    static QCoro::Task<> error(const QString& message);
    static QCoro::Task<> success(const QString& message);
    static QCoro::Task<> info(const QString& message, bool dismissable = true);

    // Shows the overlay and hands back its route (null without a navigation context); close it
    // with handle->close(). An info overlay that is not dismissable stays until then.
    // `closeCaption` names the close control when it does more than close (the translation of
    // "close" when empty).
    static router::RouteHandle show(Kind kind, const QString& message, bool dismissable = true,
                                    const QString& closeCaption = {});

    // The error overlay for a callback that failed under a control: the exception's message, or
    // the generic one when it has none. Controls call it after they have become usable again.
    static router::RouteHandle failure(std::exception_ptr error);
};

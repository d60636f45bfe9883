#pragma once
// Small navigation helpers on the navigation context.

#include "platform/router/navigator.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class Navigators {
public:
    // The navigator inside the open flow sheet (BaseSideSheet::rightFlow); null while no flow
    // sheet is open.
    static QPointer<router::Navigator> sideSheetNavigatorState;

    // Pushes page as a full page onto the navigator enclosing context (else the navigation
    // context) and completes with the value it is closed with. Without either, page is
    // discarded and the call completes at once with nothing. The route is named after the
    // page's class.
    static QCoro::Task<router::Value> push(QWidget* page, QWidget* context = nullptr);
    // The same, handing back the route instead of waiting.
    static router::RouteHandle pushRoute(QWidget* page, QWidget* context = nullptr);

    // Opens location from a list page: in the list's detail pane (a wide window), in place of what
    // the pane shows; without a pane, pushed over the list. Hands back the opened route, which
    // completes when it closes: saved, left, or replaced in the pane by another location. Null
    // when list is under no router.
    static router::RouteHandle openFromList(QWidget* list, router::Navigator* pane, const QString& location,
                                            router::Extra extra = {});

    // Closes the top route of the navigation context with result when it can be popped;
    // otherwise does nothing.
    static void pop(router::Value result = {});
};

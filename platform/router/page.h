#pragma once

#include "platform/router/extra.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace router {

// Where a navigation landed: the location asked for, the route that matched it and the
// values taken from it.
struct RouteState {
    QString location;                       // path and query as navigated to
    QString path;                           // path part only, normalised
    QString matchedPattern;                 // full pattern of the matched route, e.g. "/orders/:id"
    QString name;                           // the matched route's name, when it has one
    QHash<QString, QString> pathParameters; // ":id" values
    QHash<QString, QString> queryParameters;
    Extra extra;
    QString error; // set for the error page only

    QString param(const QString& key) const { return pathParameters.value(key); }
    QString query(const QString& key) const { return queryParameters.value(key); }
};

// How a route enters, leaves and covers what is below it.
enum class Transition {
    none,           // appears and disappears at once
    fade,           // the whole route fades
    fadeScale,      // content fades in and grows from 90 % while the barrier darkens
    slideFromRight, // content slides in from beyond the right edge
};

struct PageOptions {
    bool opaque = true;              // false: the routes below stay drawn
    QColor barrierColor;             // drawn over the routes below (invalid: none)
    bool barrierDismissible = false; // a tap on the barrier closes the route
    bool closesOnEscape = false;     // Escape closes the route (a modal route: as its barrier does)
    QString barrierLabel;
    Transition transition = Transition::none;
    int transitionMs = 300;
    int reverseTransitionMs = 300;

    static PageOptions modal(QColor barrier, bool dismissible, Transition transition, int ms)
    {
        PageOptions o;
        o.opaque = false;
        o.barrierColor = barrier;
        o.barrierDismissible = dismissible;
        o.closesOnEscape = dismissible;
        o.transition = transition;
        o.transitionMs = ms;
        o.reverseTransitionMs = ms;
        return o;
    }
};

// Keys of a modal route (one that is not opaque), as on any desktop dialog: Enter or Return
// clicks the push button that has the focus, else the route's default button
// (QPushButton::setDefault); Escape closes the route when closesOnEscape is set.
//
// What a route builder hands back: the route's widget (the navigator takes ownership) and how
// it is shown. The widget of a non-opaque route covers the whole navigator; its own
// transparent areas are the barrier, and a press on them counts as a barrier tap.
struct Page {
    Page() = default;
    Page(QWidget* w) : widget(w) {} // NOLINT: a plain widget is an opaque page
    Page(QWidget* w, PageOptions o, QString n = {}) : widget(w), options(std::move(o)), name(std::move(n)) {}

    QWidget* widget = nullptr;
    PageOptions options;
    QString name; // route name when pushed without a location (dialogs: the page's type name)
};

} // namespace router

#pragma once

#include "platform/router/navigator.h"
#include "platform/router/route.h"
#include "platform/router/stateful_shell.h"

#include <QObject>
#include <QPointer>

namespace router {

struct RouterConfig {
    std::vector<Route> routes;
    QString initialLocation = QStringLiteral("/");
    Redirect redirect;        // asked before every navigation, before the routes' own
    PageBuilder errorBuilder; // page for a location that no route matches
    int redirectLimit = 5;    // more redirects than this in one navigation show the error page
    // Where the root navigator is put before the first location is built. Pages made in their
    // window are styled once; made apart, every widget is styled again when the tree is placed.
    std::function<void(Navigator*)> place;
};

// The URL router: resolves locations through the route table and its redirects and keeps the
// root navigator (and the navigators of shells) in step with them.
class Router : public QObject {
    Q_OBJECT

public:
    explicit Router(RouterConfig config, QObject* parent = nullptr);
    ~Router() override;

    // The widget that shows the whole route stack; place it in the window. It is owned by
    // the router until it is given a parent.
    Navigator* rootNavigator() const { return m_root; }

    // Makes location the current one: the stacks are rebuilt to match it, keeping the pages
    // (and shells) that match already; other branches of a stateful shell keep their stacks.
    void go(const QString& location, Extra extra = {});

    // Pushes the page of location above the current one and completes with the value it is
    // closed with (nothing when closed by back or removed).
    QCoro::Task<Value> push(const QString& location, Extra extra = {});
    // Same, returning the handle of the pushed route instead of waiting.
    RouteHandle pushRoute(const QString& location, Extra extra = {});

    // Replaces the top page with the page of location; the replaced page's waiter gets the new
    // page's result.
    void replace(const QString& location, Extra extra = {});

    // Closes the top-most route that can be closed (inside a shell first) with value.
    bool pop(Value value = {});
    bool canPop() const;

    // Steps back from the page that holds widget: closes the innermost enclosing route that is
    // not at the bottom of its navigator (the page itself, or the sheet or shell around it).
    static bool popFrom(const QWidget* widget, Value value = {});
    static bool canPopFrom(const QWidget* widget);

    // The location of the page on top (the innermost shell's current page).
    QString location() const;

    // The router whose root navigator encloses widget, or nullptr.
    static Router* of(const QWidget* widget);

signals:
    void locationChanged(const QString& location);

private:
    friend class StatefulShell;

    struct Resolution {
        RouteState state;
        std::vector<MatchStep> steps;
        bool error = false;
    };

    Resolution resolve(const QString& location, const Extra& extra) const;
    RouteState stepState(const Resolution& r, size_t index) const;
    RouteHandle buildEntry(Navigator* nav, const Resolution& r, size_t index, RouteEntry* replacing = nullptr);
    RouteHandle reconcile(Navigator* nav, const Resolution& r, size_t from);
    RouteHandle showError(const Resolution& r, bool onTop);
    // The navigator that a push of r lands in and the first step still to build there.
    Navigator* pushTarget(const Resolution& r, size_t& from);
    void goBranch(StatefulShell* shell, int index, bool initialLocation);
    void notifyLocation();

    RouterConfig m_config;
    QPointer<Navigator> m_root;
    QString m_lastLocation;
    int m_errorKey = 0; // address used as the route key of error pages
};

} // namespace router

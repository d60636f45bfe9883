#pragma once

#include "platform/router/page.h"
#include "platform/router/stateful_shell.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <vector>

namespace router {

class Navigator;
class StatefulShell;
class RouteEntry;

// A handle on one route of a navigator: the route can be closed through it wherever it sits
// in the stack, and its result awaited. Handles stay valid after the route is gone.
using RouteHandle = std::shared_ptr<RouteEntry>;

class RouteEntry : public QObject {
    Q_OBJECT

public:
    RouteEntry(Page page, RouteState state);
    ~RouteEntry() override;

    QWidget* widget() const { return m_widget; }
    const RouteState& state() const { return m_state; }
    const PageOptions& options() const { return m_options; }
    QString name() const { return m_name; }
    Navigator* navigator() const;

    // In its navigator's stack (pushed and not yet closed).
    bool isActive() const { return m_active; }
    // Closed, with the value below (a replaced route completes with its replacement).
    bool isCompleted() const { return m_completed; }
    const Value& resultValue() const { return m_result; }
    // Built by the router from a location (not a dialog or sheet pushed directly).
    bool isRouted() const { return m_routeKey != nullptr; }

    // Closes this route with value wherever it is in its navigator; routes above it stay.
    // Returns false when the route is no longer open.
    bool close(Value value = {});

    // The route that encloses widget (the page a button sits on), or nullptr.
    static RouteEntry* of(const QWidget* widget);

    // For nested navigation: the navigator inside a shell page, the branch host of a
    // stateful shell page.
    Navigator* nestedNavigator() const;
    StatefulShell* statefulShell() const { return m_statefulShell; }

signals:
    // The route was closed; resultValue() holds what it was closed with.
    void completed();

private:
    friend class Navigator;
    friend class Router;
    friend struct ResultAwaiter;

    void complete(const Value& value);
    RouteEntry* forwarded();

    QPointer<QWidget> m_widget;
    RouteState m_state;
    PageOptions m_options;
    QString m_name;
    QPointer<Navigator> m_navigator;
    bool m_active = false;
    bool m_completed = false;
    Value m_result;
    std::vector<std::coroutine_handle<>> m_waiters;
    std::weak_ptr<RouteEntry> m_replacedBy;
    std::vector<std::weak_ptr<RouteEntry>> m_replaced;

    // Router bookkeeping: which route node built this entry, for which matched location.
    const void* m_routeKey = nullptr;
    QString m_matchedLocation;
    QPointer<Navigator> m_nestedNavigator;
    QPointer<StatefulShell> m_statefulShell;
};

// co_await awaitResult(handle) resumes (on a later turn of the event loop) once the route is
// closed, with the value it was closed with. A null handle completes at once with nothing.
QCoro::Task<Value> awaitResult(RouteHandle handle);

} // namespace router

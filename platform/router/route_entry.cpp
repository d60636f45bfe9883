#include "platform/router/route_entry.h"

#include "platform/router/navigator.h"

#include <QCoreApplication>

namespace router {

namespace {

void resumeLater(std::coroutine_handle<> handle)
{
    // Like a future completing on a later turn of the loop: the closing code finishes
    // (and the route's widget leaves the screen) before the awaiting code runs.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [handle] { handle.resume(); }, Qt::QueuedConnection);
    else
        handle.resume();
}

} // namespace

struct ResultAwaiter {
    RouteHandle entry;

    bool await_ready() const noexcept { return !entry || entry->m_completed; }
    void await_suspend(std::coroutine_handle<> handle) { entry->forwarded()->m_waiters.push_back(handle); }
    Value await_resume() const { return entry ? entry->m_result : Value{}; }
};

RouteEntry::RouteEntry(Page page, RouteState state)
    : m_widget(page.widget), m_state(std::move(state)), m_options(std::move(page.options)), m_name(std::move(page.name))
{
    if (m_name.isEmpty())
        m_name = m_state.name.isEmpty() ? m_state.matchedPattern : m_state.name;
}

RouteEntry::~RouteEntry()
{
    // Nobody waits forever on a route that no longer exists.
    if (!m_completed)
        complete(Value{});
}

Navigator* RouteEntry::navigator() const
{
    return m_navigator;
}
Navigator* RouteEntry::nestedNavigator() const
{
    return m_nestedNavigator;
}

RouteEntry* RouteEntry::forwarded()
{
    RouteEntry* e = this;
    while (auto next = e->m_replacedBy.lock())
        e = next.get();
    return e;
}

bool RouteEntry::close(Value value)
{
    if (!m_active || !m_navigator)
        return false;
    return m_navigator->remove(this, std::move(value));
}

void RouteEntry::complete(const Value& value)
{
    if (m_completed)
        return;
    m_completed = true;
    m_result = value;
    for (auto& weak : m_replaced) {
        if (auto older = weak.lock())
            older->complete(value);
    }
    auto waiters = std::move(m_waiters);
    m_waiters.clear();
    for (auto handle : waiters)
        resumeLater(handle);
    emit completed();
}

QCoro::Task<Value> awaitResult(RouteHandle handle)
{
    // A named awaiter: g++ 12 destroys a temporary awaiter of a co_await full-expression twice,
    // which released the route's handle once too often.
    ResultAwaiter awaiter{std::move(handle)};
    co_return co_await awaiter;
}

} // namespace router

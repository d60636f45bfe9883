#pragma once

#include "platform/router/route_entry.h"

#include <QList>
#include <QWidget>

namespace router {

class RouteFrame;

// A stack of routes shown in one widget. The top opaque route and everything above it are
// drawn; routes below stay alive (their state is kept) but hidden. Dialogs, sheets and
// overlays are non-opaque routes of the same stack and are closed by their handle.
class Navigator : public QWidget {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // Pushes a route and returns its handle. The navigator owns page.widget from now on.
    RouteHandle push(Page page, RouteState state = {});

    // Replaces route old (which must be open) by a new one at the same place; whoever awaits
    // the old route gets the new route's result.
    RouteHandle replace(RouteEntry* old, Page page, RouteState state = {});

    // True when the stack holds more than one route (the last route cannot be popped).
    bool canPop() const;
    // Closes the top route with value; false when nothing can be popped.
    bool pop(Value value = {});
    // Closes the given route with value wherever it is; false when it is not in this stack.
    bool remove(RouteEntry* entry, Value value = {});
    // Closes every route from index on (top first), each without a result.
    void truncate(int index);

    QList<RouteHandle> routes() const { return m_stack; }
    int depth() const { return static_cast<int>(m_stack.size()); }
    RouteHandle top() const { return m_stack.isEmpty() ? RouteHandle{} : m_stack.last(); }
    int indexOf(const RouteEntry* entry) const;

    // The nearest navigator enclosing widget (the widget itself when it is one), or nullptr.
    static Navigator* of(const QWidget* widget);
    // The outermost navigator enclosing widget, or nullptr.
    static Navigator* rootOf(const QWidget* widget);

    // Transitions play on the event loop's real clock; tests and picture captures turn them
    // off so that every change is complete at once.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

signals:
    // A route was pushed, replaced or closed.
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class RouteFrame;

    RouteFrame* frameOf(const RouteEntry* entry) const;
    void detach(int index, const Value& value, bool animate);
    void updateVisibility();
    void frameFinished(RouteFrame* frame);

    QList<RouteHandle> m_stack;
    QList<RouteFrame*> m_frames;  // one per stack entry, same order
    QList<RouteFrame*> m_exiting; // closed routes still playing their exit transition
};

} // namespace router

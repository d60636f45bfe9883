#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QStackedLayout;

namespace router {

class Navigator;
class Route;
class Router;

// The body of a stateful shell page: one navigator per branch, the current one shown.
// Switching branches keeps every branch's stack as it was left.
class StatefulShell : public QWidget {
    Q_OBJECT

public:
    int currentIndex() const { return m_current; }
    int branchCount() const { return static_cast<int>(m_navigators.size()); }
    Navigator* navigator(int index) const;
    Navigator* currentNavigator() const { return navigator(m_current); }

    // Shows branch index as it was left; a branch never shown before (or with
    // initialLocation) starts at its initial location.
    void goBranch(int index, bool initialLocation = false);

signals:
    void currentIndexChanged(int index);

private:
    friend class Router;
    StatefulShell(Router* router, const Route* route, QWidget* parent = nullptr);
    void setCurrentIndex(int index);

    QPointer<Router> m_router;
    const Route* m_route;
    QStackedLayout* m_layout;
    std::vector<Navigator*> m_navigators;
    int m_current = 0;
};

} // namespace router

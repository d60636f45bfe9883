/*
 * Gives the shell widget of a stateful shell route one Navigator per branch, stacked so that only
 * the current one shows. Branch switches are passed to the owning router; setCurrentIndex is
 * private and open to Router as a friend.
 */
#include "platform/router/stateful_shell.h"

#include "platform/router/navigator.h"
#include "platform/router/router.h"

#include <QStackedLayout>

namespace router {

StatefulShell::StatefulShell(Router* router, const Route* route, QWidget* parent)
    : QWidget(parent), m_router(router), m_route(route)
{
    m_layout = new QStackedLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Navigators are created in branch order, so a navigator's position in m_navigators equals its
    // branch index; they are named "branch0", "branch1" and so on.
    for (size_t i = 0; i < route->branches().size(); ++i) {
        auto* nav = new Navigator(this);
        nav->setObjectName(QStringLiteral("branch%1").arg(i));
        m_layout->addWidget(nav);
        m_navigators.push_back(nav);
    }
}

Navigator* StatefulShell::navigator(int index) const
{
    if (index < 0 || index >= branchCount())
        return nullptr;
    return m_navigators[static_cast<size_t>(index)];
}

void StatefulShell::goBranch(int index, bool initialLocation)
{
    // m_router is a QPointer, so once the router is destroyed this does nothing.
    if (m_router)
        m_router->goBranch(this, index, initialLocation);
}

void StatefulShell::setCurrentIndex(int index)
{
    if (index < 0 || index >= branchCount())
        return;
    // Computed before the assignment, so currentIndexChanged fires only on a real change, while
    // the layout is set every time.
    const bool changed = index != m_current;
    m_current = index;
    m_layout->setCurrentIndex(index);
    if (changed)
        emit currentIndexChanged(index);
}

} // namespace router

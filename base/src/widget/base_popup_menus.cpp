/*
 * Opens a popup menu as a transparent modal route on the navigator of a given widget. Each entry
 * becomes a button in a rounded box, and MenuHost positions the box at the anchor's bottom-right
 * corner on every resize. A clicked item closes the route with its entry's value through the
 * shared self slot, and show's coroutine returns that value from the route's result.
 */
#include "base/src/widget/base_popup_menus.h"

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_modal.h"
#include "base/src/widget/rounded_box.h"

#include "base/src/theme/app_colors.h"
#include "platform/router/navigator.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A menu never touches the window's edge: it keeps this gap, as the toolkit's menus do.
constexpr int kEdgeGap = 8;

// A transparent page that places the menu at a point, kept inside the page.
class MenuHost : public QWidget {
public:
    // Reparents the menu, so the host page owns it and deletes it with itself.
    MenuHost(QWidget* menu, QPoint at) : m_menu(menu), m_at(at) { menu->setParent(this); }

protected:
    // Placement is redone on every resize, so the menu stays inside the page as the window
    // changes. Example: page width 800, menu width 200, point x 700; 700 + 200 > 792, so x becomes
    // max(8, 592) = 592.
    void resizeEvent(QResizeEvent*) override
    {
        const QSize size = m_menu->sizeHint();
        QPoint p = m_at;
        if (p.x() + size.width() > width() - kEdgeGap)
            p.setX(qMax(kEdgeGap, width() - kEdgeGap - size.width()));
        if (p.y() + size.height() > height() - kEdgeGap)
            p.setY(qMax(kEdgeGap, m_at.y() - size.height()));
        m_menu->setGeometry(QRect(p, size));
    }

private:
    QWidget* m_menu;
    QPoint m_at;
};

} // namespace

QCoro::Task<std::optional<QVariant>> BasePopupMenus::show(QWidget* context, const QList<PopupMenuEntry>& entries,
                                                          QWidget* anchor, const QVariant& value)
{
    router::Navigator* nav = router::Navigator::of(context);
    // Without a navigator or an anchor, nothing is built and the task completes empty.
    if (!nav || !anchor)
        co_return std::nullopt;
    BaseModal::Self self = BaseModal::makeSelf();
    auto* menu = new RoundedBox([] { return AppColors::tertiaryContainer(); },
                                [] { return AppColors::onTertiaryContainer(); }, 15);
    menu->setObjectName(QStringLiteral("popupMenu"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(1, 8, 1, 8);
    column->setSpacing(0);
    for (const PopupMenuEntry& entry : entries) {
        auto* item = new QPushButton(entry.label, menu);
        item->setObjectName(QStringLiteral("menuItem"));
        item->setProperty("kit", QStringLiteral("menuItem"));
        // An invalid value marks no entry as current.
        item->setProperty("current", value.isValid() && entry.value == value);
        if (!entry.icon.isEmpty()) {
            item->setIcon(BaseIcons::namedIcon(entry.icon, AppColors::onTertiaryContainer(), 20));
            item->setIconSize(QSize(20, 20));
        }
        if (entry.height > 0)
            item->setFixedHeight(entry.height);
        // Copies the value for the click handler, so the handler does not depend on the entries
        // list.
        const QVariant chosen = entry.value;
        QObject::connect(item, &QPushButton::clicked, item, [self, chosen] {
            if (auto route = self->lock())
                route->close(chosen);
        });
        column->addWidget(item);
    }
    // A 1 × 1 rectangle at the anchor's bottom-right corner.
    const QPoint corner = nav->mapFromGlobal(anchor->mapToGlobal(QPoint(anchor->width() - 1, anchor->height() - 1)));
    auto* host = new MenuHost(menu, corner);
    router::PageOptions options = router::PageOptions::modal(QColor(0, 0, 0, 0), true, router::Transition::fade, 120);
    router::RouteHandle route = nav->push(router::Page(host, options, QStringLiteral("PopupMenu")));
    *self = route;
    const router::Value result = co_await router::awaitResult(route);
    // Reads back the value the clicked item passed to close as a QVariant.
    co_return router::resultAs<QVariant>(result);
}

#include "base/src/navigation/base_scroll_behavior.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextEdit>

namespace {

constexpr char kApplied[] = "kitDragScroll";

bool takesDrags(const QAbstractScrollArea* view)
{
    if (view->property(BaseScrollBehavior::kOptOut).toBool())
        return false;
    // A drag in a text editor selects text; one in a pop-up list picks an entry.
    if (qobject_cast<const QTextEdit*>(view) || qobject_cast<const QPlainTextEdit*>(view))
        return false;
    if (view->window() && view->window()->windowType() == Qt::Popup)
        return false;
    return qobject_cast<const QAbstractItemView*>(view) || qobject_cast<const QScrollArea*>(view);
}

} // namespace

BaseScrollBehavior& BaseScrollBehavior::instance()
{
    static BaseScrollBehavior behavior;
    return behavior;
}

void BaseScrollBehavior::install()
{
    BaseScrollBehavior& self = instance();
    if (self.m_installed || !qApp)
        return;
    qApp->installEventFilter(&self);
    self.m_installed = true;
}

bool BaseScrollBehavior::isInstalled()
{
    return instance().m_installed;
}

void BaseScrollBehavior::apply(QAbstractScrollArea* view)
{
    if (!view || isApplied(view) || !takesDrags(view))
        return;
    view->setProperty(kApplied, true);
    if (auto* items = qobject_cast<QAbstractItemView*>(view)) {
        // Content follows the finger pixel by pixel, not a row at a time.
        items->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        items->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    // Touches arrive as mouse input where the touch screen is a pointer device, and Qt turns
    // unhandled touches into mouse input: the left-button gesture serves both.
    QScroller::grabGesture(view->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(view->viewport());
    QScrollerProperties p = scroller->scrollerProperties();
    // A tap reaches the row at once (no press delay); the content stops at its ends.
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    p.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                      QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    p.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                      QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(p);
}

bool BaseScrollBehavior::isApplied(const QAbstractScrollArea* view)
{
    return view && view->property(kApplied).toBool();
}

bool BaseScrollBehavior::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        if (auto* view = qobject_cast<QAbstractScrollArea*>(watched))
            apply(view);
    }
    return QObject::eventFilter(watched, event);
}

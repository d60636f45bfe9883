/*
 * Implements a stack of routes, each shown by a RouteFrame child widget that fills the navigator
 * and draws the route's barrier and transitions. m_stack and m_frames are parallel lists with
 * matching indexes. push() and replace() add to them, while pop(), remove() and truncate() go
 * through detach(). detach() takes the entry out, completes it with its closing value, and either
 * deletes its frame or moves it to m_exiting until the exit transition calls frameFinished().
 * updateVisibility() makes the stacking order follow the stack and hides frames under the topmost
 * fully entered opaque route.
 */
#include "platform/router/navigator.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

namespace router {

namespace {
// Shared by every navigator and read when a transition starts, so changing it does not affect one
// already running.
bool g_animationsEnabled = true;
}

// The widget that carries one route in its navigator: it draws the route's barrier, places
// the route's widget and plays the enter and exit transitions.
class RouteFrame : public QWidget {
public:
    RouteFrame(Navigator* navigator, RouteHandle entry)
        : QWidget(navigator), m_navigator(navigator), m_entry(std::move(entry))
    {
        setFocusPolicy(Qt::StrongFocus);
        // A non-opaque route paints only its barrier and content, so the routes below show
        // through.
        if (!m_entry->options().opaque) {
            setAttribute(Qt::WA_NoSystemBackground);
            setAttribute(Qt::WA_TranslucentBackground);
        }
        m_content = m_entry->widget();
        // A route without a widget still gets an empty content widget, so the frame never has to
        // check for null content.
        if (!m_content)
            m_content = new QWidget;
        m_content->setParent(this);
        // The filter lets the frame see presses on the content's own empty area; see eventFilter.
        m_content->installEventFilter(this);
        m_content->show();
        setProperty("routeName", m_entry->name());
    }

    const RouteHandle& entry() const { return m_entry; }
    bool isExiting() const { return m_exiting; }
    // Fully entered: an opaque route hides what is below only from then on.
    bool isSettled() const { return m_progress >= 1.0 && !m_exiting; }

    void enter()
    {
        const PageOptions& o = m_entry->options();
        // Without a transition the frame settles at once, so an opaque route hides the routes
        // below in the updateVisibility() call that push() makes next.
        if (!g_animationsEnabled || o.transition == Transition::none || o.transitionMs <= 0) {
            setProgress(1.0);
            return;
        }
        // fadeScale paints a picture of the content instead of the content itself, which stays
        // hidden until animationDone().
        if (o.transition == Transition::fadeScale)
            takeSnapshot();
        animateTo(1.0, o.transitionMs);
    }

    void exit()
    {
        m_exiting = true;
        // A leaving frame lets clicks through to the route now on top while its exit plays.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const PageOptions& o = m_entry->options();
        if (!g_animationsEnabled || o.transition == Transition::none || o.reverseTransitionMs <= 0) {
            // Without an exit animation the frame goes straight back to the navigator to be
            // deleted.
            m_navigator->frameFinished(this);
            return;
        }
        if (o.transition == Transition::fadeScale)
            takeSnapshot();
        animateTo(0.0, o.reverseTransitionMs);
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeContent(); }

    void paintEvent(QPaintEvent*) override
    {
        const PageOptions& o = m_entry->options();
        // An opaque route's content covers the whole frame, so nothing needs painting unless a
        // snapshot is being animated.
        if (o.opaque && m_snapshot.isNull())
            return;
        QPainter p(this);
        if (o.barrierColor.isValid()) {
            QColor barrier = o.barrierColor;
            // The barrier fades with the transition: a colour with alpha 0.5 at progress 0.4 is
            // drawn with alpha 0.2.
            barrier.setAlphaF(barrier.alphaF() * m_progress);
            p.fillRect(rect(), barrier);
        }
        if (!m_snapshot.isNull()) {
            // The picture grows from 90% to full size around the centre: at progress 0.5 on an
            // 800×600 frame it is drawn 760×570 at (20, 15).
            const qreal scale = 0.9 + 0.1 * m_progress;
            const QSizeF size = QSizeF(rect().size()) * scale;
            const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
            p.setOpacity(m_progress);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(target, m_snapshot, QRectF(m_snapshot.rect()));
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Only a route that is still active, not leaving and not opaque acts on these keys. Other
        // keys and frames fall through to QWidget, which passes the event on to the parent.
        const bool modal = !m_exiting && m_entry->isActive() && !m_entry->options().opaque;
        if (modal && event->key() == Qt::Key_Escape && m_entry->options().closesOnEscape) {
            m_entry->close();
            return;
        }
        if (modal && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Fields pass Enter on; what reaches the frame acts on the focused or default button.
            if (QPushButton* button = enterButton()) {
                button->click();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_content && event->type() == QEvent::MouseButtonPress && !m_entry->options().opaque) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press on the route widget's own transparent area is a press on the barrier.
            if (!m_content->childAt(mouse->position().toPoint())) {
                if (isBarrierDismissible())
                    m_entry->close();
                // The press is swallowed even when the barrier cannot dismiss the route, so it
                // never reaches the content.
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QPushButton* enterButton() const
    {
        const auto usable = [](QPushButton* button) { return button && button->isVisible() && button->isEnabled(); };
        // A focused button inside the route wins; otherwise the first visible, enabled default
        // button among the content's descendants is used.
        auto* focused = qobject_cast<QPushButton*>(window()->focusWidget());
        if (usable(focused) && m_content->isAncestorOf(focused))
            return focused;
        for (QPushButton* button : m_content->findChildren<QPushButton*>())
            if (button->isDefault() && usable(button))
                return button;
        return nullptr;
    }

    bool isBarrierDismissible() const
    {
        return !m_exiting && m_entry->isActive() && !m_entry->options().opaque && m_entry->options().barrierDismissible;
    }

    void takeSnapshot()
    {
        // The content is placed and shown only long enough to grab it, then hidden; paintEvent
        // draws the picture instead.
        placeContent();
        m_content->show();
        m_snapshot = m_content->grab();
        m_content->hide();
    }

    void animateTo(qreal target, int ms)
    {
        // One animation per frame is reused: a reversal mid-transition stops it and starts again
        // from the current progress rather than from either end.
        if (m_animation)
            m_animation->stop();
        else {
            m_animation = new QVariantAnimation(this);
            QObject::connect(m_animation, &QVariantAnimation::valueChanged, this,
                             [this](const QVariant& v) { setProgress(v.toReal()); });
            QObject::connect(m_animation, &QVariantAnimation::finished, this, [this] { animationDone(); });
        }
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(target);
        m_animation->setDuration(ms);
        // Entering slows down toward its end, and leaving speeds up.
        m_animation->setEasingCurve(target > m_progress ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
        m_animation->start();
    }

    void animationDone()
    {
        if (m_exiting) {
            m_navigator->frameFinished(this);
            return;
        }
        m_snapshot = QPixmap();
        m_content->show();
        setProgress(1.0);
        // Settling may let an opaque route now hide the routes below it.
        m_navigator->updateVisibility();
    }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        placeContent();
        if (m_entry->options().transition == Transition::fade) {
            if (!m_opacity) {
                // The effect is created when first needed and dropped on reaching full progress,
                // because setGraphicsEffect(nullptr) deletes it; an exit creates a new one.
                m_opacity = new QGraphicsOpacityEffect(m_content);
                m_content->setGraphicsEffect(m_opacity);
            }
            m_opacity->setOpacity(progress);
            if (progress >= 1.0 && !m_exiting) {
                m_content->setGraphicsEffect(nullptr);
                m_opacity = nullptr;
            }
        }
        update();
    }

    void placeContent()
    {
        QRect r = rect();
        // Slides in from the right edge: at progress 0.25 on an 800-pixel frame the content starts
        // 600 pixels to the right.
        if (m_entry->options().transition == Transition::slideFromRight)
            r.translate(qRound((1.0 - m_progress) * width()), 0);
        m_content->setGeometry(r);
    }

    Navigator* m_navigator;
    RouteHandle m_entry;
    QWidget* m_content = nullptr;
    QVariantAnimation* m_animation = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPixmap m_snapshot;
    qreal m_progress = 0.0;
    bool m_exiting = false;
};

Navigator::Navigator(QWidget* parent) : QWidget(parent) {}

Navigator::~Navigator()
{
    // The lists are emptied before any entry is completed, so whatever complete() leads to finds
    // the navigator without routes. The frames are child widgets and are destroyed along with the
    // navigator.
    auto stack = std::move(m_stack);
    m_stack.clear();
    m_frames.clear();
    m_exiting.clear();
    for (auto& entry : stack) {
        entry->m_active = false;
        // Routes still open are closed without a result.
        entry->complete(Value{});
    }
}

void Navigator::setAnimationsEnabled(bool enabled)
{
    g_animationsEnabled = enabled;
}
bool Navigator::animationsEnabled()
{
    return g_animationsEnabled;
}

RouteHandle Navigator::push(Page page, RouteState state)
{
    auto entry = std::make_shared<RouteEntry>(std::move(page), std::move(state));
    entry->m_navigator = this;
    entry->m_active = true;
    auto* frame = new RouteFrame(this, entry);
    frame->setGeometry(rect());
    m_stack.append(entry);
    m_frames.append(frame);
    frame->enter();
    updateVisibility();
    // Focus moves only into a visible navigator, so pushing onto a hidden one takes no focus.
    if (isVisible())
        frame->setFocus(Qt::OtherFocusReason);
    emit stackChanged();
    return entry;
}

RouteHandle Navigator::replace(RouteEntry* old, Page page, RouteState state)
{
    const int index = indexOf(old);
    // An entry that is not on this stack is pushed as a new route instead.
    if (index < 0)
        return push(std::move(page), std::move(state));
    RouteHandle previous = m_stack[index];
    auto entry = std::make_shared<RouteEntry>(std::move(page), std::move(state));
    entry->m_navigator = this;
    entry->m_active = true;
    // Whoever waits on the replaced route now waits on its replacement. m_replaced lists every
    // route the new one stands in for, newest first.
    entry->m_waiters = std::move(previous->m_waiters);
    previous->m_waiters.clear();
    previous->m_replacedBy = entry;
    previous->m_active = false;
    entry->m_replaced.push_back(previous);
    for (auto& older : previous->m_replaced)
        entry->m_replaced.push_back(older);

    RouteFrame* oldFrame = m_frames[index];
    auto* frame = new RouteFrame(this, entry);
    frame->setGeometry(rect());
    m_stack[index] = entry;
    m_frames[index] = frame;
    // The old frame leaves without an exit animation, and its entry is not completed, because its
    // waiters have moved to the new entry.
    oldFrame->hide();
    oldFrame->deleteLater();
    frame->enter();
    updateVisibility();
    emit stackChanged();
    return entry;
}

bool Navigator::canPop() const
{
    // The bottom route stays: pop() never empties the stack, although remove() and truncate() can.
    return m_stack.size() > 1;
}

bool Navigator::pop(Value value)
{
    if (!canPop())
        return false;
    detach(depth() - 1, value, true);
    return true;
}

bool Navigator::remove(RouteEntry* entry, Value value)
{
    const int index = indexOf(entry);
    if (index < 0)
        return false;
    // Only the top route animates out; a route removed from under others disappears at once.
    detach(index, value, index == depth() - 1);
    return true;
}

void Navigator::truncate(int index)
{
    // Detaches from the top down to index without animation; an index below zero empties the
    // stack. For example, truncate(1) at depth 4 detaches indexes 3, 2 and 1.
    for (int i = depth() - 1; i >= std::max(0, index); --i)
        detach(i, Value{}, false);
}

int Navigator::indexOf(const RouteEntry* entry) const
{
    for (int i = 0; i < m_stack.size(); ++i) {
        if (m_stack[i].get() == entry)
            return i;
    }
    return -1;
}

void Navigator::detach(int index, const Value& value, bool animate)
{
    RouteHandle entry = m_stack.takeAt(index);
    RouteFrame* frame = m_frames.takeAt(index);
    entry->m_active = false;
    // Focus is checked before the frame is hidden, because hiding can move it.
    const bool hadFocus = frame->isAncestorOf(QApplication::focusWidget()) || frame->hasFocus();
    if (animate && g_animationsEnabled && entry->options().transition != Transition::none) {
        // The frame stays on screen in m_exiting, raised above every stacked frame, until its exit
        // transition calls frameFinished().
        m_exiting.append(frame);
        frame->exit();
    } else {
        frame->hide();
        frame->deleteLater();
    }
    updateVisibility();
    if (hadFocus && !m_frames.isEmpty() && isVisible())
        m_frames.last()->setFocus(Qt::OtherFocusReason);
    // Completed only after the stack is updated, so code reacting to the result sees the route
    // already gone.
    entry->complete(value);
    emit stackChanged();
}

void Navigator::frameFinished(RouteFrame* frame)
{
    m_exiting.removeAll(frame);
    frame->hide();
    frame->deleteLater();
    updateVisibility();
}

RouteFrame* Navigator::frameOf(const RouteEntry* entry) const
{
    const int index = indexOf(entry);
    return index < 0 ? nullptr : m_frames[index];
}

void Navigator::updateVisibility()
{
    int firstShown = 0;
    for (int i = m_frames.size() - 1; i >= 0; --i) {
        // Scans down from the top for a settled opaque route. With [A opaque, B opaque and
        // settled, C translucent], firstShown is 1 and A is hidden; while B is still entering, A
        // stays visible beneath it.
        if (m_stack[i]->options().opaque && m_frames[i]->isSettled()) {
            firstShown = i;
            break;
        }
    }
    for (int i = 0; i < m_frames.size(); ++i) {
        RouteFrame* frame = m_frames[i];
        frame->setVisible(i >= firstShown);
        // Raising in stack order makes the widgets' stacking match the stack.
        frame->raise();
    }
    for (RouteFrame* frame : m_exiting) {
        frame->show();
        frame->raise();
    }
}

void Navigator::resizeEvent(QResizeEvent*)
{
    for (RouteFrame* frame : m_frames)
        frame->setGeometry(rect());
    // Leaving frames are resized too, so an exit keeps covering the full area.
    for (RouteFrame* frame : m_exiting)
        frame->setGeometry(rect());
}

Navigator* Navigator::of(const QWidget* widget)
{
    // The search includes the widget itself and stops at the nearest navigator; rootOf() keeps
    // climbing and returns the outermost one.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return nav;
    }
    return nullptr;
}

Navigator* Navigator::rootOf(const QWidget* widget)
{
    Navigator* found = nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            found = nav;
    }
    return found;
}

RouteEntry* RouteEntry::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Uses dynamic_cast because RouteFrame has no Q_OBJECT, so qobject_cast cannot be used
        // with it.
        if (auto* frame = dynamic_cast<const RouteFrame*>(w))
            return frame->entry().get();
    }
    return nullptr;
}

} // namespace router

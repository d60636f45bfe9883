#include "quorvel/engine_binding.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kLongestWaitForShownMs = 2000;

// The window is still hidden: every widget gets its size, its layout and its style now, as drawing
// it would give them, so the window's first expose paints the whole page at its size. Painting it
// here as well cost a whole frame that nobody sees.
void settleHidden(QWidget* widget)
{
    widget->ensurePolished();
    if (QLayout* layout = widget->layout())
        layout->activate();
    // A hidden widget hears of its geometry only when shown; pages that build at their size do so
    // on that event, so it is delivered now, as Qt does before drawing a hidden widget.
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent moved(widget->pos(), QPoint());
        QCoreApplication::sendEvent(widget, &moved);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
        if (QLayout* layout = widget->layout())
            layout->activate();
    }
    // Children made by those events are in the list taken after them; one that a sibling's event
    // deletes is passed over.
    QList<QPointer<QWidget>> children;
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            children.append(childWidget);
    }
    for (const QPointer<QWidget>& child : children) {
        if (child && !child->isWindow() && !child->isHidden())
            settleHidden(child);
    }
}

EngineBinding*& engineBindingSlot()
{
    static EngineBinding* instance = nullptr;
    return instance;
}

} // namespace

EngineBinding& EngineBinding::getInstance()
{
    EngineBinding*& instance = engineBindingSlot();
    if (!instance)
        instance = new EngineBinding;
    return *instance;
}

void EngineBinding::resetInstance()
{
    EngineBinding*& instance = engineBindingSlot();
    delete instance;
    instance = nullptr;
}

EngineBinding& EngineBinding::ensureInitialized()
{
    return getInstance();
}

EngineBinding::~EngineBinding()
{
    stop();
}

bool EngineBinding::start(QSize size)
{
    if (m_running)
        return false;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("engineView"));
    auto* layout = new QStackedLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    view->resize(size);
    m_view = view;
    m_running = true;
    if (m_pendingRoot)
        placeRoot();
    return true;
}

void EngineBinding::stop()
{
    m_running = false;
    m_frameCallbacks.clear();
    m_shownCallbacks.clear();
    if (m_watchingExpose && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_watchingExpose = false;
    m_firstFrameShown = false;
    m_services.clear();
    m_pendingRoot.reset();
    delete m_view.data(); // null when its window deleted it already
    m_view = nullptr;
    m_root = nullptr;
}

void EngineBinding::runApp(std::unique_ptr<QWidget> root)
{
    if (!root)
        return;
    m_pendingRoot = std::move(root);
    if (m_view)
        placeRoot();
}

QWidget* EngineBinding::rootView() const
{
    return m_root ? m_root.data() : m_pendingRoot.get();
}

void EngineBinding::placeRoot()
{
    auto* layout = static_cast<QStackedLayout*>(m_view->layout());
    delete m_root.data();
    m_root = m_pendingRoot.release();
    layout->addWidget(m_root); // the view owns it from here on
    layout->setCurrentWidget(m_root);
    scheduleFrame();
}

void EngineBinding::onNextFrame(std::function<void()> callback)
{
    if (callback)
        m_frameCallbacks.push_back(std::move(callback));
}

void EngineBinding::scheduleFrame()
{
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    QMetaObject::invokeMethod(this, &EngineBinding::drawFrame, Qt::QueuedConnection);
}

void EngineBinding::drawFrame()
{
    m_frameScheduled = false;
    if (!m_view || !m_root)
        return;
    if (m_view->isVisible())
        m_view->repaint();
    else
        settleHidden(m_view);
    ++m_framesDrawn;
    auto callbacks = std::move(m_frameCallbacks);
    m_frameCallbacks.clear();
    for (auto& callback : callbacks)
        callback();
}

void EngineBinding::afterFirstFrameShown(std::function<void()> callback)
{
    if (!callback)
        return;
    m_shownCallbacks.push_back(std::move(callback));
    if (m_firstFrameShown || !m_view) {
        QTimer::singleShot(0, this, &EngineBinding::runShownCallbacks);
        return;
    }
    // The window the host puts the view in paints it when the window is first exposed: its
    // expose is watched for, whichever window that is.
    if (!m_watchingExpose) {
        m_watchingExpose = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    // A window that never reaches the screen (started minimised, a platform without exposes)
    // must not hold the work back for good.
    QTimer::singleShot(kLongestWaitForShownMs, this, &EngineBinding::runShownCallbacks);
}

bool EngineBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && m_view && m_view->isVisible() && watched == m_view->window()->windowHandle()
        && static_cast<QWindow*>(watched)->isExposed()) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_watchingExpose = false;
        m_firstFrameShown = true;
        // The expose paints the frame once it gets past here; the callbacks follow it.
        QTimer::singleShot(0, this, &EngineBinding::runShownCallbacks);
    }
    return QObject::eventFilter(watched, event);
}

void EngineBinding::runShownCallbacks()
{
    auto callbacks = std::move(m_shownCallbacks);
    m_shownCallbacks.clear();
    for (auto& callback : callbacks)
        callback();
}

void EngineBinding::reloadFonts()
{
    if (!m_view)
        return;
    m_view->updateGeometry();
    m_view->update();
}

bool EngineBinding::handleWindowEvent(QEvent* event)
{
    Q_UNUSED(event);
    return false;
}

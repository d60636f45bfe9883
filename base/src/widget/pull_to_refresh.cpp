#include "base/src/widget/pull_to_refresh.h"

#include "base/src/widget/base_overlays.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kPullToRefresh = 80;
}

PullToRefresh::PullToRefresh(QAbstractScrollArea* view, RefreshCallback onRefresh)
    : QObject(view), m_view(view), m_onRefresh(std::move(onRefresh)), m_indicator(new RefreshIndicator(view))
{
    setObjectName(QStringLiteral("pullToRefresh"));
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

bool PullToRefresh::atTop() const
{
    return m_view->verticalScrollBar()->value() == m_view->verticalScrollBar()->minimum();
}

void PullToRefresh::refresh()
{
    if (!m_onRefresh || m_refreshing)
        return;
    run();
}

QCoro::Task<> PullToRefresh::run()
{
    QPointer<PullToRefresh> self(this);
    m_refreshing = true;
    m_indicator->move((m_view->width() - m_indicator->width()) / 2, 10);
    m_indicator->start();
    RefreshCallback callback = m_onRefresh;
    std::exception_ptr failure;
    try {
        co_await callback();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_refreshing = false;
        m_indicator->stop();
    }
    if (failure)
        BaseOverlays::failure(failure);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Resize)
            m_indicator->move((m_view->width() - m_indicator->width()) / 2, 10);
        return false;
    }
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (atTop() && wheel->angleDelta().y() > 0) {
            m_pull += wheel->angleDelta().y();
            if (m_pull >= 2 * kPullToRefresh) {
                m_pull = 0;
                refresh();
            }
        } else {
            m_pull = 0;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        m_pressY = atTop() ? static_cast<QMouseEvent*>(event)->position().toPoint().y() : -1;
        break;
    case QEvent::MouseMove:
        if (m_pressY >= 0 && atTop()
            && static_cast<QMouseEvent*>(event)->position().toPoint().y() - m_pressY >= kPullToRefresh) {
            m_pressY = -1;
            refresh();
        }
        break;
    case QEvent::MouseButtonRelease:
        m_pressY = -1;
        break;
    default:
        break;
    }
    return false;
}

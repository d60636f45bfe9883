/*
 * Implements TimerPort with one heap QTimer per singleShot call. The timer fires once, and the
 * returned handle owns it, so dropping the handle stops the timer. sleep waits on a completion
 * that the timer's callback sets.
 */
#include "devices/timer_port.h"

#include "devices/completion.h"

#include <QPointer>
#include <QTimer>

namespace devices {

namespace {

class QtTimerHandle : public TimerHandle {
public:
    QtTimerHandle(std::chrono::milliseconds delay, std::function<void()> fire) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        // The timer itself is the connection's context, so the lambda and its captured callback go
        // away when the timer is deleted.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [fire = std::move(fire)] { fire(); });
        m_timer->start(delay);
    }
    ~QtTimerHandle() override
    {
        // The handle may be dropped from inside its own callback: let the timer go later.
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

private:
    QPointer<QTimer> m_timer;
};

class QtTimerPort : public TimerPort {
public:
    std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        return std::make_unique<QtTimerHandle>(delay, std::move(fire));
    }
};

} // namespace

QCoro::Task<> TimerPort::sleep(std::chrono::milliseconds delay)
{
    Completion<bool> done;
    // Kept in a local so the timer stays armed while the coroutine waits; dropping the handle
    // would cancel the timer.
    auto handle = singleShot(delay, [done] { done.set(true); });
    co_await done;
}

TimerPort& TimerPort::system()
{
    static QtTimerPort port;
    return port;
}

} // namespace devices

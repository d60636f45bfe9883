/*
 * Implements the clock port: one process-wide Clock slot, filled with a SystemClock when first
 * needed, and a delay that waits on the clock's own singleShot. SystemClock timers are QTimers
 * parented to an object the clock owns. Each handle reaches its timer through a QPointer, so
 * cancelling or querying it does nothing once a fired one-shot timer has deleted itself.
 */
#include "platform/bloc/clock.h"

#include "platform/bloc/task_runner.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <limits>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcClock, "quorvel.clock")

namespace bloc {

namespace {

// Empty until the first instance() call, and again after resetInstance() or setInstance(nullptr);
// instance() then makes a fresh SystemClock.
std::shared_ptr<Clock>& sharedSlot()
{
    static std::shared_ptr<Clock> slot;
    return slot;
}

// Suspends the awaiting coroutine until a one-shot timer of the clock resumes it.
struct DelayAwaiter {
    Clock& clock;
    qint64 ms;

    // Always suspends, even for 0 ms, so the coroutine resumes only from the timer callback and
    // never inline inside delay().
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The returned handle is dropped, so nothing can cancel this wait once the coroutine is
        // suspended.
        clock.singleShot(ms, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

class QtTimerControl : public TimerHandle::Control {
public:
    explicit QtTimerControl(QTimer* timer) : m_timer(timer) {}
    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
            m_timer.clear();
        }
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    // Qt clears this when the timer is deleted, so cancel() and isActive() see a fired one-shot
    // timer as gone.
    QPointer<QTimer> m_timer;
};

} // namespace

QCoro::Task<void> Clock::delay(qint64 ms)
{
    co_await DelayAwaiter{*this, ms};
}

Clock& Clock::instance()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<SystemClock>();
    return *slot;
}

void Clock::setInstance(std::shared_ptr<Clock> clock)
{
    sharedSlot() = std::move(clock);
}

void Clock::resetInstance()
{
    sharedSlot().reset();
}

SystemClock::SystemClock() : m_timers(std::make_unique<QObject>()) {}

SystemClock::~SystemClock() = default;

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

TimerHandle SystemClock::singleShot(qint64 ms, std::function<void()> callback)
{
    return start(ms, true, std::move(callback));
}

TimerHandle SystemClock::periodic(qint64 ms, std::function<void()> callback)
{
    // An interval of 0 or less becomes 1 ms: periodic(0, f) calls f every millisecond.
    return start(qMax<qint64>(ms, 1), false, std::move(callback));
}

TimerHandle SystemClock::start(qint64 ms, bool single, std::function<void()> callback)
{
    auto* timer = new QTimer(m_timers.get());
    timer->setSingleShot(single);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, single, callback = std::move(callback)] {
        // deleteLater takes effect only on a later event-loop pass, so the callback below still
        // runs with the timer alive.
        if (single)
            timer->deleteLater();
        try {
            callback();
        } catch (const std::exception& e) {
            qCWarning(lcClock).noquote() << "timer callback failed:" << typeName(typeid(e));
        } catch (...) {
            qCWarning(lcClock) << "timer callback failed with an exception of unknown type";
        }
    });
    // QTimer takes an int of milliseconds; longer waits are capped at about 24 days.
    timer->start(static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    return TimerHandle(std::make_shared<QtTimerControl>(timer));
}

} // namespace bloc

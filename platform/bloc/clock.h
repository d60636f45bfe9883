#pragma once
// The clock and timer port: the current time, one-shot and periodic timers, and an awaitable
// delay. Code that waits or schedules uses Clock::instance() instead of QTimer / QDateTime
// directly, so tests can swap in a VirtualClock and run minutes of timers in no time:
//
//     bloc::Clock& clock = bloc::Clock::instance();
//     bloc::TimerHandle h = clock.periodic(1000, [this] { tick(); });
//     ...
//     h.cancel();
//     co_await clock.delay(5000);
//
// Timer callbacks run on the event loop (the real clock) or inside VirtualClock::advance()
// (tests). Dropping a TimerHandle does not cancel its timer; cancel() does.

#include <QDateTime>
#include <QObject>

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace bloc {

// A cancellable reference to one scheduled timer. Copies refer to the same timer; a
// default-constructed handle refers to none.
class TimerHandle {
public:
    // What a clock implements behind each handle.
    class Control {
    public:
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<Control> control) : m_control(std::move(control)) {}

    // Stops the timer; its callback will not run again. Safe to call more than once, from
    // inside the callback itself, and after the timer has fired.
    void cancel()
    {
        if (m_control)
            m_control->cancel();
    }
    // Whether the timer will still fire: a one-shot timer that has not fired yet, or a periodic
    // timer not cancelled.
    bool isActive() const { return m_control && m_control->isActive(); }

private:
    std::shared_ptr<Control> m_control;
};

class Clock {
public:
    virtual ~Clock() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;
    // The current time in milliseconds since the epoch.
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    // Calls `callback` once after `ms` milliseconds (0 or less: as soon as possible).
    virtual TimerHandle singleShot(qint64 ms, std::function<void()> callback) = 0;
    // Calls `callback` every `ms` milliseconds (at least 1) until cancelled; the first call comes
    // after one interval.
    virtual TimerHandle periodic(qint64 ms, std::function<void()> callback) = 0;

    // Completes after `ms` milliseconds of this clock's time. The clock must outlive the wait.
    QCoro::Task<void> delay(qint64 ms);

    // The clock of the application: a SystemClock unless a test put another in place.
    static Clock& instance();
    static void setInstance(std::shared_ptr<Clock> clock);
    // Back to a fresh SystemClock.
    static void resetInstance();
};

// The real clock: QDateTime and QTimer on the current thread's event loop. An exception that
// escapes a callback is logged (its type only) and swallowed, since it must not reach Qt's
// event loop.
class SystemClock : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    QDateTime now() const override;
    TimerHandle singleShot(qint64 ms, std::function<void()> callback) override;
    TimerHandle periodic(qint64 ms, std::function<void()> callback) override;

private:
    TimerHandle start(qint64 ms, bool single, std::function<void()> callback);
    // Parent of the timers, so that they go when the clock goes.
    std::unique_ptr<QObject> m_timers;
};

} // namespace bloc

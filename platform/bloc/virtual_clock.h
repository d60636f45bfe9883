#pragma once
// A clock for tests whose time moves only when the test says so.
//
//     auto clock = std::make_shared<bloc::VirtualClock>();
//     bloc::Clock::setInstance(clock);
//     ... start the code under test ...
//     clock->advance(20'000);   // 20 seconds pass; due timers fire in order
//
// advance(ms) fires every timer that falls due within the step, earliest first (timers due at
// the same moment in the order they were scheduled), with now() set to each timer's due time
// while its callback runs; timers that callbacks schedule fire in the same step when they fall
// due within it, and so do coroutines resumed by delay(). An exception thrown by a callback
// leaves advance() (the clock stays consistent: time stands at that timer's due time).

#include "platform/bloc/clock.h"

#include <map>
#include <memory>
#include <optional>

namespace bloc {

class VirtualClock : public Clock {
public:
    // Time starts at `start` (default: 1 January 2024, 08:00 local time).
    explicit VirtualClock(const QDateTime& start = {});
    ~VirtualClock() override;

    QDateTime now() const override;
    TimerHandle singleShot(qint64 ms, std::function<void()> callback) override;
    TimerHandle periodic(qint64 ms, std::function<void()> callback) override;

    // Moves time forward by `ms` (negative counts as 0), firing due timers as described above.
    // advance(0) fires what is due now, such as zero-delay timers.
    void advance(qint64 ms);

    // Timers scheduled and not yet fired or cancelled.
    int pendingTimers() const;
    // Milliseconds from now until the next timer falls due, if any.
    std::optional<qint64> msUntilNextTimer() const;

    struct State;

private:
    TimerHandle schedule(qint64 ms, qint64 interval, std::function<void()> callback);
    std::shared_ptr<State> m_state; // shared with the handles, which may outlive the clock
};

} // namespace bloc

#pragma once
// One-shot timers behind an interface, so that pacing and time-outs run on a virtual clock in
// tests. The system implementation uses QTimer on the event loop.

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace devices {

// Dropping the handle cancels the timer if it has not fired yet.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
};

class TimerPort {
public:
    virtual ~TimerPort() = default;

    // Calls `fire` once, `delay` from now, on the event loop.
    [[nodiscard]] virtual std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay,
                                                                  std::function<void()> fire) = 0;

    // Completes `delay` from now.
    QCoro::Task<> sleep(std::chrono::milliseconds delay);

    // The process-wide QTimer-based port.
    static TimerPort& system();
};

} // namespace devices

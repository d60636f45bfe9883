#pragma once
// A devices::TimerPort on a virtual clock: timers fire only inside advance(), in the order of
// their due times, and a callback that starts a new timer due within the same advance sees it
// fire too.

#include "devices/timer_port.h"

#include <chrono>
#include <map>
#include <memory>

namespace testsupport {

class VirtualTimers : public devices::TimerPort {
public:
    VirtualTimers();
    ~VirtualTimers() override;

    std::unique_ptr<devices::TimerHandle> singleShot(std::chrono::milliseconds delay,
                                                     std::function<void()> fire) override;

    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const;
    int pending() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace testsupport

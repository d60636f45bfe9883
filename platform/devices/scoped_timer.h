#pragma once
// A one-shot timer of the clock port that is cancelled when its owner lets go of it, so that a
// job's time-outs cannot fire after the job has ended.

#include "platform/bloc/clock.h"

#include <utility>

namespace devices {

class ScopedTimer {
public:
    ScopedTimer() = default;
    explicit ScopedTimer(bloc::TimerHandle handle) : m_handle(std::move(handle)) {}
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ScopedTimer(ScopedTimer&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    ScopedTimer& operator=(ScopedTimer&& other) noexcept
    {
        m_handle.cancel();
        m_handle = std::exchange(other.m_handle, {});
        return *this;
    }
    ~ScopedTimer() { m_handle.cancel(); }

    void reset()
    {
        m_handle.cancel();
        m_handle = {};
    }

private:
    bloc::TimerHandle m_handle;
};

} // namespace devices

#pragma once
// A one-shot result that a callback-driven job fills in and a coroutine awaits.
//
// The awaiting coroutine is resumed directly from `set`, so a job must not destroy itself
// synchronously after calling it (QObjects use deleteLater).

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace devices {

template <typename T> class Completion {
public:
    Completion() : m_state(std::make_shared<State>()) {}

    // The first value wins; later calls are ignored.
    void set(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        if (auto waiter = std::exchange(m_state->waiter, {}))
            waiter.resume();
    }
    bool isSet() const { return m_state->value.has_value(); }

    bool await_ready() const noexcept { return m_state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) const noexcept { m_state->waiter = waiter; }
    T await_resume() const { return std::move(*m_state->value); }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state;
};

} // namespace devices

#pragma once
// Awaiting the next emission of a Qt signal from a coroutine, when either side may go away first:
//
//     if (!co_await bloc::nextSignal(exchange, &Exchange::finished))
//         co_return; // the sender was destroyed before it emitted
//
// The emission is caught at once and the coroutine resumed from the event loop afterwards, never
// inside the emit. The connections and the posted resumption hold only a small shared state, not
// the awaiting frame: when the frame is destroyed first, its awaiter cuts the connections, the
// state goes with it and whatever was already queued finds nobody to resume. A sender destroyed
// before it emitted resumes the coroutine with no value; emissions after the first one are
// ignored. The sender must live in the awaiting thread.
//
// With a timeout, the wait also ends with no value once that many milliseconds of
// bloc::Clock::instance() have passed without the signal:
//
//     const bool connected = (co_await bloc::nextSignal(socket, &QTcpSocket::connected, 1000ms)).has_value();

#include "platform/bloc/clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace bloc {

namespace detail {

template <class Signal> struct SignalArguments;
template <class R, class C, class... A> struct SignalArguments<R (C::*)(A...)> {
    using type = std::tuple<std::remove_cvref_t<A>...>;
};

// What the connections, the posted resumption and the awaiter share.
template <class Args> struct SignalWait {
    std::coroutine_handle<> waiting;
    std::optional<Args> value; // set by the emission; stays empty when the sender went first
    bool settled = false;      // the signal came or the sender went: later news is ignored
};

// Runs `resume` from the event loop of the calling thread.
void postToEventLoop(std::function<void()> resume);
// Whether `object` lives in the calling thread.
bool livesHere(const QObject* object);

} // namespace detail

template <class Sender, class Signal> class SignalAwaiter {
public:
    using Args = typename detail::SignalArguments<Signal>::type;
    using State = detail::SignalWait<Args>;

    SignalAwaiter(Sender* sender, Signal signal, std::optional<std::chrono::milliseconds> timeout = std::nullopt)
        : m_sender(sender), m_signal(signal), m_timeout(timeout)
    {
    }
    // Moved only before it is awaited (some compilers move the awaitable into the frame).
    SignalAwaiter(SignalAwaiter&& other) noexcept
        : m_sender(std::move(other.m_sender)), m_signal(other.m_signal), m_timeout(other.m_timeout)
    {
        Q_ASSERT(!other.m_state);
    }
    SignalAwaiter(const SignalAwaiter&) = delete;
    SignalAwaiter& operator=(const SignalAwaiter&) = delete;
    SignalAwaiter& operator=(SignalAwaiter&&) = delete;
    ~SignalAwaiter()
    {
        // The frame is going, resumed or destroyed while waiting: nothing may reach it from now on.
        QObject::disconnect(m_emitted);
        QObject::disconnect(m_destroyed);
        m_timer.cancel();
    }

    bool await_ready() const noexcept { return m_sender.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        Q_ASSERT(detail::livesHere(m_sender.data()));
        m_state = std::make_shared<State>();
        m_state->waiting = waiting;
        const std::weak_ptr<State> weak = m_state;
        m_emitted = QObject::connect(m_sender.data(), m_signal, m_sender.data(), [weak](auto&&... args) {
            if (const auto state = settle(weak))
                state->value.emplace(std::forward<decltype(args)>(args)...);
        });
        m_destroyed = QObject::connect(m_sender.data(), &QObject::destroyed, [weak] { settle(weak); });
        if (m_timeout)
            m_timer = Clock::instance().singleShot(m_timeout->count(), [weak] { settle(weak); });
    }

    // The signal's arguments; none when the sender was null, was destroyed before it emitted, or
    // the timeout passed first.
    std::optional<Args> await_resume()
    {
        if (!m_state)
            return std::nullopt;
        return std::move(m_state->value);
    }

private:
    // Marks the wait settled and posts the resumption; null when it was settled or abandoned.
    static std::shared_ptr<State> settle(const std::weak_ptr<State>& weak)
    {
        auto state = weak.lock();
        if (!state || state->settled)
            return nullptr;
        state->settled = true;
        detail::postToEventLoop([weak] {
            if (const auto s = weak.lock())
                if (const auto h = std::exchange(s->waiting, {}))
                    h.resume();
        });
        return state;
    }

    QPointer<Sender> m_sender;
    Signal m_signal;
    std::optional<std::chrono::milliseconds> m_timeout;
    TimerHandle m_timer;            // the timeout's, cancelled with the awaiter
    std::shared_ptr<State> m_state; // owned by the awaiting frame: gone with it
    QMetaObject::Connection m_emitted;
    QMetaObject::Connection m_destroyed;
};

// Awaits the next emission of `signal` from `sender`: its arguments as a tuple, or none when the
// sender is null or was destroyed first.
template <class Sender, class Signal> SignalAwaiter<Sender, Signal> nextSignal(Sender* sender, Signal signal)
{
    return SignalAwaiter<Sender, Signal>(sender, signal);
}

// The same, ending with no value also when `timeout` passes first on bloc::Clock::instance().
template <class Sender, class Signal>
SignalAwaiter<Sender, Signal> nextSignal(Sender* sender, Signal signal, std::chrono::milliseconds timeout)
{
    return SignalAwaiter<Sender, Signal>(sender, signal, timeout);
}

} // namespace bloc

#include "platform/bloc/virtual_clock.h"

#include <QDate>
#include <QTime>

#include <utility>

namespace bloc {

struct VirtualClock::State {
    struct Timer {
        quint64 id = 0;
        qint64 interval = 0; // 0: one-shot
        std::shared_ptr<std::function<void()>> callback;
    };
    // Ordered by (due time, scheduling sequence); the sequence also identifies the timer.
    using Key = std::pair<qint64, quint64>;

    qint64 nowMs = 0;
    quint64 nextSeq = 1;
    std::map<Key, Timer> timers;
    std::map<quint64, Key> byId; // timer id -> current key

    void insert(qint64 due, Timer timer)
    {
        const Key key{due, nextSeq++};
        byId[timer.id] = key;
        timers.emplace(key, std::move(timer));
    }
    void erase(quint64 id)
    {
        const auto it = byId.find(id);
        if (it == byId.end())
            return;
        timers.erase(it->second);
        byId.erase(it);
    }
};

namespace {

class VirtualTimerControl : public TimerHandle::Control {
public:
    VirtualTimerControl(std::weak_ptr<VirtualClock::State> state, quint64 id) : m_state(std::move(state)), m_id(id) {}
    void cancel() override
    {
        if (auto state = m_state.lock())
            state->erase(m_id);
    }
    bool isActive() const override
    {
        const auto state = m_state.lock();
        return state && state->byId.count(m_id) != 0;
    }

private:
    std::weak_ptr<VirtualClock::State> m_state;
    quint64 m_id;
};

} // namespace

VirtualClock::VirtualClock(const QDateTime& start) : m_state(std::make_shared<State>())
{
    const QDateTime origin = start.isValid() ? start : QDateTime(QDate(2024, 1, 1), QTime(8, 0));
    m_state->nowMs = origin.toMSecsSinceEpoch();
}

VirtualClock::~VirtualClock() = default;

QDateTime VirtualClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_state->nowMs);
}

TimerHandle VirtualClock::singleShot(qint64 ms, std::function<void()> callback)
{
    return schedule(qMax<qint64>(ms, 0), 0, std::move(callback));
}

TimerHandle VirtualClock::periodic(qint64 ms, std::function<void()> callback)
{
    const qint64 interval = qMax<qint64>(ms, 1);
    return schedule(interval, interval, std::move(callback));
}

TimerHandle VirtualClock::schedule(qint64 ms, qint64 interval, std::function<void()> callback)
{
    // Timer ids come from the same sequence as the ordering keys, so they never repeat.
    const quint64 id = m_state->nextSeq++;
    m_state->insert(m_state->nowMs + ms,
                    State::Timer{id, interval, std::make_shared<std::function<void()>>(std::move(callback))});
    return TimerHandle(std::make_shared<VirtualTimerControl>(m_state, id));
}

void VirtualClock::advance(qint64 ms)
{
    // Keep the state alive even if a callback drops the clock.
    const std::shared_ptr<State> state = m_state;
    const qint64 target = state->nowMs + qMax<qint64>(ms, 0);
    while (!state->timers.empty()) {
        const auto first = state->timers.begin();
        const qint64 due = first->first.first;
        if (due > target)
            break;
        State::Timer timer = std::move(first->second);
        state->timers.erase(first);
        state->nowMs = due;
        const auto callback = timer.callback;
        if (timer.interval > 0)
            state->insert(due + timer.interval, std::move(timer)); // before the call: it may cancel
        else
            state->byId.erase(timer.id);
        (*callback)();
    }
    state->nowMs = target;
}

int VirtualClock::pendingTimers() const
{
    return static_cast<int>(m_state->timers.size());
}

std::optional<qint64> VirtualClock::msUntilNextTimer() const
{
    if (m_state->timers.empty())
        return std::nullopt;
    return m_state->timers.begin()->first.first - m_state->nowMs;
}

} // namespace bloc

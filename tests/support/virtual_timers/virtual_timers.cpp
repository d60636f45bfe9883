#include "virtual_timers.h"

namespace testsupport {

struct VirtualTimers::State {
    using Key = std::pair<qint64, quint64>;  // due time, order of creation
    qint64 now = 0;
    quint64 seq = 0;
    std::map<Key, std::function<void()>> timers;
};

namespace {

class VirtualHandle : public devices::TimerHandle {
public:
    VirtualHandle(std::weak_ptr<VirtualTimers::State> state, std::pair<qint64, quint64> key)
        : m_state(std::move(state)), m_key(key)
    {
    }
    ~VirtualHandle() override
    {
        if (auto s = m_state.lock())
            s->timers.erase(m_key);
    }

private:
    std::weak_ptr<VirtualTimers::State> m_state;
    std::pair<qint64, quint64> m_key;
};

} // namespace

VirtualTimers::VirtualTimers() : m_state(std::make_shared<State>()) {}
VirtualTimers::~VirtualTimers() = default;

std::unique_ptr<devices::TimerHandle> VirtualTimers::singleShot(std::chrono::milliseconds delay,
                                                                std::function<void()> fire)
{
    const State::Key key{m_state->now + std::max<qint64>(0, delay.count()), m_state->seq++};
    m_state->timers.emplace(key, std::move(fire));
    return std::make_unique<VirtualHandle>(m_state, key);
}

void VirtualTimers::advance(std::chrono::milliseconds by)
{
    const std::shared_ptr<State> state = m_state;
    const qint64 target = state->now + by.count();
    while (!state->timers.empty() && state->timers.begin()->first.first <= target) {
        auto it = state->timers.begin();
        state->now = it->first.first;
        std::function<void()> fire = std::move(it->second);
        state->timers.erase(it);
        fire();
    }
    state->now = target;
}

std::chrono::milliseconds VirtualTimers::now() const
{
    return std::chrono::milliseconds(m_state->now);
}

int VirtualTimers::pending() const
{
    return int(m_state->timers.size());
}

} // namespace testsupport

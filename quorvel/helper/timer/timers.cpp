/*
 * Keeps one heap-allocated Timers behind a function-local pointer. getInstance creates it on first
 * use, and resetInstance deletes it so that the next getInstance builds a fresh one.
 */
#include "quorvel/helper/timer/timers.h"

namespace {
Timers*& timersSlot()
{
    static Timers* slot = nullptr;
    return slot;
}
} // namespace

Timers& Timers::getInstance()
{
    auto& slot = timersSlot();
    if (!slot)
        slot = new Timers();
    return *slot;
}

void Timers::resetInstance()
{
    delete timersSlot();
    timersSlot() = nullptr;
}

Timers::~Timers()
{
    if (m_timer)
        m_timer->cancel();
}

void Timers::start()
{
    startFor(kSeconds);
}

void Timers::startFor(int seconds)
{
    // Ignoring a start while a countdown runs keeps a single periodic tick driving it.
    if (m_timer || seconds <= 0)
        return;
    m_remaining = seconds;
    m_timer = bloc::Clock::instance().periodic(1000, [this] { tick(); });
    emit changed();
}

void Timers::tick()
{
    if (m_remaining > 0) {
        --m_remaining;
    } else if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    emit changed();
}

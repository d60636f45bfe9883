#pragma once
// Timers: the app-wide 60-second countdown that holds back resending a verification code. The
// root view hands the one instance to every screen; screens listen to changed() and read
// isRunning() and remaining(). Runs on the application clock (bloc::Clock), virtual in tests.

#include "platform/bloc/clock.h"

#include <QObject>

#include <optional>

class Timers : public QObject {
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    static Timers& getInstance();
    // Stops a running countdown and forgets the shared instance. For tests.
    static void resetInstance();

    // When no countdown runs: remaining becomes 60, a one-second tick starts and listeners are
    // told. While one runs: nothing. Each tick lowers remaining by one while it is above 0; the
    // tick after 0 ends the countdown. Listeners hear every tick: 60, 59, … 0, then no countdown.
    void start();
    // The same with `seconds` left at the start instead of 60 (a countdown carried over from
    // an earlier run); nothing when one runs or seconds is not above 0.
    void startFor(int seconds);

    bool isRunning() const { return m_timer.has_value(); }
    int remaining() const { return m_remaining; }

signals:
    void changed();

private:
    Timers() = default;
    ~Timers() override;
    void tick();

    std::optional<bloc::TimerHandle> m_timer;
    int m_remaining = 0;
};

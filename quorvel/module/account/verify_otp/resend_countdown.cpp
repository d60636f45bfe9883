/*
 * Keeps the end of the resend wait in the preferences, in epoch milliseconds. started() saves it
 * when a countdown begins from idle, and restore() turns a saved end back into a countdown for the
 * seconds still left.
 */
#include "quorvel/module/account/verify_otp/resend_countdown.h"

#include "quorvel/helper/timer/timers.h"

#include "platform/bloc/clock.h"
#include "platform/prefs/store.h"

const char* ResendCountdown::preferenceKey()
{
    return "OTP_RESEND_UNTIL";
}

void ResendCountdown::started(Timers& timers)
{
    const bool wasRunning = timers.isRunning();
    timers.start();
    if (wasRunning)
        return;
    // For example, a clock at 1,000,000 ms with 60 seconds remaining stores 1,060,000.
    const qint64 until = bloc::Clock::instance().nowMs() + qint64(timers.remaining()) * 1000;
    prefs::Store::instance().setInt(QString::fromLatin1(preferenceKey()), until);
}

void ResendCountdown::restore(Timers& timers)
{
    if (timers.isRunning())
        return;
    const auto until = prefs::Store::instance().getInt(QString::fromLatin1(preferenceKey()));
    if (!until)
        return;
    const qint64 left = *until - bloc::Clock::instance().nowMs();
    if (left <= 0) {
        prefs::Store::instance().remove(QString::fromLatin1(preferenceKey()));
        return;
    }
    // Rounds up: 1,500 ms left gives 2 seconds. The result is capped at the full wait,
    // Timers::kSeconds.
    const int seconds = int(qMin<qint64>((left + 999) / 1000, Timers::kSeconds));
    timers.startFor(seconds);
}

#pragma once
// The wait before another code may be asked for, kept beyond the screen and the process: the
// app-wide countdown (Timers) runs it, and its end is kept in the preferences, so a screen opened
// again, or the application started again, still holds the resend back until that moment.

#include <QtGlobal>

class Timers;

class ResendCountdown {
public:
    // The raw preference key of the end of the wait, in milliseconds since the epoch.
    static const char* preferenceKey();

    // A new code was sent: starts the countdown (nothing when one runs) and keeps its end.
    static void started(Timers& timers);
    // A screen opens: when no countdown runs but a kept end lies ahead, runs the countdown for the
    // seconds left (rounded up). An end more than the full wait ahead (a clock set back) counts
    // as the full wait.
    static void restore(Timers& timers);
};

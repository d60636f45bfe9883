#pragma once
// What the first-synchronisation controller is told: the screen starts a run, the version check
// reports its progress while the run goes on.

#include <QString>

#include <variant>

struct SynchronizationLoad {};
// An already translated progress message.
struct SynchronizationUpdateMessage {
    QString message;
};
// Data sets stored so far and data sets of the run.
struct SynchronizationUpdateProgress {
    int processed = 0;
    int total = 0;
};

using SynchronizationEvent
    = std::variant<SynchronizationLoad, SynchronizationUpdateMessage, SynchronizationUpdateProgress>;

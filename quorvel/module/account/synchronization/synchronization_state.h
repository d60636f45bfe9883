#pragma once
// What the first-synchronisation controller tells its screen.

#include <QString>

#include <variant>

struct SynchronizationInitial {};
struct SynchronizationMessageChanged {
    QString message;
};
struct SynchronizationProgressChanged {
    int processed = 0;
    int total = 0;
};
// The run stored every data set the server listed.
struct SynchronizationSuccess {};
// The run ended without the server's list of data sets (no network, refused, unreadable), or
// with data sets it could not store. failedDataSets is 0 in the first case.
struct SynchronizationFailure {
    bool reachedServer = false;
    int failedDataSets = 0;
};

using SynchronizationState
    = std::variant<SynchronizationInitial, SynchronizationMessageChanged, SynchronizationProgressChanged,
                   SynchronizationSuccess, SynchronizationFailure>;

#pragma once
// The one process-wide choice between the primary and the backup servers. Three network
// failures in a row switch every server kind to its backup; a request made five whole minutes
// after the latest failure returns to the primaries. The state is kept under the raw preference
// keys "use_backup", "fail_count" and "last_fail_ts" so that it survives restarts.

#include "quorvel/api/endpoint/api_types.h"

#include <QCoroTask>
#include <QDateTime>

#include <memory>
#include <optional>

namespace api {

class ConnectionManager {
public:
    static constexpr int kSwitchAfterFailures = 3;
    static constexpr int kRetryPrimaryAfterMinutes = 5;

    static ConnectionManager& getInstance();
    static void resetInstance(); // for tests

    // Loads the persisted state; absent keys keep the initial values.
    QCoro::Task<void> init();

    bool isUsingBackup() const { return m_isUsingBackup; }
    int failCount() const { return m_failCount; }
    std::optional<QDateTime> lastFailure() const { return m_lastFailure; }

    bool shouldRetryPrimary() const;
    QCoro::Task<void> tryPrimaryAgain();
    QCoro::Task<void> reportSuccess();
    QCoro::Task<void> reportFailure();

    // The base endpoint of a server kind under the current choice (SERVER_1, SERVER_2, SERVER_3).
    ServerEndpoint endpoint(ServerKind kind) const;

private:
    ConnectionManager() = default;
    QCoro::Task<void> persist();

    bool m_isUsingBackup = false;
    int m_failCount = 0;
    std::optional<QDateTime> m_lastFailure;
};

} // namespace api

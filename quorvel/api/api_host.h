#pragma once
// What the server client needs from the rest of the application: the session values sent as
// headers, the two reactions to error answers (forced sign-out, error overlay), the API history
// log, the raw preference keys of the failover state, and the clock. The application installs
// its implementation at start-up; tests install a double.

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace api {

// One row of the API history log.
struct ApiHistoryEntry {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> type;
    std::optional<QString> status;
    std::optional<QDateTime> date;
};

class ApiHost {
public:
    virtual ~ApiHost() = default;

    // Session values, read afresh for every request (preferences SESSION_ID, OUTLET_ID, EMAIL,
    // DEVICE); none when not stored.
    virtual std::optional<QString> sessionToken() = 0;
    virtual std::optional<qint64> outletId() = 0;
    virtual std::optional<QString> userEmail() = 0;
    virtual std::optional<qint64> deviceId() = 0;
    virtual QCoro::Task<QString> installationId() = 0;   // Generals.deviceId
    virtual QCoro::Task<QString> appVersion() = 0;       // Generals.appVersion
    virtual QString acceptLanguage() = 0;                // translation of "locale"

    // Started without waiting for them.
    virtual void forceSignOut() = 0;                     // Privates.signOut(force: true)
    virtual void showError(const QString& message) = 0; // BaseOverlays.error

    // ApiHistoryDao.insertOrUpdate: adds or replaces the row with the same id, committed on return.
    virtual void saveApiHistory(const ApiHistoryEntry& entry) = 0;

    // Raw keys of the preference store (failover state, session presence).
    virtual bool containsKey(const QString& key) = 0;
    virtual std::optional<bool> getBool(const QString& key) = 0;
    virtual std::optional<qint64> getInt(const QString& key) = 0;
    virtual QCoro::Task<void> setBool(const QString& key, bool value) = 0;
    virtual QCoro::Task<void> setInt(const QString& key, qint64 value) = 0;

    // The clock: local time now, and a wait that completes after the given time.
    virtual QDateTime now() = 0;
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;

    // The installed host; a host that knows no session and logs nothing until one is installed.
    static ApiHost& instance();
    static void install(std::shared_ptr<ApiHost> host);
};

} // namespace api

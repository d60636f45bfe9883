#pragma once
// What the server client needs from the rest of the application: the session values sent as
// headers, the two reactions to error answers (forced sign-out, error overlay), the API history
// log and the raw preference keys of the failover state. The default host reads the preference
// store (BasePreferences) and forwards the reactions to handlers that the session, overlay and
// log owners install at start-up; tests install a host of their own.

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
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
    virtual QCoro::Task<QString> installationId() = 0; // Generals.deviceId
    virtual QCoro::Task<QString> appVersion() = 0;     // Generals.appVersion
    virtual QString acceptLanguage() = 0;              // translation of "locale"

    // Started without waiting for them.
    virtual void forceSignOut() = 0;                    // Privates.signOut(force: true)
    virtual void showError(const QString& message) = 0; // BaseOverlays.error

    // ApiHistoryDao.insertOrUpdate: stores the row, committed on return.
    virtual void saveApiHistory(const ApiHistoryEntry& entry) = 0;

    // Raw keys of the preference store (failover state, session presence).
    virtual bool containsKey(const QString& key) = 0;
    virtual std::optional<bool> getBool(const QString& key) = 0;
    virtual std::optional<qint64> getInt(const QString& key) = 0;
    virtual QCoro::Task<void> setBool(const QString& key, bool value) = 0;
    virtual QCoro::Task<void> setInt(const QString& key, qint64 value) = 0;

    // The installed host (AppApiHost until another is installed).
    static ApiHost& instance();
    static void install(std::shared_ptr<ApiHost> host);
};

// The application's host: values from the preference store, reactions through handlers.
class AppApiHost : public ApiHost {
public:
    // Installed by their owners at start-up. Without a sign-out handler the session token is
    // removed from the store, which ends the session for the client and the loops; without an
    // overlay handler the text goes to the log; without a log sink rows go to ApiHistoryDao.
    static void setSignOutHandler(std::function<void()> handler);
    static void setErrorOverlayHandler(std::function<void(const QString&)> handler);
    static void setApiHistorySink(std::function<void(const ApiHistoryEntry&)> sink);

    std::optional<QString> sessionToken() override;
    std::optional<qint64> outletId() override;
    std::optional<QString> userEmail() override;
    std::optional<qint64> deviceId() override;
    QCoro::Task<QString> installationId() override;
    QCoro::Task<QString> appVersion() override;
    QString acceptLanguage() override;
    void forceSignOut() override;
    void showError(const QString& message) override;
    void saveApiHistory(const ApiHistoryEntry& entry) override;
    bool containsKey(const QString& key) override;
    std::optional<bool> getBool(const QString& key) override;
    std::optional<qint64> getInt(const QString& key) override;
    QCoro::Task<void> setBool(const QString& key, bool value) override;
    QCoro::Task<void> setInt(const QString& key, qint64 value) override;
};

} // namespace api

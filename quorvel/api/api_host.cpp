#include "quorvel/api/api_host.h"

#include <QCoroTimer>
#include <QMap>
#include <QUuid>
#include <QVariant>

namespace api {
namespace {

// Until the application installs its host: no session, nothing logged, failover state in memory.
class DetachedApiHost final : public ApiHost {
public:
    std::optional<QString> sessionToken() override { return std::nullopt; }
    std::optional<qint64> outletId() override { return std::nullopt; }
    std::optional<QString> userEmail() override { return std::nullopt; }
    std::optional<qint64> deviceId() override { return std::nullopt; }
    QCoro::Task<QString> installationId() override { co_return m_id; }
    QCoro::Task<QString> appVersion() override { co_return QString::fromLatin1(QUORVEL_VERSION).section(QLatin1Char('+'), 0, 0); }
    QString acceptLanguage() override { return QStringLiteral("id"); }
    void forceSignOut() override {}
    void showError(const QString&) override {}
    void saveApiHistory(const ApiHistoryEntry&) override {}
    bool containsKey(const QString& key) override { return m_values.contains(key); }
    std::optional<bool> getBool(const QString& key) override
    {
        if (!m_values.contains(key)) return std::nullopt;
        return m_values.value(key).toBool();
    }
    std::optional<qint64> getInt(const QString& key) override
    {
        if (!m_values.contains(key)) return std::nullopt;
        return m_values.value(key).toLongLong();
    }
    QCoro::Task<void> setBool(const QString& key, bool value) override { m_values[key] = value; co_return; }
    QCoro::Task<void> setInt(const QString& key, qint64 value) override { m_values[key] = value; co_return; }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override { co_await QCoro::sleepFor(duration); }

private:
    QString m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QMap<QString, QVariant> m_values;
};

std::shared_ptr<ApiHost>& slot()
{
    static std::shared_ptr<ApiHost> host;
    return host;
}

} // namespace

ApiHost& ApiHost::instance()
{
    if (!slot())
        slot() = std::make_shared<DetachedApiHost>();
    return *slot();
}

void ApiHost::install(std::shared_ptr<ApiHost> host)
{
    slot() = std::move(host);
}

} // namespace api

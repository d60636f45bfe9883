#include "quorvel/api/client/connection_manager.h"

#include "platform/bloc/clock.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/server_settings.h"

namespace api {
namespace {
const QString kUseBackup = QStringLiteral("use_backup");
const QString kFailCount = QStringLiteral("fail_count");
const QString kLastFailTs = QStringLiteral("last_fail_ts");

std::unique_ptr<ConnectionManager>& connectionManagerSlot()
{
    static std::unique_ptr<ConnectionManager> instance;
    return instance;
}
} // namespace

ConnectionManager& ConnectionManager::getInstance()
{
    if (!connectionManagerSlot())
        connectionManagerSlot().reset(new ConnectionManager());
    return *connectionManagerSlot();
}

void ConnectionManager::resetInstance()
{
    connectionManagerSlot().reset();
}

QCoro::Task<void> ConnectionManager::init()
{
    ApiHost& host = ApiHost::instance();
    m_isUsingBackup = host.getBool(kUseBackup).value_or(false);
    m_failCount = int(host.getInt(kFailCount).value_or(0));
    if (const auto ts = host.getInt(kLastFailTs))
        m_lastFailure = QDateTime::fromMSecsSinceEpoch(*ts).toLocalTime();
    co_return;
}

bool ConnectionManager::shouldRetryPrimary() const
{
    if (!m_isUsingBackup || !m_lastFailure)
        return true;
    const qint64 ms = m_lastFailure->msecsTo(bloc::Clock::instance().now());
    const qint64 wholeMinutes = ms / 60000; // truncated toward zero
    return wholeMinutes >= kRetryPrimaryAfterMinutes;
}

QCoro::Task<void> ConnectionManager::tryPrimaryAgain()
{
    m_isUsingBackup = false;
    m_failCount = 0;
    co_await persist();
}

QCoro::Task<void> ConnectionManager::reportSuccess()
{
    m_failCount = 0;
    co_await persist();
}

QCoro::Task<void> ConnectionManager::reportFailure()
{
    ++m_failCount;
    m_lastFailure = bloc::Clock::instance().now();
    if (m_failCount >= kSwitchAfterFailures)
        m_isUsingBackup = true;
    co_await persist();
}

ServerEndpoint ConnectionManager::endpoint(ServerKind kind) const
{
    return ServerSettings::endpoint(kind, m_isUsingBackup);
}

QCoro::Task<void> ConnectionManager::persist()
{
    ApiHost& host = ApiHost::instance();
    // Copy first: a concurrent request may change the state while a write is awaited.
    const bool useBackup = m_isUsingBackup;
    const int failCount = m_failCount;
    const auto lastFailure = m_lastFailure;
    co_await host.setBool(kUseBackup, useBackup);
    co_await host.setInt(kFailCount, failCount);
    if (lastFailure)
        co_await host.setInt(kLastFailTs, lastFailure->toMSecsSinceEpoch());
}

} // namespace api

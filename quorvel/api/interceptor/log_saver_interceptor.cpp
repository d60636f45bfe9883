#include "quorvel/api/interceptor/log_saver_interceptor.h"

#include "platform/bloc/clock.h"

namespace api {

ApiHistoryEntry LogSaverInterceptor::entryFor(const ApiResponse& response, const QDateTime& now)
{
    ApiHistoryEntry e;
    // The creation second of a fresh object identifier, in milliseconds.
    e.id = (now.toMSecsSinceEpoch() / 1000) * 1000;
    if (const auto name = response.request.header("X-Internal-Api-Name"))
        e.name = QString::fromUtf8(*name);
    if (const auto type = response.request.header("X-Internal-Api-Type"))
        e.type = QString::fromUtf8(*type);
    e.status = QString::number(response.statusCode) + QLatin1Char(' ') + response.statusMessage;
    e.date = now;
    return e;
}

QCoro::Task<void> LogSaverInterceptor::onResponse(ApiResponse& response)
{
    if (!response.request.header("X-Internal-Api-Name"))
        co_return;
    ApiHost& host = ApiHost::instance();
    ApiHistoryEntry entry = entryFor(response, bloc::Clock::instance().now());
    // Rows of the same second would share an id and replace each other; keep each one.
    if (entry.id <= m_lastId)
        entry.id = m_lastId + 1;
    m_lastId = entry.id;
    host.saveApiHistory(entry);
}

} // namespace api

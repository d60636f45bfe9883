#pragma once
// Writes a row of the API history for every answer to a request that carries
// "X-Internal-Api-Name"; the synchronisation history screen lists these rows.

#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/http_client.h"

namespace api {

class LogSaverInterceptor : public Interceptor {
public:
    QCoro::Task<void> onResponse(ApiResponse& response) override;

    static ApiHistoryEntry entryFor(const ApiResponse& response, const QDateTime& now);

private:
    qint64 m_lastId = 0;
};

} // namespace api

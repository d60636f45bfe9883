#pragma once
// First interceptor of the shared client: applies the primary/backup choice to each request,
// reports every answer and network failure to ConnectionManager, and re-sends a request that
// failed on the network while the primaries are still in use.

#include "quorvel/api/client/http_client.h"

namespace api {

class PersistentFailoverInterceptor : public Interceptor {
public:
    explicit PersistentFailoverInterceptor(HttpClient& client) : m_client(client) {}

    QCoro::Task<void> onRequest(ApiRequest& request) override;
    QCoro::Task<void> onResponse(ApiResponse& response) override;
    QCoro::Task<std::optional<ApiResponse>> onError(const ApiRequest& request, const ApiError& error) override;

    // Time-outs, refused or broken connections and name lookups; not cancellation or a refused
    // certificate.
    static bool isNetworkError(const ApiError& error);
    // Whether a failed request may go out once more: only when it cannot have reached the
    // server, or when sending it again changes nothing there (GET). An order that timed out
    // while its answer was awaited may already be stored, so it is not posted twice.
    static bool isSafeToResend(const ApiRequest& request, const ApiError& error);

private:
    HttpClient& m_client;
};

} // namespace api

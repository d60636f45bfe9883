#include "quorvel/api/interceptor/persistent_failover_interceptor.h"

#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"

namespace api {

QCoro::Task<void> PersistentFailoverInterceptor::onRequest(ApiRequest& request)
{
    auto& manager = ConnectionManager::getInstance();
    if (manager.isUsingBackup() && manager.shouldRetryPrimary())
        co_await manager.tryPrimaryAgain();
    request.endpoint = manager.endpoint(serverKindOf(request.serverIndex));
}

QCoro::Task<void> PersistentFailoverInterceptor::onResponse(ApiResponse&)
{
    co_await ConnectionManager::getInstance().reportSuccess();
}

bool PersistentFailoverInterceptor::isNetworkError(const ApiError& error)
{
    switch (error.kind()) {
    case ApiError::Kind::ConnectionTimeout:
    case ApiError::Kind::ConnectionError:
    case ApiError::Kind::SendTimeout:
    case ApiError::Kind::ReceiveTimeout:
        return true;
    case ApiError::Kind::Unknown:
        return error.isSocketError();
    case ApiError::Kind::BadCertificate:
    case ApiError::Kind::Cancel:
        return false;
    }
    return false;
}

bool PersistentFailoverInterceptor::isSafeToResend(const ApiRequest& request, const ApiError& error)
{
    return !error.mayHaveReachedServer() || request.method == "GET";
}

QCoro::Task<std::optional<ApiResponse>> PersistentFailoverInterceptor::onError(const ApiRequest& request,
                                                                               const ApiError& error)
{
    if (!isNetworkError(error))
        co_return std::nullopt;
    auto& manager = ConnectionManager::getInstance();
    co_await manager.reportFailure();
    if (manager.isUsingBackup())
        co_return std::nullopt;
    if (!isSafeToResend(request, error))
        co_return std::nullopt;

    ApiRequest copy = request;
    copy.attempt = request.attempt + 1;
    copy.endpoint = manager.endpoint(serverKindOf(request.serverIndex));
    try {
        co_return co_await m_client.fetch(std::move(copy));
    } catch (...) {
        // The caller sees the failure of its own attempt.
        co_return std::nullopt;
    }
}

} // namespace api

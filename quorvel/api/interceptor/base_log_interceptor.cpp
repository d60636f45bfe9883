#include "quorvel/api/interceptor/base_log_interceptor.h"

Q_LOGGING_CATEGORY(lcApi, "quorvel.api", QtInfoMsg)

QCoro::Task<void> BaseLogInterceptor::onRequest(api::ApiRequest& request)
{
    qCDebug(lcApi).noquote() << "-->" << request.method << request.url();
    co_return;
}

QCoro::Task<void> BaseLogInterceptor::onResponse(api::ApiResponse& response)
{
    qCDebug(lcApi).noquote() << "<--" << response.statusCode << response.request.method << response.request.url();
    co_return;
}

QCoro::Task<std::optional<api::ApiResponse>> BaseLogInterceptor::onError(const api::ApiRequest& request,
                                                                         const api::ApiError& error)
{
    qCDebug(lcApi).noquote() << "<-- failed" << request.method << request.url() << api::kindName(error.kind());
    co_return std::nullopt;
}

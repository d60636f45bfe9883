#pragma once
// Writes one line per request and per answer to the "quorvel.api" logging category: method,
// address and status only. Headers and bodies are never written (they carry the session token
// and passwords).

#include "quorvel/api/client/http_client.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

class BaseLogInterceptor : public api::Interceptor {
public:
    QCoro::Task<void> onRequest(api::ApiRequest& request) override;
    QCoro::Task<void> onResponse(api::ApiResponse& response) override;
    QCoro::Task<std::optional<api::ApiResponse>> onError(const api::ApiRequest& request,
                                                         const api::ApiError& error) override;
};

#pragma once
// Writes one line per request and per answer to the "quorvel.api" logging category: method,
// address and status only. Headers and bodies are never written (they carry the session token
// and passwords).

#include "quorvel/api/client/http_client.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

class BaseLogInterceptor : public api::Interceptor {
public:
    // The address as the log shows it: the value of every query parameter whose name speaks of
    // a secret (password, otp, token, secret, pin) replaced by "***", the rest as sent.
    static QString loggedUrl(const api::ApiRequest& request);

    QCoro::Task<void> onRequest(api::ApiRequest& request) override;
    QCoro::Task<void> onResponse(api::ApiResponse& response) override;
    QCoro::Task<std::optional<api::ApiResponse>> onError(const api::ApiRequest& request,
                                                         const api::ApiError& error) override;
};

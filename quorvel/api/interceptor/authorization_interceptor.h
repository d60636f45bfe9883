#pragma once
// Adds the session and device headers to every request and reacts to error answers: 401 and 403
// end the session locally; other error statuses show the server's error text unless the request
// asked for silence (ApiRequest::errorMessageDisabled).

#include "quorvel/api/client/http_client.h"

namespace api {

class AuthorizationInterceptor : public Interceptor {
public:
    QCoro::Task<void> onRequest(ApiRequest& request) override;
    QCoro::Task<void> onResponse(ApiResponse& response) override;
};

} // namespace api

#include "quorvel/api/interceptor/authorization_interceptor.h"

#include "quorvel/api/client/api_host.h"

namespace api {

QCoro::Task<void> AuthorizationInterceptor::onRequest(ApiRequest& request)
{
    ApiHost& host = ApiHost::instance();
    // A request for another session than the stored one names that session alone: none of the
    // stored session's values may mix into it.
    const SessionHeaders session = request.session
        ? *request.session
        : SessionHeaders{host.sessionToken(), host.outletId(), host.userEmail(), host.deviceId()};
    if (session.token)
        request.setHeader("Authorization", "Bearer " + session.token->toUtf8());
    else
        request.removeHeader("Authorization");
    request.setHeader("Dobrel-Platform-Type", "windows");
    request.setHeader("X-Quorvel-Device-Id", (co_await host.installationId()).toUtf8());
    request.setHeader("X-Quorvel-Version", (co_await host.appVersion()).toUtf8());
    if (session.outletId)
        request.setHeader("X-Quorvel-Outlet-Id", QByteArray::number(*session.outletId));
    else
        request.removeHeader("X-Quorvel-Outlet-Id");
    if (session.userEmail)
        request.setHeader("X-Quorvel-User-Id", session.userEmail->toUtf8());
    else
        request.removeHeader("X-Quorvel-User-Id");
    if (session.deviceId)
        request.setHeader("X-Quorvel-Mobile-Id", QByteArray::number(*session.deviceId));
    else
        request.removeHeader("X-Quorvel-Mobile-Id");
    request.setHeader("Accept-Language", host.acceptLanguage().toUtf8());
}

QCoro::Task<void> AuthorizationInterceptor::onResponse(ApiResponse& response)
{
    const int status = response.statusCode;
    if (status == 200)
        co_return;
    ApiHost& host = ApiHost::instance();
    if ((status == 401 || status == 403) && response.request.authFailureSignsOut) {
        host.forceSignOut();
        co_return;
    }
    const QString text = spellErrorFromResponse(response);
    if (!text.isEmpty() && !response.request.errorMessageDisabled())
        host.showError(text);
}

} // namespace api

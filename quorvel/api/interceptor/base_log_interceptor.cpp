#include "quorvel/api/interceptor/base_log_interceptor.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcApi, "quorvel.api", QtInfoMsg)

QString BaseLogInterceptor::loggedUrl(const api::ApiRequest& request)
{
    const QString url = request.url();
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return url;
    static const QRegularExpression secret(QStringLiteral("password|otp|token|secret|pin"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList pairs = url.mid(mark + 1).split(QLatin1Char('&'));
    for (QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding((eq < 0 ? pair : pair.left(eq)).toUtf8());
        if (secret.match(key).hasMatch())
            pair = (eq < 0 ? pair : pair.left(eq)) + QStringLiteral("=***");
    }
    return url.left(mark + 1) + pairs.join(QLatin1Char('&'));
}

QCoro::Task<void> BaseLogInterceptor::onRequest(api::ApiRequest& request)
{
    qCDebug(lcApi).noquote() << "-->" << request.method << loggedUrl(request);
    co_return;
}

QCoro::Task<void> BaseLogInterceptor::onResponse(api::ApiResponse& response)
{
    qCDebug(lcApi).noquote() << "<--" << response.statusCode << response.request.method << loggedUrl(response.request);
    co_return;
}

QCoro::Task<std::optional<api::ApiResponse>> BaseLogInterceptor::onError(const api::ApiRequest& request,
                                                                         const api::ApiError& error)
{
    qCDebug(lcApi).noquote() << "<-- failed" << request.method << loggedUrl(request) << api::kindName(error.kind());
    co_return std::nullopt;
}

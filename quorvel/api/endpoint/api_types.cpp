#include "quorvel/api/endpoint/api_types.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace api {

QString ServerEndpoint::origin() const
{
    const bool tls = isTls();
    const bool defaultPort = (tls && port == 443) || (!tls && port == 80);
    QString hostText = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return scheme + QStringLiteral("://") + hostText
        + (defaultPort ? QString() : QLatin1Char(':') + QString::number(port));
}

QString ServerEndpoint::baseUrl() const
{
    return origin() + basePath;
}

QString QueryValue::toText() const
{
    switch (kind) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Int:
        return QString::number(i);
    case Kind::Bool:
        return b ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Text:
        return text;
    case Kind::Real: {
        if (std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 1e15)
            return QString::number(static_cast<qint64>(real)) + QStringLiteral(".0");
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, real); // shortest round-trip text
        return QString::fromLatin1(buf, int(res.ptr - buf));
    }
    }
    return {};
}

static std::optional<QByteArray> findHeader(const HeaderList& headers, const QByteArray& name)
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return std::nullopt;
}

std::optional<QByteArray> ApiRequest::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

void ApiRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

void ApiRequest::removeHeader(const QByteArray& name)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool ApiRequest::errorMessageDisabled() const
{
    if (!showsErrorMessage)
        return true;
    const auto v = header("X-Disable-Error-Message");
    return v && v->trimmed().toLower() == "true";
}

QString ApiRequest::url() const
{
    return endpoint.baseUrl() + path;
}

std::optional<QByteArray> ApiResponse::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

QString ApiResponse::bodyText() const
{
    switch (bodyKind) {
    case BodyKind::None:
        return {};
    case BodyKind::Text:
        return text;
    case BodyKind::Json:
        return QString::fromStdString(json.dump());
    case BodyKind::JsonBytes:
        return QString::fromUtf8(jsonBytes);
    }
    return {};
}

ApiError::ApiError(Kind kind, QString message, bool reachedServer, bool socketError)
    : std::runtime_error((kindName(kind) + QStringLiteral(": ") + message).toStdString()), m_kind(kind),
      m_message(std::move(message)), m_reached(reachedServer), m_socket(socketError)
{
}

QString kindName(ApiError::Kind kind)
{
    switch (kind) {
    case ApiError::Kind::ConnectionTimeout:
        return QStringLiteral("connection timeout");
    case ApiError::Kind::SendTimeout:
        return QStringLiteral("send timeout");
    case ApiError::Kind::ReceiveTimeout:
        return QStringLiteral("receive timeout");
    case ApiError::Kind::ConnectionError:
        return QStringLiteral("connection error");
    case ApiError::Kind::BadCertificate:
        return QStringLiteral("bad certificate");
    case ApiError::Kind::Cancel:
        return QStringLiteral("cancelled");
    case ApiError::Kind::Unknown:
        return QStringLiteral("unknown");
    }
    return {};
}

} // namespace api

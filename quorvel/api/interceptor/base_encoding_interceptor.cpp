#include "quorvel/api/interceptor/base_encoding_interceptor.h"

namespace {
QString percentEncode(const QString& text, bool spaceToPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
            || u == '_' || u == '~') {
            out += QLatin1Char(char(u));
        } else if (u == ' ' && spaceToPlus) {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[u >> 4]);
            out += QLatin1Char(hex[u & 0xF]);
        }
    }
    return out;
}
} // namespace

QString BaseEncodingInterceptor::encodeQueryComponent(const QString& text)
{
    return percentEncode(text, true);
}

QString BaseEncodingInterceptor::encodePathSegment(const QString& text)
{
    return percentEncode(text, false);
}

QString BaseEncodingInterceptor::getQueryParams(const api::QueryParameters& query)
{
    QString text;
    for (const auto& [key, value] : query)
        text += encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value.toText()) + QLatin1Char('&');
    return text;
}

QString BaseEncodingInterceptor::getNormalizedUrl(const QString& path, const QString& queryText)
{
    return path + (path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + queryText;
}

QCoro::Task<void> BaseEncodingInterceptor::onRequest(api::ApiRequest& request)
{
    if (!request.query.empty()) {
        request.path = getNormalizedUrl(request.path, getQueryParams(request.query));
        request.query.clear();
    }
    co_return;
}

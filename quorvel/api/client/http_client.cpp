#include "quorvel/api/client/http_client.h"
#include "quorvel/api/client/work_aside.h"
#include "quorvel/helper/format/formats.h"

namespace api {

QCoro::Task<void> Interceptor::onRequest(ApiRequest&)
{
    co_return;
}
QCoro::Task<void> Interceptor::onResponse(ApiResponse&)
{
    co_return;
}
QCoro::Task<std::optional<ApiResponse>> Interceptor::onError(const ApiRequest&, const ApiError&)
{
    co_return std::nullopt;
}

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport, TransportOptions options)
    : m_transport(std::move(transport)), m_options(options)
{
}

void HttpClient::addInterceptor(std::unique_ptr<Interceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

static bool isJsonContentType(const std::optional<QByteArray>& value)
{
    if (!value)
        return false;
    const QByteArray mime = value->split(';').value(0).trimmed().toLower();
    return mime == "application/json" || mime.endsWith("+json") || mime == "text/json";
}

ApiResponse HttpClient::decode(const RawResponse& raw, const ApiRequest& request)
{
    ApiResponse r;
    r.statusCode = raw.statusCode;
    r.statusMessage = raw.reasonPhrase;
    r.headers = raw.headers;
    r.request = request;
    const bool jsonBody = !raw.body.isEmpty() && isJsonContentType(r.header("Content-Type"));
    if (r.statusCode == 200 && jsonBody && request.keepJsonBytes) {
        r.jsonBytes = raw.body; // shared, not copied
        r.bodyKind = ApiResponse::BodyKind::JsonBytes;
        return r;
    }
    // A JSON answer that is passed on as it came is parsed straight from its bytes: a large
    // download then never exists as UTF-16 text and a second UTF-8 copy besides its parsed form.
    if ((r.statusCode == 200 || r.statusCode == 400) && jsonBody) {
        r.json = Json::parse(raw.body.constBegin(), raw.body.constEnd(), nullptr, /*allow_exceptions=*/false);
        if (!r.json.is_discarded()) {
            r.bodyKind = ApiResponse::BodyKind::Json;
            return r;
        }
        r.json = Json();
    }
    QString text = QString::fromUtf8(raw.body); // malformed sequences become U+FFFD
    if (r.statusCode != 200 && r.statusCode != 400) {
        Json wrapped = Json::object();
        wrapped["error"] = text.toStdString();
        text = QString::fromStdString(wrapped.dump());
    }
    if (text.isEmpty()) {
        r.bodyKind = ApiResponse::BodyKind::None;
        return r;
    }
    if (isJsonContentType(r.header("Content-Type"))) {
        try {
            r.json = Json::parse(text.toStdString());
            r.bodyKind = ApiResponse::BodyKind::Json;
            return r;
        } catch (const Json::exception&) {
            // A body that claims JSON but is not stays text.
        }
    }
    r.bodyKind = ApiResponse::BodyKind::Text;
    r.text = text;
    return r;
}

QCoro::Task<ApiResponse> HttpClient::fetch(ApiRequest request)
{
    // The interceptors and the transport are used again after every await below.
    const std::shared_ptr<HttpClient> keep = weak_from_this().lock();
    for (auto& i : m_interceptors)
        co_await i->onRequest(request);

    HeaderList headers = request.headers;
    QByteArray body;
    if (request.body) {
        body = QByteArray::fromStdString(request.body->dump());
    }
    bool hasContentType = false;
    for (const auto& h : headers)
        hasContentType |= h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    if (!hasContentType)
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    const QByteArray target = (request.endpoint.basePath + request.path).toUtf8();

    std::optional<ApiError> failure;
    RawResponse raw;
    try {
        raw = co_await m_transport->send(request.endpoint, request.method, target, headers, body, m_options);
    } catch (const ApiError& e) {
        failure = e;
    }
    if (failure) {
        for (auto& i : m_interceptors) {
            auto resolved = co_await i->onError(request, *failure);
            if (resolved)
                co_return std::move(*resolved);
        }
        throw *failure;
    }
    ApiResponse response;
    if (raw.body.size() >= kDecodeAsideBytes && !request.keepJsonBytes) {
        // A large page takes a noticeable while to decode: the till must not freeze meanwhile.
        QCoro::Task<ApiResponse> decoding
            = workAside<ApiResponse>([raw = std::move(raw), request] { return decode(raw, request); });
        response = co_await std::move(decoding);
    } else {
        response = decode(raw, request);
    }
    raw = RawResponse(); // the decoded form is what is kept from here on
    for (auto& i : m_interceptors)
        co_await i->onResponse(response);
    co_return response;
}

QString spellErrorFromResponse(const ApiResponse& response)
{
    // An "error" member that is not text is shown as its JSON, where Formats leaves it out.
    if (response.bodyKind == ApiResponse::BodyKind::Json && response.json.is_object()) {
        const auto it = response.json.find("error");
        if (it != response.json.end() && !it->is_null() && !it->is_string())
            return Formats::spellErrorFromBodyText(QString::fromStdString(it->dump()));
    }
    return Formats::spellErrorFromResponse(response);
}

} // namespace api

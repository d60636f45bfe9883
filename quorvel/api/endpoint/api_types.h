#pragma once
// What a server operation hands to the shared client, what comes back, and how a call fails.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace api {

using Json = nlohmann::ordered_json;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The three kinds of server a request can go to.
enum class ServerKind { Api = 1, Sale = 2, BackOffice = 3 };

// Where a server kind lives: the request URL is scheme://host:port + basePath + path.
struct ServerEndpoint {
    QString scheme = QStringLiteral("https");
    QString host;
    int port = 443;
    QString basePath; // "" or "/apis"

    QString origin() const;  // "https://host:port"
    QString baseUrl() const; // origin() + basePath
    bool isTls() const { return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }
    bool operator==(const ServerEndpoint&) const = default;
};

// A query value as it is folded into the path: absent values are written as null.
struct QueryValue {
    enum class Kind { Null, Int, Bool, Text, Real };
    Kind kind = Kind::Null;
    qint64 i = 0;
    bool b = false;
    QString text;
    double real = 0;

    QueryValue() = default;
    QueryValue(std::nullptr_t) {}
    QueryValue(int v) : kind(Kind::Int), i(v) {}
    QueryValue(long v) : kind(Kind::Int), i(v) {}
    QueryValue(long long v) : kind(Kind::Int), i(v) {}
    QueryValue(bool v) : kind(Kind::Bool), b(v) {}
    QueryValue(const QString& v) : kind(Kind::Text), text(v) {}
    QueryValue(const char* v) : kind(Kind::Text), text(QString::fromUtf8(v)) {}
    QueryValue(double v) : kind(Kind::Real), real(v) {}
    template <class T> QueryValue(const std::optional<T>& v)
    {
        if (v)
            *this = QueryValue(*v);
    }

    // The text written into the query: digits, true/false, the text itself, null; a real number
    // always keeps at least one digit after the point (15000 → 15000.0).
    QString toText() const;
};
using QueryParameters = std::vector<std::pair<QString, QueryValue>>;

// The values a request names its session by: "Authorization", "X-Quorvel-Outlet-Id",
// "X-Quorvel-User-Id" and "X-Quorvel-Mobile-Id". An absent value sends no header.
struct SessionHeaders {
    std::optional<QString> token;
    std::optional<qint64> outletId;
    std::optional<QString> userEmail;
    std::optional<qint64> deviceId;
};

struct ApiRequest {
    QByteArray method = "GET";
    QString path;             // relative to the base address; may carry a folded query
    QueryParameters query;    // folded into the path by the encoding interceptor
    std::optional<Json> body; // JSON object sent as the body
    HeaderList headers;       // request headers, in the order set
    int serverIndex = 0;      // 0: absent (the API server)
    ServerEndpoint endpoint;  // set by the failover interceptor
    int attempt = 0;          // 0 for the caller's request, 1.. for failover re-sends
    // A 401/403 answer ends the session; not for a call whose refusal is someone else's
    // (the supervisor's void authorisation).
    bool authFailureSignsOut = true;
    // An error status shows the server's text in the error overlay. Off for a call whose failure
    // its caller deals with itself; unlike "X-Disable-Error-Message", it never reaches the server.
    bool showsErrorMessage = true;
    // The session the request speaks for when it is not the stored one: a session the server
    // opened that this device then refused to keep. Its headers replace the stored session's
    // (the token is a secret, like the stored one).
    std::optional<SessionHeaders> session;
    // A 200 JSON answer is handed over as its bytes (BodyKind::JsonBytes), unparsed, for a reader
    // that goes through it element by element: the large versioned pages.
    bool keepJsonBytes = false;

    std::optional<QByteArray> header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value); // replaces, keeps the place
    void removeHeader(const QByteArray& name);
    // showsErrorMessage is off, or "X-Disable-Error-Message" is true.
    bool errorMessageDisabled() const;
    QString url() const; // endpoint.baseUrl() + path (for logs and records)
};

// The decoded answer: status, headers and the body as JSON, text, JSON still as its bytes (for a
// request with keepJsonBytes), or nothing.
struct ApiResponse {
    enum class BodyKind { None, Text, Json, JsonBytes };

    int statusCode = 0;
    QString statusMessage;
    HeaderList headers;
    BodyKind bodyKind = BodyKind::None;
    QString text;         // the body when bodyKind is Text
    Json json;            // the body when bodyKind is Json
    QByteArray jsonBytes; // the body when bodyKind is JsonBytes
    ApiRequest request;   // the request that produced it

    std::optional<QByteArray> header(const QByteArray& name) const; // case-insensitive
    bool hasBody() const { return bodyKind != BodyKind::None; }
    bool isOk() const { return statusCode == 200; }
    // The body as text: the text itself, or compact JSON, or "" without a body.
    QString bodyText() const;
};

// A call that got no answer.
class ApiError : public std::runtime_error {
public:
    enum class Kind {
        ConnectionTimeout, // no connection within the connect time-out
        SendTimeout,
        ReceiveTimeout,  // connected and sent, no (complete) answer in time
        ConnectionError, // refused, or the host name did not resolve
        BadCertificate,
        Cancel,
        Unknown, // anything else; socketError tells a broken connection
    };

    ApiError(Kind kind, QString message, bool reachedServer, bool socketError = false);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // False when the request can not have reached the server (refused, connect time-out, name
    // lookup, certificate refused); true when its bytes may have been read there.
    bool mayHaveReachedServer() const { return m_reached; }
    bool isSocketError() const { return m_socket; }

private:
    Kind m_kind;
    QString m_message;
    bool m_reached;
    bool m_socket;
};

QString kindName(ApiError::Kind kind);

} // namespace api

#pragma once
// A small HTTP/1.1 client: one connection per request ("Connection: close"), TLS through
// QSslSocket with the platform's standard certificate checks. It knows which phase a failure hit,
// so failover can tell a request that never reached the server from one that may have.

#include "quorvel/api/endpoint/api_types.h"

#include <QObject>
#include <QSslConfiguration>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <memory>

class QSslSocket;

namespace api {

class ResponseParser;

// True for a host on loopback (127.0.0.0/8, ::1, "localhost"): the only hosts plain http may reach.
bool isLoopbackHost(const QString& host);
// The first byte of a header name or value that must not go on the wire (CR, LF, other control
// characters; a value may hold tabs), or -1.
qsizetype forbiddenHeaderByte(QByteArrayView text, bool isName);

struct TransportOptions {
    std::chrono::milliseconds connectTimeout{60000}; // name lookup, TCP connect and TLS handshake
    std::chrono::milliseconds receiveTimeout{60000}; // silence while waiting for the answer
    std::chrono::milliseconds sendTimeout{60000};    // no progress while the request is being sent
    // The whole exchange, however the server trickles: a peer that sends one byte now and then
    // would otherwise keep the request (and its caller) alive for ever.
    std::chrono::milliseconds totalTimeout{600000};
    // Largest answer body taken; a larger one fails instead of filling the memory.
    qint64 maxResponseBytes = 32 * 1024 * 1024;
};

struct RawResponse {
    int statusCode = 0;
    QString reasonPhrase;
    HeaderList headers;
    QByteArray body;
};

// The connection maker of the client. BaseHttpOverrides decides which one the client gets.
class HttpTransport {
public:
    explicit HttpTransport(QSslConfiguration ssl = QSslConfiguration::defaultConfiguration());
    virtual ~HttpTransport() = default;

    // Sends one request; fails with ApiError when no complete answer arrives.
    virtual QCoro::Task<RawResponse> send(ServerEndpoint endpoint, QByteArray method, QByteArray target,
                                          HeaderList headers, QByteArray body, TransportOptions options);

    const QSslConfiguration& sslConfiguration() const { return m_ssl; }

private:
    QSslConfiguration m_ssl;
};

namespace detail {

// One request on one socket; emits finished() exactly once.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    enum class Phase { Connecting, Sending, Receiving, Done };
    // Most answer bytes handled in one turn of the event loop.
    static constexpr qint64 kReadPieceBytes = 64 * 1024;

    HttpExchange(const ServerEndpoint& endpoint, QByteArray requestBytes, TransportOptions options,
                 const QSslConfiguration& ssl);
    ~HttpExchange() override;
    void start();
    bool isDone() const { return m_phase == Phase::Done; }
    const std::optional<ApiError>& error() const { return m_error; }
    const RawResponse& response() const { return m_response; }
    RawResponse takeResponse() { return std::move(m_response); }

signals:
    void finished();

private:
    void onConnected();
    void onBytesWritten(qint64 n);
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    void onTimeout();
    void onParsed();
    void fail(ApiError::Kind kind, const QString& message, bool socketError = false);
    void succeed();

    ServerEndpoint m_endpoint;
    QByteArray m_request;
    TransportOptions m_options;
    QSslSocket* m_socket = nullptr;
    QTimer m_timer;
    QTimer m_deadline;
    Phase m_phase = Phase::Connecting;
    qint64 m_written = 0;
    std::unique_ptr<ResponseParser> m_parser;
    std::optional<ApiError> m_error;
    RawResponse m_response;
};

} // namespace detail
} // namespace api

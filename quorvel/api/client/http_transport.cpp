/*
 * Turns a call into HTTP/1.1 request bytes and runs one HttpExchange per request, then hands back
 * its answer or throws its error. `send` first refuses plain http to any host that is not
 * loopback, and refuses header or path bytes that could break the request apart. The exchange
 * moves through Connecting, Sending and Receiving, each phase guarded by `m_timer` with that
 * phase's own timeout, and `m_deadline` bounds the whole exchange. Arriving bytes go to the
 * ResponseParser. `fail` or `succeed` ends the exchange once and emits `finished`, which `send`
 * awaits.
 */
#include "quorvel/api/client/http_transport.h"

#include "quorvel/api/client/response_parser.h"

#include "platform/bloc/signal_await.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>

namespace api {

HttpTransport::HttpTransport(QSslConfiguration ssl) : m_ssl(std::move(ssl)) {}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// DEL and every byte below 0x20 are refused, except a tab inside a value. A name also refuses ':'
// and space, which would end it early: the name "X-A:b" returns 3.
qsizetype forbiddenHeaderByte(QByteArrayView text, bool isName)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = uchar(text[i]);
        if (c == 0x7f || (c < 0x20 && (isName || c != '\t')))
            return i;
        if (isName && (c == ':' || c == ' '))
            return i;
    }
    return -1;
}

QCoro::Task<RawResponse> HttpTransport::send(ServerEndpoint endpoint, QByteArray method, QByteArray target,
                                             HeaderList headers, QByteArray body, TransportOptions options)
{
    // Nothing from a setting or a stored value may change what the request says: a CR or LF in a
    // header would start a header (or a request) of its own.
    if (!endpoint.isTls() && !isLoopbackHost(endpoint.host))
        throw ApiError(
            ApiError::Kind::Unknown,
            QStringLiteral("plain http is only allowed to this computer (loopback); %1 needs https").arg(endpoint.host),
            false);
    for (const auto& h : headers) {
        if (h.first.isEmpty() || forbiddenHeaderByte(h.first, true) >= 0 || forbiddenHeaderByte(h.second, false) >= 0)
            throw ApiError(ApiError::Kind::Unknown,
                           QStringLiteral("the request header %1 holds a control character; not sent")
                               .arg(QString::fromLatin1(h.first.left(64))),
                           false);
    }
    for (char c : target) {
        if (uchar(c) <= 0x20 || uchar(c) == 0x7f)
            throw ApiError(ApiError::Kind::Unknown,
                           QStringLiteral("the request path holds a space or control character; not sent"), false);
    }
    // The target was checked above to hold no space, so the request line splits into exactly three
    // parts.
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\n";
    QByteArray hostHeader = endpoint.host.toUtf8();
    // An IPv6 literal is bracketed, and the port is added only when it is not the scheme's
    // default: host "::1" with port 8080 gives "[::1]:8080".
    if (endpoint.host.contains(QLatin1Char(':')))
        hostHeader = '[' + hostHeader + ']';
    const bool defaultPort = (endpoint.isTls() && endpoint.port == 443) || (!endpoint.isTls() && endpoint.port == 80);
    if (!defaultPort)
        hostHeader += ':' + QByteArray::number(endpoint.port);
    bytes += "Host: " + hostHeader + "\r\n";
    for (const auto& h : headers)
        bytes += h.first + ": " + h.second + "\r\n";
    // A length is sent for any body, and as 0 for an empty POST, PUT or PATCH.
    if (!body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // One request per connection, so an answer without a length may end at the close;
    // onDisconnected completes it there.
    bytes += "Connection: close\r\n\r\n";
    bytes += body;

    auto exchange = std::make_unique<detail::HttpExchange>(endpoint, bytes, options, m_ssl);
    exchange->start();
    // The await happens only while the exchange is not done, because a `finished` emitted before
    // the await would never be seen.
    if (!exchange->isDone())
        co_await bloc::nextSignal(exchange.get(), &detail::HttpExchange::finished);
    // The exchange is destroyed when `send` ends, and its destructor aborts the socket if it is
    // still there.
    if (exchange->error())
        throw *exchange->error();
    co_return exchange->takeResponse();
}

namespace detail {

HttpExchange::HttpExchange(const ServerEndpoint& endpoint, QByteArray requestBytes, TransportOptions options,
                           const QSslConfiguration& ssl)
    : m_endpoint(endpoint), m_request(std::move(requestBytes)), m_options(options),
      m_parser(std::make_unique<ResponseParser>(options.maxResponseBytes))
{
    // The socket is a child of the exchange, so it goes away with the exchange.
    m_socket = new QSslSocket(this);
    // A large answer is taken a bounded piece per turn of the event loop: unbounded, one turn
    // copies whatever the kernel holds (megabytes, each page new memory) while the screen waits.
    m_socket->setReadBufferSize(kReadPieceBytes);
    m_socket->setSslConfiguration(ssl);
    // With peer verification on, any certificate problem reaches the sslErrors handler below and
    // fails as BadCertificate.
    m_socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpExchange::onTimeout);
    m_deadline.setSingleShot(true);
    // When the total time runs out, the phase picks the error kind: an answer still trickling in
    // while Receiving becomes ReceiveTimeout.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        const QString text = QStringLiteral("no complete answer within %1 ms").arg(m_options.totalTimeout.count());
        switch (m_phase) {
        case Phase::Connecting:
            fail(ApiError::Kind::ConnectionTimeout, text);
            break;
        case Phase::Sending:
            fail(ApiError::Kind::SendTimeout, text);
            break;
        default:
            fail(ApiError::Kind::ReceiveTimeout, text);
            break;
        }
    });
    connect(m_socket, &QSslSocket::bytesWritten, this, &HttpExchange::onBytesWritten);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, [] {});
    connect(m_socket, &QSslSocket::readyRead, this, &HttpExchange::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpExchange::onDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &HttpExchange::onSocketError);
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        QStringList texts;
        for (const auto& e : errors)
            texts << e.errorString();
        fail(ApiError::Kind::BadCertificate, texts.join(QStringLiteral("; ")));
    });
    // Over TLS, sending waits for the finished handshake (`encrypted`) and not merely the TCP
    // connect.
    if (endpoint.isTls())
        connect(m_socket, &QSslSocket::encrypted, this, &HttpExchange::onConnected);
    else
        connect(m_socket, &QSslSocket::connected, this, &HttpExchange::onConnected);
}

HttpExchange::~HttpExchange()
{
    if (m_socket) {
        // Signals are cut before the abort so that the abort cannot call handlers of an exchange
        // that is being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void HttpExchange::start()
{
    m_timer.start(m_options.connectTimeout);
    m_deadline.start(m_options.totalTimeout);
    if (m_endpoint.isTls())
        m_socket->connectToHostEncrypted(m_endpoint.host, quint16(m_endpoint.port));
    else
        m_socket->connectToHost(m_endpoint.host, quint16(m_endpoint.port));
}

void HttpExchange::onConnected()
{
    // A second connect signal must not send the request twice.
    if (m_phase != Phase::Connecting)
        return;
    m_phase = Phase::Sending;
    m_timer.start(m_options.sendTimeout);
    m_socket->write(m_request);
}

void HttpExchange::onBytesWritten(qint64 n)
{
    if (m_phase != Phase::Sending)
        return;
    m_written += n;
    // Example: for a 1000-byte request written as 600 then 400 bytes, the first event restarts the
    // send timer and the second switches to Receiving and frees the bytes.
    if (m_written >= m_request.size()) {
        m_phase = Phase::Receiving;
        m_request.clear();
        m_timer.start(m_options.receiveTimeout);
    } else {
        m_timer.start(m_options.sendTimeout); // progress: the peer is reading
    }
}

void HttpExchange::onReadyRead()
{
    if (m_phase == Phase::Done)
        return;
    // Each arrival restarts the silence timer. Bytes that come while still Sending are parsed as
    // well.
    if (m_phase == Phase::Receiving)
        m_timer.start(m_options.receiveTimeout);
    // With the read buffer limited to kReadPieceBytes, readAll hands over at most one piece per
    // event.
    m_parser->feed(m_socket->readAll());
    onParsed();
}

void HttpExchange::onParsed()
{
    switch (m_parser->state()) {
    case ResponseParser::State::Complete:
        m_response = m_parser->takeResponse();
        succeed();
        break;
    case ResponseParser::State::Failed:
        fail(ApiError::Kind::Unknown, m_parser->error());
        break;
    case ResponseParser::State::NeedMore:
        break;
    }
}

void HttpExchange::onDisconnected()
{
    if (m_phase == Phase::Done)
        return;
    // A close before the connection was made fails with the request marked as not having reached
    // the server.
    if (m_phase == Phase::Connecting) {
        fail(ApiError::Kind::Unknown, QStringLiteral("the connection closed before the answer was complete"), true);
        return;
    }
    // The remaining bytes are fed first, then `finish` lets a read-to-close answer complete. Only
    // a truncated answer is reported with the socket flag set; other parse failures go through
    // onParsed.
    m_parser->feed(m_socket->readAll());
    if (m_parser->state() == ResponseParser::State::NeedMore)
        m_parser->finish();
    if (m_parser->state() == ResponseParser::State::Failed && m_parser->truncated())
        fail(ApiError::Kind::Unknown, m_parser->error(), true);
    else
        onParsed();
}

void HttpExchange::onSocketError()
{
    if (m_phase == Phase::Done)
        return;
    const auto err = m_socket->error();
    switch (err) {
    case QAbstractSocket::RemoteHostClosedError:
        // The closing is handled by onDisconnected, where a read-to-close answer ends normally.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            onDisconnected();
        return;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ConnectionRefusedError:
        fail(ApiError::Kind::ConnectionError, m_socket->errorString(), true);
        return;
    case QAbstractSocket::SocketTimeoutError:
        // A socket timeout after connecting falls through to the Unknown failure below.
        if (m_phase == Phase::Connecting) {
            fail(ApiError::Kind::ConnectionTimeout, m_socket->errorString(), true);
            return;
        }
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInvalidUserDataError:
        fail(ApiError::Kind::BadCertificate, m_socket->errorString());
        return;
    default:
        break;
    }
    fail(ApiError::Kind::Unknown, m_socket->errorString(), true);
}

void HttpExchange::onTimeout()
{
    // Each kind reports the timeout of the phase that was waiting.
    if (m_phase == Phase::Connecting)
        fail(ApiError::Kind::ConnectionTimeout,
             QStringLiteral("no connection within %1 ms").arg(m_options.connectTimeout.count()));
    else if (m_phase == Phase::Sending)
        fail(ApiError::Kind::SendTimeout,
             QStringLiteral("the request was not taken within %1 ms").arg(m_options.sendTimeout.count()));
    else
        fail(ApiError::Kind::ReceiveTimeout,
             QStringLiteral("no answer within %1 ms").arg(m_options.receiveTimeout.count()));
}

void HttpExchange::fail(ApiError::Kind kind, const QString& message, bool socketError)
{
    if (m_phase == Phase::Done)
        return;
    // The failure is marked as reached once past Connecting, meaning the request may have arrived
    // at the server.
    const bool reached = m_phase != Phase::Connecting;
    m_error.emplace(kind, message, reached, socketError);
    // Done is set before the signals are cut and the socket is aborted, so any handler entered
    // again returns at its guard and `finished` is emitted only once.
    m_phase = Phase::Done;
    m_timer.stop();
    m_deadline.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished();
}

// This mirrors `fail` without setting an error, so `send` returns the parsed response.
void HttpExchange::succeed()
{
    if (m_phase == Phase::Done)
        return;
    m_phase = Phase::Done;
    m_timer.stop();
    m_deadline.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished();
}

} // namespace detail
} // namespace api

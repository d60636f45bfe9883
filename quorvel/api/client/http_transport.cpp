#include "quorvel/api/client/http_transport.h"

#include <QPointer>
#include <QSslSocket>

#include <QCoroSignal>

namespace api {

HttpTransport::HttpTransport(QSslConfiguration ssl) : m_ssl(std::move(ssl)) {}

QCoro::Task<RawResponse> HttpTransport::send(ServerEndpoint endpoint, QByteArray method, QByteArray target,
                                             HeaderList headers, QByteArray body, TransportOptions options)
{
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\n";
    QByteArray hostHeader = endpoint.host.toUtf8();
    if (endpoint.host.contains(QLatin1Char(':')))
        hostHeader = '[' + hostHeader + ']';
    const bool defaultPort = (endpoint.isTls() && endpoint.port == 443) || (!endpoint.isTls() && endpoint.port == 80);
    if (!defaultPort)
        hostHeader += ':' + QByteArray::number(endpoint.port);
    bytes += "Host: " + hostHeader + "\r\n";
    for (const auto& h : headers)
        bytes += h.first + ": " + h.second + "\r\n";
    if (!body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    bytes += body;

    auto exchange = std::make_unique<detail::HttpExchange>(endpoint, bytes, options, m_ssl);
    exchange->start();
    if (!exchange->isDone())
        co_await qCoro(exchange.get(), &detail::HttpExchange::finished);
    if (exchange->error())
        throw *exchange->error();
    co_return exchange->response();
}

namespace detail {

HttpExchange::HttpExchange(const ServerEndpoint& endpoint, QByteArray requestBytes, TransportOptions options,
                           const QSslConfiguration& ssl)
    : m_endpoint(endpoint), m_request(std::move(requestBytes)), m_options(options)
{
    m_socket = new QSslSocket(this);
    m_socket->setSslConfiguration(ssl);
    m_socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpExchange::onTimeout);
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
    if (endpoint.isTls())
        connect(m_socket, &QSslSocket::encrypted, this, &HttpExchange::onConnected);
    else
        connect(m_socket, &QSslSocket::connected, this, &HttpExchange::onConnected);
}

HttpExchange::~HttpExchange()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void HttpExchange::start()
{
    m_timer.start(m_options.connectTimeout);
    if (m_endpoint.isTls())
        m_socket->connectToHostEncrypted(m_endpoint.host, quint16(m_endpoint.port));
    else
        m_socket->connectToHost(m_endpoint.host, quint16(m_endpoint.port));
}

void HttpExchange::onConnected()
{
    if (m_phase != Phase::Connecting)
        return;
    m_timer.stop();
    m_phase = Phase::Sending;
    m_socket->write(m_request);
}

void HttpExchange::onBytesWritten(qint64 n)
{
    if (m_phase != Phase::Sending)
        return;
    m_written += n;
    if (m_written >= m_request.size()) {
        m_phase = Phase::Receiving;
        m_timer.start(m_options.receiveTimeout);
    }
}

void HttpExchange::onReadyRead()
{
    if (m_phase == Phase::Done)
        return;
    m_buffer += m_socket->readAll();
    if (m_phase == Phase::Receiving)
        m_timer.start(m_options.receiveTimeout);
    if (parse(false))
        succeed();
}

void HttpExchange::onDisconnected()
{
    if (m_phase == Phase::Done)
        return;
    m_buffer += m_socket->readAll();
    if (m_phase != Phase::Connecting && parse(true))
        succeed();
    else
        fail(ApiError::Kind::Unknown, QStringLiteral("the connection closed before the answer was complete"), true);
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
    if (m_phase == Phase::Connecting)
        fail(ApiError::Kind::ConnectionTimeout,
             QStringLiteral("no connection within %1 ms").arg(m_options.connectTimeout.count()));
    else
        fail(ApiError::Kind::ReceiveTimeout,
             QStringLiteral("no answer within %1 ms").arg(m_options.receiveTimeout.count()));
}

static bool takeLine(QByteArray& buf, qsizetype& pos, QByteArray& line)
{
    const auto end = buf.indexOf("\r\n", pos);
    if (end < 0)
        return false;
    line = buf.mid(pos, end - pos);
    pos = end + 2;
    return true;
}

bool HttpExchange::parse(bool atEof)
{
    if (!m_headersDone) {
        const auto end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QByteArray head = m_buffer.left(end);
        m_buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QByteArray statusLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = statusLine.split(' ');
        if (parts.size() < 2 || !parts[0].startsWith("HTTP/")) {
            fail(ApiError::Kind::Unknown, QStringLiteral("malformed status line"));
            return false;
        }
        m_response.statusCode = parts[1].toInt();
        m_response.reasonPhrase = QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2)).trimmed();
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const auto colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            m_response.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                m_contentLength = value.toLongLong();
            else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 && value.toLower().contains("chunked"))
                m_chunked = true;
        }
        m_headersDone = true;
        if (m_response.statusCode == 204 || m_response.statusCode == 304)
            m_contentLength = 0;
    }
    if (m_chunked) {
        // Decode what is complete; keep the rest for the next read.
        qsizetype pos = 0;
        QByteArray decoded;
        QByteArray line;
        while (true) {
            const qsizetype start = pos;
            if (!takeLine(m_buffer, pos, line))
                return false;
            bool ok = false;
            const qint64 size = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok) {
                fail(ApiError::Kind::Unknown, QStringLiteral("malformed chunk"));
                return false;
            }
            if (size == 0) {
                m_response.body += decoded;
                return true; // trailers are ignored
            }
            if (m_buffer.size() - pos < size + 2) {
                pos = start;
                m_response.body += decoded;
                m_buffer.remove(0, pos);
                return false;
            }
            decoded += m_buffer.mid(pos, size);
            pos += size + 2;
            m_response.body += decoded;
            decoded.clear();
            m_buffer.remove(0, pos);
            pos = 0;
        }
    }
    if (m_contentLength >= 0) {
        if (m_buffer.size() >= m_contentLength) {
            m_response.body = m_buffer.left(m_contentLength);
            return true;
        }
        return false;
    }
    if (atEof) {
        m_response.body = m_buffer;
        return true;
    }
    return false;
}

void HttpExchange::fail(ApiError::Kind kind, const QString& message, bool socketError)
{
    if (m_phase == Phase::Done)
        return;
    const bool reached = m_phase != Phase::Connecting;
    m_error.emplace(kind, message, reached, socketError);
    m_phase = Phase::Done;
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished();
}

void HttpExchange::succeed()
{
    if (m_phase == Phase::Done)
        return;
    m_phase = Phase::Done;
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished();
}

} // namespace detail
} // namespace api

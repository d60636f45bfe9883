#include "tests/support/fake_server/fake_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>

#ifndef FAKE_SERVER_CERT_DIR
#error "FAKE_SERVER_CERT_DIR must name the folder of the test certificate"
#endif

namespace fakeserver {

// Header names compare case-insensitively and the first match wins, so a repeated header yields
// only its first value.
static std::optional<QByteArray> findHeader(const Headers& headers, const QByteArray& name)
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return std::nullopt;
}

std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

std::optional<QString> RecordedRequest::queryValue(const QString& key) const
{
    // Keys compare exactly and case-sensitively, and the first pair wins; a key sent without "="
    // is stored with an empty value.
    for (const auto& q : query)
        if (q.first == key)
            return q.second;
    return std::nullopt;
}

Json RecordedRequest::json() const
{
    // An empty body and a body that fails to parse both give a null Json, so callers cannot tell
    // them apart.
    try {
        return body.isEmpty() ? Json() : Json::parse(body.toStdString());
    } catch (const Json::exception&) {
        return Json();
    }
}

FakeResponse FakeResponse::json(const Json& body, int status)
{
    FakeResponse r;
    r.status = status;
    // dump() with no indent gives compact JSON; contentType keeps its default "application/json".
    r.body = QByteArray::fromStdString(body.dump());
    return r;
}

FakeResponse FakeResponse::text(const QByteArray& body, int status, QByteArray contentType)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.contentType = std::move(contentType);
    return r;
}

FakeServer::Behavior FakeServer::Behavior::status(int code, const QByteArray& body, Headers headers)
{
    Behavior b;
    b.kind = Kind::Status;
    b.response.status = code;
    b.response.body = body;
    b.response.headers = std::move(headers);
    // Empty input is not accepted as JSON, so an empty body first falls to "text/plain" and is
    // then set back to JSON below.
    if (Json::accept(body.toStdString()))
        b.response.contentType = "application/json";
    else
        b.response.contentType = body.trimmed().startsWith('<') ? "text/html" : "text/plain";
    if (body.isEmpty())
        b.response.contentType = "application/json";
    return b;
}

// Codes not listed get the word "Status", so 418 goes out as "HTTP/1.1 418 Status" unless
// FakeResponse::reason is set.
static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// One accepted connection: reads one request, hands it to the server, writes the answer.
class FakeServer::Connection : public QObject {
public:
    // The socket is parented to the Connection so both go together, and the Connection deletes
    // itself when the peer disconnects.
    Connection(FakeServer* server, QSslSocket* socket, QString role)
        : m_server(server), m_socket(socket), m_role(std::move(role))
    {
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, &Connection::onRead);
        connect(socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
        // An error while the socket is still connected leaves the Connection alive; only errors
        // that leave it unconnected tear it down.
        connect(socket, &QSslSocket::errorOccurred, this, [this] {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                deleteLater();
        });
    }

    void respond(const FakeResponse& r)
    {
        // For example, status 404 with an empty reason gives the status line "HTTP/1.1 404 Not
        // Found".
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' '
            + (r.reason.isEmpty() ? reasonPhrase(r.status) : r.reason) + "\r\n";
        bool hasType = false;
        for (const auto& h : r.headers) {
            out += h.first + ": " + h.second + "\r\n";
            // An explicit Content-Type header suppresses the one built from contentType, so the
            // type is never sent twice.
            hasType |= h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        }
        if (!hasType && !r.contentType.isEmpty())
            out += "Content-Type: " + r.contentType + "; charset=utf-8\r\n";
        // Content-Length and "Connection: close" are always added, so each connection carries one
        // request and one answer.
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += r.body;
        m_socket->write(out);
        // disconnectFromHost waits for pending written data before closing, so the answer is still
        // delivered.
        m_socket->disconnectFromHost();
    }

    void closeWithoutAnswer() { m_socket->disconnectFromHost(); }

    void writeRaw(const QByteArray& bytes, bool closeAfter)
    {
        m_socket->write(bytes);
        if (closeAfter)
            m_socket->disconnectFromHost();
    }

    // With 3 bytes and 100 ms, bytes leave at 100, 200 and 300 ms and the close happens on the
    // fourth tick at 400 ms.
    void drip(const QByteArray& bytes, int intervalMs)
    {
        auto* timer = new QTimer(this);
        // The position lives in a shared_ptr because the lambda is copied into the connection and
        // must advance the same counter on each tick.
        auto pos = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, this, [this, timer, bytes, pos] {
            // If the client has already gone, the timer stops; it is a child of this Connection
            // and is deleted with it.
            if (m_socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            if (*pos >= bytes.size()) {
                timer->stop();
                m_socket->disconnectFromHost();
                return;
            }
            m_socket->write(bytes.mid((*pos)++, 1));
        });
        timer->start(intervalMs);
    }

    void resetConnection()
    {
        // Linger on with a zero time-out makes the kernel end the connection with a TCP RST
        // instead of an orderly FIN.
        const struct linger lg = {1, 0};
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        m_socket->abort();
        deleteLater();
    }

private:
    void onRead()
    {
        // After a request is handed on, any later bytes on the same connection are ignored.
        if (m_handled)
            return;
        // Bytes accumulate across reads; nothing is parsed until the blank line that ends the head
        // has arrived.
        m_buffer += m_socket->readAll();
        const auto end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // The head is parsed only once; later reads only wait for the body to complete.
        if (!m_headParsed) {
            const QList<QByteArray> lines = m_buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            m_request.role = m_role;
            m_request.method = first.value(0);
            m_request.target = QString::fromLatin1(first.value(1));
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const auto colon = line.indexOf(':');
                if (colon > 0)
                    m_request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            // A missing Content-Length counts as zero, so a request with no body is complete as
            // soon as its head is.
            m_contentLength = m_request.header("Content-Length").value_or("0").toLongLong();
            m_headParsed = true;
            // For "POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", end is 36, the body starts
            // at 40, and the request completes once the buffer holds 45 bytes.
            m_bodyStart = end + 4;
            const QString target = m_request.target.section(QLatin1Char('?'), 0, 0);
            // The key uses the decoded path without the query and must equal a setNeverReadBody
            // key exactly, since no "*" matching is done here.
            if (m_server
                && m_server->m_neverReadBody.contains(QString::fromLatin1(m_request.method) + QLatin1Char(' ')
                                                      + QUrl::fromPercentEncoding(target.toLatin1()))) {
                // Stop taking bytes: the socket's buffer stays full, so the kernel's fills too.
                m_handled = true;
                m_socket->setReadBufferSize(1);
                disconnect(m_socket, &QSslSocket::readyRead, this, &Connection::onRead);
                return;
            }
        }
        if (m_buffer.size() - m_bodyStart < m_contentLength)
            return;
        m_request.body = m_buffer.mid(m_bodyStart, m_contentLength);
        const qsizetype q = m_request.target.indexOf(QLatin1Char('?'));
        const QString rawPath = q < 0 ? m_request.target : m_request.target.left(q);
        m_request.rawQuery = q < 0 ? QString() : m_request.target.mid(q + 1);
        m_request.path = QUrl::fromPercentEncoding(rawPath.toLatin1());
        for (const QString& pair : m_request.rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            // "+" becomes a space before percent-decoding, so "q=a+b%21" gives the pair ("q", "a
            // b!").
            auto decode = [](QString s) {
                return QUrl::fromPercentEncoding(s.replace(QLatin1Char('+'), QLatin1Char(' ')).toLatin1());
            };
            m_request.query.append(
                {decode(eq < 0 ? pair : pair.left(eq)), decode(eq < 0 ? QString() : pair.mid(eq + 1))});
        }
        m_handled = true;
        if (m_server)
            m_server->handle(this, m_request);
    }

    QPointer<FakeServer> m_server;
    QSslSocket* m_socket;
    QString m_role;
    QByteArray m_buffer;
    bool m_headParsed = false;
    bool m_handled = false;
    qint64 m_contentLength = 0;
    qsizetype m_bodyStart = 0;
    RecordedRequest m_request;
};

class FakeServer::Listener : public QTcpServer {
public:
    // Only HTTPS listeners load the certificate and RSA key from FAKE_SERVER_CERT_DIR; VerifyNone
    // means clients are not asked for certificates.
    Listener(FakeServer* server, QString role, bool tls) : m_server(server), m_role(std::move(role)), m_tls(tls)
    {
        if (tls) {
            QFile certFile(QStringLiteral(FAKE_SERVER_CERT_DIR "/server.pem"));
            QFile keyFile(QStringLiteral(FAKE_SERVER_CERT_DIR "/server.key"));
            certFile.open(QIODevice::ReadOnly);
            keyFile.open(QIODevice::ReadOnly);
            m_ssl = QSslConfiguration::defaultConfiguration();
            m_ssl.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
            m_ssl.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
            m_ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        }
    }

    quint16 fixedPort = 0;

protected:
    // Overriding this hands each descriptor straight to a QSslSocket, so QTcpServer's own
    // pending-connection queue is never used.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        auto* connection = new Connection(m_server, socket, m_role);
        // Parenting to the FakeServer lets stop() find every live Connection among its children.
        connection->setParent(m_server);
        if (m_tls) {
            socket->setSslConfiguration(m_ssl);
            // The Connection is already wired to readyRead, so decrypted data is read as soon as
            // the handshake completes.
            socket->startServerEncryption();
        }
    }

private:
    FakeServer* m_server;
    QString m_role;
    bool m_tls;
    QSslConfiguration m_ssl;
};

FakeServer::FakeServer(QObject* parent) : QObject(parent) {}

FakeServer::~FakeServer()
{
    stop();
}

bool FakeServer::start(Scheme scheme, quint16 primaryPort, quint16 backupPort)
{
    // Stopping first lets start() be called again to restart with another scheme or other ports.
    stop();
    m_scheme = scheme;
    const bool tls = scheme == Scheme::Https;
    m_primary = std::make_unique<Listener>(this, QStringLiteral("primary"), tls);
    m_backup = std::make_unique<Listener>(this, QStringLiteral("backup"), tls);
    // If the primary fails, the backup is never opened; fixedPort stays 0 on both, so port()
    // reports 0.
    if (!m_primary->listen(QHostAddress(QStringLiteral("127.0.0.1")), primaryPort))
        return false;
    if (!m_backup->listen(QHostAddress(QStringLiteral("127.0.0.2")), backupPort))
        return false;
    // serverPort() gives the real port when 0 was asked for; it is kept so setDown() can reopen
    // the same port later.
    m_primary->fixedPort = m_primary->serverPort();
    m_backup->fixedPort = m_backup->serverPort();
    return true;
}

void FakeServer::stop()
{
    // The listeners are closed but kept, so port() and baseUrl() still report the last ports after
    // stop().
    if (m_primary)
        m_primary->close();
    if (m_backup)
        m_backup->close();
    // Stalled and open connections go with the server.
    for (QObject* child : children())
        if (auto* c = dynamic_cast<Connection*>(child))
            c->deleteLater();
}

QString FakeServer::host(Role role) const
{
    return role == Role::Primary ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.2");
}

quint16 FakeServer::port(Role role) const
{
    const auto& l = role == Role::Primary ? m_primary : m_backup;
    // Before start() no listener exists and the port is 0.
    return l ? l->fixedPort : 0;
}

QUrl FakeServer::baseUrl(Role role) const
{
    QUrl url;
    url.setScheme(m_scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host(role));
    url.setPort(port(role));
    return url;
}

void FakeServer::setDown(Role role, bool down)
{
    // A down listener refuses new connections, while connections it already accepted go on as
    // usual.
    auto& l = role == Role::Primary ? m_primary : m_backup;
    if (!l)
        return;
    if (down)
        l->close();
    else if (!l->isListening())
        l->listen(QHostAddress(host(role)), l->fixedPort);
}

void FakeServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    // A second route with the same method and path replaces the first.
    m_routes[QString::fromLatin1(method) + QLatin1Char(' ') + path] = std::move(handler);
}

void FakeServer::setBehavior(const QByteArray& method, const QString& path, Behavior behavior, int times,
                             std::optional<Role> role)
{
    // Behaviors for one key form a queue: handle uses the first one that fits the role and moves
    // to the next once its count runs out.
    auto& list = m_behaviors[QString::fromLatin1(method) + QLatin1Char(' ') + path];
    list.append(RouteBehavior{std::move(behavior), times, role});
}

void FakeServer::clearBehaviors()
{
    m_behaviors.clear();
}

void FakeServer::setNeverReadBody(const QByteArray& method, const QString& path, bool on)
{
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    // Removing before appending keeps each key in the list at most once.
    m_neverReadBody.removeAll(key);
    if (on)
        m_neverReadBody.append(key);
}

QList<RecordedRequest> FakeServer::requests(const QByteArray& method, const QString& path) const
{
    QList<RecordedRequest> out;
    // This compares the exact decoded path, so a "*" pattern does not select requests here.
    for (const auto& r : m_requests)
        if (r.method == method && r.path == path)
            out.append(r);
    return out;
}

bool FakeServer::waitForRequests(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The count covers every request received so far, including those from before the call; each
    // wait is capped at 20 ms so the time-out is checked.
    while (m_requests.size() < count && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return m_requests.size() >= count;
}

QSslCertificate FakeServer::testCaCertificate()
{
    QFile f(QStringLiteral(FAKE_SERVER_CERT_DIR "/test_ca.pem"));
    f.open(QIODevice::ReadOnly);
    return QSslCertificate(f.readAll(), QSsl::Pem);
}

void FakeServer::handle(Connection* connection, RecordedRequest request)
{
    // Every request is recorded and signalled before any behavior runs, so stalled, reset and
    // closed requests also appear in requests().
    m_requests.append(request);
    emit requestReceived(request);

    const Role role = request.role == QLatin1String("primary") ? Role::Primary : Role::Backup;
    auto matches = [&](const QString& key) {
        const qsizetype space = key.indexOf(QLatin1Char(' '));
        if (key.left(space).toLatin1() != request.method)
            return false;
        const QStringList pattern = key.mid(space + 1).split(QLatin1Char('/'));
        const QStringList path = request.path.split(QLatin1Char('/'));
        if (pattern.size() != path.size())
            return false;
        for (qsizetype i = 0; i < pattern.size(); ++i)
            if (pattern[i] != QLatin1String("*") && pattern[i] != path[i])
                return false;
        return true;
    };

    bool dropAnswer = false;
    // Each matching key is checked in map order, and within a key only the first behavior that
    // fits the role is used.
    for (auto& [k, list] : m_behaviors) {
        if (!matches(k))
            continue;
        for (int i = 0; i < list.size(); ++i) {
            RouteBehavior& rb = list[i];
            if (rb.role && *rb.role != role)
                continue;
            // The behavior is copied first because removeAt below would leave rb pointing at a
            // removed element.
            const Behavior b = rb.behavior;
            // A count of -1 is never decremented, so the behavior stays; with times 2, the second
            // request takes it from 1 to 0 and removes it.
            if (rb.remaining > 0 && --rb.remaining == 0)
                list.removeAt(i);
            switch (b.kind) {
            case Behavior::Kind::Normal:
                break;
            case Behavior::Kind::Status:
                connection->respond(b.response);
                return;
            case Behavior::Kind::Close:
                connection->closeWithoutAnswer();
                return;
            case Behavior::Kind::Stall:
                // Nothing is written and the socket stays open until the client gives up or stop()
                // deletes the Connection.
                return;
            case Behavior::Kind::Reset:
                connection->resetConnection();
                return;
            // The handler still runs further down, so its effects on the dataset happen even
            // though the client gets no answer.
            case Behavior::Kind::DropAnswer:
                dropAnswer = true;
                break;
            case Behavior::Kind::Raw:
                connection->writeRaw(b.bytes, b.closeAfter);
                return;
            case Behavior::Kind::Drip:
                connection->drip(b.bytes, b.intervalMs);
                return;
            }
            // Normal and DropAnswer fall through to here, ending the scan of this key so later
            // behaviors in its queue stay untouched.
            break;
        }
    }

    // An exact route wins over a pattern.
    auto route = m_routes.find(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    if (route == m_routes.end()) {
        // With no exact route, the first pattern in the map's sorted key order that matches is
        // used.
        for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
            if (matches(it->first)) {
                route = it;
                break;
            }
        }
    }
    if (route == m_routes.end()) {
        connection->respond(FakeResponse::text("<html><body>Not Found</body></html>", 404, "text/html"));
        return;
    }
    // The handler runs even when the answer will be dropped, so its effects on server state still
    // take place.
    const FakeResponse answer = route->second(request);
    if (dropAnswer)
        connection->closeWithoutAnswer();
    else
        connection->respond(answer);
}

} // namespace fakeserver

#include "tests/support/fake_printer/fake_printer.h"

#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

namespace testsupport {

struct FakePrinter::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray taken;
    qsizetype statusScanned = 0;
    bool done = false;
};

namespace {

QByteArray withoutStatusRequests(QByteArray job)
{
    static const QByteArray request("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9);
    if (job.endsWith(request))
        job.chop(request.size());
    return job;
}

} // namespace

FakePrinter::FakePrinter(const QHostAddress& bindAddress, quint16 port)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakePrinter::onNewConnection);
    if (!m_server.listen(bindAddress, port) && port == 0)
        qFatal("fake printer cannot listen on loopback");
}

FakePrinter::~FakePrinter()
{
    for (auto& c : m_open)
        if (c->socket)
            c->socket->abort();
}

quint16 FakePrinter::port() const
{
    return m_server.serverPort();
}

QString FakePrinter::address() const
{
    return QStringLiteral("%1:%2").arg(m_server.serverAddress().toString()).arg(port());
}

qint64 FakePrinter::bytesTaken() const
{
    qint64 n = 0;
    for (const auto& c : m_open)
        n += c->taken.size();
    return n;
}

void FakePrinter::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        auto conn = std::make_unique<Connection>();
        conn->socket = socket;
        Connection* c = conn.get();
        m_open.push_back(std::move(conn));
        if (m_stallAfter >= 0) {
            // Keep the receive window small so that a stalled printer pushes back quickly.
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            socket->setReadBufferSize(std::max<qint64>(1, m_stallAfter));
        }
        if (m_hangUpAfter >= 0) {
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            socket->setReadBufferSize(std::max<qint64>(1, m_hangUpAfter));
        }
        auto finishJob = [this, c] {
            if (!c->done) {
                c->done = true;
                m_jobs.append(withoutStatusRequests(c->taken));
            }
        };
        auto drain = [this, c, finishJob] {
            const qint64 limit = m_stallAfter >= 0 ? m_stallAfter : m_hangUpAfter;
            if (limit >= 0) {
                const qint64 room = limit - c->taken.size();
                if (room > 0)
                    c->taken += c->socket->read(room);
            } else {
                c->taken += c->socket->readAll();
            }
            if (m_status) {
                // Each DLE EOT n is answered as soon as it is read.
                for (qsizetype at = c->taken.indexOf("\x10\x04", std::max<qsizetype>(0, c->statusScanned - 2));
                     at >= 0 && at + 2 < c->taken.size(); at = c->taken.indexOf("\x10\x04", at + 3)) {
                    const int which = c->taken[at + 2] == 1 ? 0 : c->taken[at + 2] == 2 ? 1 : 2;
                    c->socket->write(QByteArray(1, char((*m_status)[which])));
                    c->socket->flush();
                    c->statusScanned = at + 3;
                }
            }
            if (m_hangUpAfter >= 0 && c->taken.size() >= m_hangUpAfter && c->socket->isOpen()) {
                finishJob();
                if (m_reset) {
                    const int fd = int(c->socket->socketDescriptor());
                    const linger hard{1, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    c->socket->abort();
                } else {
                    c->socket->close();
                }
            }
        };
        connect(socket, &QTcpSocket::readyRead, this, drain);
        connect(socket, &QTcpSocket::disconnected, this, [c, drain, finishJob] {
            if (c->socket->isOpen())
                drain();
            finishJob();
        });
    }
}

bool FakePrinter::waitForJobs(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_jobs.size() >= count; }, timeoutMs);
}

bool FakePrinter::waitForConnections(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_connections >= count; }, timeoutMs);
}

} // namespace testsupport

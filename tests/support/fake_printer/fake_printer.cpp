#include "tests/support/fake_printer/fake_printer.h"

#include <QTcpSocket>
#include <QTest>

namespace testsupport {

struct FakePrinter::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray taken;
    bool done = false;
};

FakePrinter::FakePrinter()
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakePrinter::onNewConnection);
    if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), 0))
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
    return QStringLiteral("127.0.0.1:%1").arg(port());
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
        auto drain = [this, c] {
            if (m_stallAfter >= 0) {
                const qint64 room = m_stallAfter - c->taken.size();
                if (room > 0)
                    c->taken += c->socket->read(room);
            } else {
                c->taken += c->socket->readAll();
            }
        };
        connect(socket, &QTcpSocket::readyRead, this, drain);
        connect(socket, &QTcpSocket::disconnected, this, [this, c, drain] {
            drain();
            if (!c->done) {
                c->done = true;
                m_jobs.append(c->taken);
            }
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

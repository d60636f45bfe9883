#pragma once
// A raw-printing network printer on 127.0.0.1 (random port), or on another loopback address and
// port when given. Every connection is one job; a job is complete when the client closes its
// side.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <array>
#include <memory>
#include <optional>

namespace testsupport {

class FakePrinter : public QObject {
public:
    // A chosen port may be taken already: then the printer does not listen (isListening()).
    explicit FakePrinter(const QHostAddress& bindAddress = QHostAddress(QHostAddress::LocalHost), quint16 port = 0);
    ~FakePrinter() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const;
    // "<bind address>:<port>", as typed into a printer's address.
    QString address() const;

    // The printer takes this many bytes of each job and then stops reading (paper jam, a
    // wedged firmware). A negative value reads everything (the default).
    void stallAfter(qint64 bytes) { m_stallAfter = bytes; }
    // The printer takes this many bytes of each job and then hangs up: an orderly close, or a
    // reset (connection dropped, unread bytes discarded) when `reset`.
    void hangUpAfter(qint64 bytes, bool reset = false)
    {
        m_hangUpAfter = bytes;
        m_reset = reset;
    }
    // Answers the ESC/POS real-time status requests (DLE EOT 1, 2, 4) with these bytes; without
    // it the requests go unanswered, as on a printer that does not know them.
    void answerStatus(quint8 printer, quint8 offlineCause, quint8 paperSensor)
    {
        m_status = {printer, offlineCause, paperSensor};
    }
    static constexpr quint8 kStatusReady = 0x12;

    int connections() const { return m_connections; }
    // Bytes of every finished job, in the order the jobs ended, without the status requests a
    // printer answers out of band and never prints.
    const QList<QByteArray>& jobs() const { return m_jobs; }
    // Bytes taken so far by every connection, finished or not.
    qint64 bytesTaken() const;

    // Runs the event loop until `count` jobs have finished or `timeoutMs` has passed.
    bool waitForJobs(int count, int timeoutMs = 5000);
    bool waitForConnections(int count, int timeoutMs = 5000);

private:
    struct Connection;
    void onNewConnection();

    QTcpServer m_server;
    qint64 m_stallAfter = -1;
    qint64 m_hangUpAfter = -1;
    bool m_reset = false;
    std::optional<std::array<quint8, 3>> m_status;
    int m_connections = 0;
    QList<QByteArray> m_jobs;
    std::vector<std::unique_ptr<Connection>> m_open;
};

} // namespace testsupport

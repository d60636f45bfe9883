#pragma once
// A raw-printing network printer on 127.0.0.1 (random port). Every connection is one job; a
// job is complete when the client closes its side.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <memory>

namespace testsupport {

class FakePrinter : public QObject {
public:
    FakePrinter();
    ~FakePrinter() override;

    quint16 port() const;
    // "127.0.0.1:<port>", as typed into a printer's address.
    QString address() const;

    // The printer takes this many bytes of each job and then stops reading (paper jam, a
    // wedged firmware). A negative value reads everything (the default).
    void stallAfter(qint64 bytes) { m_stallAfter = bytes; }

    int connections() const { return m_connections; }
    // Bytes of every finished job, in the order the jobs ended.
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
    int m_connections = 0;
    QList<QByteArray> m_jobs;
    std::vector<std::unique_ptr<Connection>> m_open;
};

} // namespace testsupport

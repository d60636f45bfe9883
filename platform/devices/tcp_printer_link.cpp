#include "platform/devices/tcp_printer_link.h"

#include "platform/devices/completion.h"
#include "platform/devices/scoped_timer.h"

#include <QTcpSocket>

namespace devices {

namespace {

class TcpPrintJob : public QObject {
public:
    TcpPrintJob(QString host, quint16 port, QByteArray bytes, TcpPrintOptions options, bloc::Clock& clock)
        : m_host(std::move(host)), m_port(port), m_bytes(std::move(bytes)), m_options(options), m_clock(clock)
    {
        connect(&m_socket, &QTcpSocket::connected, this, &TcpPrintJob::onConnected);
        connect(&m_socket, &QTcpSocket::bytesWritten, this, &TcpPrintJob::onBytesWritten);
        connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpPrintJob::onError);
        connect(&m_socket, &QTcpSocket::disconnected, this, &TcpPrintJob::onDisconnected);
    }

    Completion<TcpPrintStatus> done;

    void start()
    {
        m_timer = after(m_options.connectTimeout, [this] { fail(TcpPrintStatus::ConnectFailed); });
        m_socket.connectToHost(m_host, m_port);
    }

private:
    void onConnected()
    {
        m_connected = true;
        if (m_bytes.isEmpty()) {
            close();
            return;
        }
        armStallTimer();
        m_socket.write(m_bytes);
    }

    void onBytesWritten(qint64)
    {
        if (m_socket.bytesToWrite() > 0) {
            armStallTimer();
            return;
        }
        close();
    }

    // Everything has reached the network: close from this side.
    void close()
    {
        m_flushed = true;
        m_timer = after(m_options.stallTimeout, [this] { fail(TcpPrintStatus::Sent); });
        m_socket.disconnectFromHost();
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            finish(TcpPrintStatus::Sent);
    }

    void onDisconnected()
    {
        if (m_flushed)
            finish(TcpPrintStatus::Sent);
        else
            fail(m_connected ? TcpPrintStatus::WriteFailed : TcpPrintStatus::ConnectFailed);
    }

    void onError(QAbstractSocket::SocketError)
    {
        // A printer may drop the line as soon as it has everything; that is not a failure.
        if (m_flushed) {
            finish(TcpPrintStatus::Sent);
            return;
        }
        fail(m_connected ? TcpPrintStatus::WriteFailed : TcpPrintStatus::ConnectFailed);
    }

    ScopedTimer after(std::chrono::milliseconds delay, std::function<void()> fire)
    {
        return ScopedTimer(m_clock.singleShot(delay.count(), std::move(fire)));
    }

    void armStallTimer()
    {
        m_timer = after(m_options.stallTimeout, [this] { fail(TcpPrintStatus::WriteTimedOut); });
    }

    void fail(TcpPrintStatus status)
    {
        if (done.isSet())
            return;
        // No more socket signals: the status decided here is the one reported.
        m_socket.disconnect(this);
        m_socket.abort();
        finish(status);
    }

    void finish(TcpPrintStatus status)
    {
        if (done.isSet())
            return;
        m_timer.reset();
        m_socket.disconnect(this);
        deleteLater();
        done.set(status);
    }

    QTcpSocket m_socket;
    QString m_host;
    quint16 m_port;
    QByteArray m_bytes;
    TcpPrintOptions m_options;
    bloc::Clock& m_clock;
    ScopedTimer m_timer;
    bool m_connected = false;
    bool m_flushed = false;
};

} // namespace

QCoro::Task<TcpPrintStatus> printOverTcp(QString host, quint16 port, QByteArray bytes, TcpPrintOptions options,
                                         bloc::Clock& clock)
{
    auto* job = new TcpPrintJob(host, port, bytes, options, clock);
    const Completion<TcpPrintStatus> done = job->done;
    job->start();
    co_return co_await done;
}

} // namespace devices

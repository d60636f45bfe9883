#include "platform/devices/tcp_printer_link.h"

#include "platform/devices/completion.h"
#include "platform/devices/scoped_timer.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cerrno>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace devices {

namespace {

// How often the bytes still unacknowledged by the printer are looked at while it drains the
// end of a job: a slow printer that keeps taking bytes is not timed out.
constexpr int kDrainPollMs = 200;
// One answer byte for each of the three requests.
constexpr qsizetype kStatusAnswers = 3;

// A status byte of a real-time status answer has bits 1 and 4 set and bits 0 and 7 clear.
bool isStatusByte(char b)
{
    return (quint8(b) & 0x93) == 0x12;
}

class TcpPrintJob : public QObject {
public:
    TcpPrintJob(QString host, quint16 port, QByteArray bytes, TcpPrintOptions options, bloc::Clock& clock)
        : m_host(std::move(host)), m_port(port), m_out(std::move(bytes)), m_options(options), m_clock(clock)
    {
        if (m_options.statusRequest)
            m_out += kEscPosStatusRequest;
        connect(&m_socket, &QTcpSocket::connected, this, &TcpPrintJob::onConnected);
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { fail(TcpPrintStatus::ConnectFailed); });
    }
    ~TcpPrintJob() override
    {
        m_reader.reset();
        m_writer.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    Completion<TcpPrintStatus> done;

    void start()
    {
        m_timer = after(m_options.connectTimeout, [this] { fail(TcpPrintStatus::ConnectFailed); });
        m_socket.connectToHost(m_host, m_port);
    }

private:
    // Qt has no half-close and tells a reset from an orderly close by neither signal nor error
    // code, so once connected the job drives a duplicate of the descriptor itself.
    void onConnected()
    {
        m_fd = ::dup(int(m_socket.socketDescriptor()));
        m_socket.disconnect(this);
        m_socket.abort();
        if (m_fd < 0) {
            fail(TcpPrintStatus::WriteFailed);
            return;
        }
        m_reader = std::make_unique<QSocketNotifier>(qintptr(m_fd), QSocketNotifier::Read);
        connect(m_reader.get(), &QSocketNotifier::activated, this, &TcpPrintJob::onReadable);
        m_writer = std::make_unique<QSocketNotifier>(qintptr(m_fd), QSocketNotifier::Write);
        connect(m_writer.get(), &QSocketNotifier::activated, this, &TcpPrintJob::onWritable);
        armStallTimer();
        onWritable();
    }

    void onWritable()
    {
        bool progressed = false;
        while (m_written < m_out.size()) {
            const ssize_t n = ::send(m_fd, m_out.constData() + m_written, size_t(m_out.size() - m_written),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                m_written += n;
                progressed = true;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                fail(TcpPrintStatus::WriteFailed);
                return;
            }
        }
        if (progressed)
            armStallTimer();
        if (m_written == m_out.size())
            endOfStream();
    }

    // Everything is with the network stack: close the sending half and wait for the printer to
    // read up to it and hang up.
    void endOfStream()
    {
        m_writer->setEnabled(false);
        m_draining = true;
        ::shutdown(m_fd, SHUT_WR);
        m_unacknowledged = unacknowledged();
        armStallTimer();
        pollDrain();
    }

    void pollDrain()
    {
        m_poll = after(std::chrono::milliseconds(kDrainPollMs), [this] {
            const qint64 left = unacknowledged();
            if (left < m_unacknowledged) {
                m_unacknowledged = left;
                armStallTimer();
            }
            pollDrain();
        });
    }

    void onReadable()
    {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                m_answers.append(buffer, n);
                continue;
            }
            if (n == 0) {
                onPeerClosed();
                return;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            // A reset: the printer dropped what it had not read.
            fail(TcpPrintStatus::WriteFailed);
            return;
        }
        // A printer that answers the whole status request without hanging up has read the job
        // up to it; this side then closes.
        if (m_draining && m_options.statusRequest && m_answers.size() >= kStatusAnswers && unacknowledged() == 0)
            finish(judge());
    }

    void onPeerClosed()
    {
        // An orderly close before the end of the stream, or with bytes the printer never
        // acknowledged, is a printer that gave up part-way.
        if (!m_draining || unacknowledged() > 0) {
            fail(TcpPrintStatus::WriteFailed);
            return;
        }
        finish(judge());
    }

    TcpPrintStatus judge() const
    {
        if (!m_options.statusRequest || m_answers.isEmpty())
            return TcpPrintStatus::Sent;
        // The answers come in the order asked: printer status, offline cause, paper sensor.
        const auto answer = [this](int i) -> int {
            return i < m_answers.size() && isStatusByte(m_answers[i]) ? quint8(m_answers[i]) : 0;
        };
        const bool offline = answer(0) & 0x08;
        const bool coverOpen = answer(1) & 0x04;
        const bool paperOut = (answer(1) & 0x20) || (answer(2) & 0x60) == 0x60;
        if (offline || coverOpen || paperOut) {
            qWarning().noquote() << "printer" << m_host << m_port << "is not ready:"
                                 << (coverOpen      ? "cover open"
                                         : paperOut ? "paper out"
                                                    : "offline");
            return TcpPrintStatus::PrinterNotReady;
        }
        return TcpPrintStatus::Sent;
    }

    qint64 unacknowledged() const
    {
        int queued = 0;
        if (m_fd < 0 || ::ioctl(m_fd, SIOCOUTQ, &queued) != 0)
            return 0;
        return queued;
    }

    ScopedTimer after(std::chrono::milliseconds delay, std::function<void()> fire)
    {
        return ScopedTimer(m_clock.singleShot(delay.count(), std::move(fire)));
    }

    void armStallTimer()
    {
        m_timer = after(m_options.stallTimeout, [this] { fail(TcpPrintStatus::WriteTimedOut); });
    }

    void fail(TcpPrintStatus status) { finish(status); }

    void finish(TcpPrintStatus status)
    {
        if (done.isSet())
            return;
        m_timer.reset();
        m_poll.reset();
        m_socket.disconnect(this);
        m_socket.abort();
        closeDescriptor();
        deleteLater();
        done.set(status);
    }

    // Called from the notifiers' own signals: they are switched off and deleted later.
    void closeDescriptor()
    {
        for (auto* notifier : {&m_reader, &m_writer})
            if (*notifier) {
                (*notifier)->setEnabled(false);
                notifier->release()->deleteLater();
            }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QTcpSocket m_socket;
    QString m_host;
    quint16 m_port;
    QByteArray m_out;
    TcpPrintOptions m_options;
    bloc::Clock& m_clock;
    ScopedTimer m_timer;
    ScopedTimer m_poll;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_reader;
    std::unique_ptr<QSocketNotifier> m_writer;
    qint64 m_written = 0;
    qint64 m_unacknowledged = 0;
    bool m_draining = false;
    QByteArray m_answers;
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

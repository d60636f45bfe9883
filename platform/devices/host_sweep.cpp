#include "platform/devices/host_sweep.h"

#include "platform/devices/scoped_timer.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <array>
#include <optional>

namespace devices {

namespace {

// The four numbers of a dotted IPv4 address written the usual way (no shorthand, no octal or
// hexadecimal forms, no leading or trailing spaces); none otherwise.
std::optional<std::array<int, 4>> dottedQuad(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        numbers[i] = part.toInt();
        if (numbers[i] > 255)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

QStringList sweepTargets(const QString& ipv4, HostRange range)
{
    const auto numbers = dottedQuad(ipv4);
    if (!numbers)
        return {};
    const QString prefix = QStringLiteral("%1.%2.%3.").arg((*numbers)[0]).arg((*numbers)[1]).arg((*numbers)[2]);
    const int first = std::max(range.first, 1);
    const int last = std::min(range.last, 254);
    QStringList targets;
    for (int n = first; n <= last; ++n)
        targets.append(prefix + QString::number(n));
    return targets;
}

struct HostSweep::Probe {
    QString host;
    QTcpSocket* socket = nullptr;
    ScopedTimer timeout;

    ~Probe()
    {
        // The socket may be the sender of the signal being handled: let it go on the event loop.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
};

HostSweep::HostSweep(QStringList hosts, quint16 port, SweepOptions options, bloc::Clock& clock, QObject* parent)
    : QObject(parent), m_hosts(std::move(hosts)), m_port(port), m_options(options), m_clock(clock)
{
    m_options.concurrency = std::max(m_options.concurrency, 1);
}

HostSweep::~HostSweep() = default;

void HostSweep::start()
{
    if (m_running)
        return;
    m_running = true;
    m_next = 0;
    launchNext();
}

void HostSweep::cancel()
{
    m_running = false;
    m_open.clear();
}

void HostSweep::launchNext()
{
    // An attempt may end inside connectToHost (an address the system rejects at once); the
    // loop below then goes on with the next host rather than starting one from within.
    if (m_launching)
        return;
    m_launching = true;
    QPointer<HostSweep> self(this);
    while (m_running && qsizetype(m_open.size()) < m_options.concurrency && m_next < m_hosts.size()) {
        auto probe = std::make_unique<Probe>();
        Probe* p = probe.get();
        p->host = m_hosts[m_next++];
        p->socket = new QTcpSocket;
        // A sweep of the local network never goes through a proxy.
        p->socket->setProxy(QNetworkProxy::NoProxy);
        connect(p->socket, &QTcpSocket::connected, this, [this, p] { settle(p, true); });
        connect(p->socket, &QTcpSocket::errorOccurred, this, [this, p] { settle(p, false); });
        p->timeout = ScopedTimer(m_clock.singleShot(m_options.connectTimeout.count(), [this, p] { settle(p, false); }));
        m_open.push_back(std::move(probe));
        p->socket->connectToHost(p->host, m_port);
        if (!self)
            return;
    }
    m_launching = false;
    if (m_running && m_open.empty() && m_next >= m_hosts.size()) {
        m_running = false;
        emit finished();
    }
}

void HostSweep::settle(Probe* probe, bool accepted)
{
    const auto it = std::find_if(m_open.begin(), m_open.end(), [probe](const auto& p) { return p.get() == probe; });
    if (it == m_open.end())
        return;
    const QString host = probe->host;
    m_open.erase(it);
    if (accepted) {
        QPointer<HostSweep> self(this);
        emit found(host);
        if (!self || !m_running)
            return;
    }
    launchNext();
}

} // namespace devices

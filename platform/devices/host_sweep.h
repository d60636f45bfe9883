#pragma once
// Looking for hosts of the local network that accept TCP connections on one port.
//
// sweepTargets() gives the neighbours of an interface address: the hosts that share its first
// three numbers, whatever the network mask (a wider network would mean tens of thousands of
// probes). The host numbers 0 and 255 (network and broadcast on a /24) are never probed.
//
// HostSweep then tries each of them once: at most `concurrency` connection attempts at a time,
// in the order given, each given up after the connect time-out. A host that accepts is reported
// as soon as it does (so the reports come in the order of the answers, not of the addresses)
// and its connection is closed at once without a byte sent; refusals and time-outs are silent.

#include "platform/bloc/clock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace devices {

// The last numbers probed; clamped to 1..254.
struct HostRange {
    int first = 1;
    int last = 254;
};

// The addresses prefix.first … prefix.last around a dotted IPv4 address, in ascending order;
// none when the text is not an IPv4 address.
QStringList sweepTargets(const QString& ipv4, HostRange range = {});

struct SweepOptions {
    std::chrono::milliseconds connectTimeout{300};
    // Connection attempts open at the same time: enough that a whole /24 takes about four
    // time-outs, few enough to stay clear of the system's limits on half-open connections.
    int concurrency = 64;
};

class HostSweep : public QObject {
    Q_OBJECT

public:
    HostSweep(QStringList hosts, quint16 port, SweepOptions options = {}, bloc::Clock& clock = bloc::Clock::instance(),
              QObject* parent = nullptr);
    ~HostSweep() override;

    // Starts the attempts; with no hosts the sweep finishes at once (finished() is emitted from
    // here).
    void start();
    // Gives up every attempt still open; nothing is reported afterwards.
    void cancel();
    bool isRunning() const { return m_running; }
    // Connection attempts open now: never more than the concurrency.
    qsizetype openAttempts() const { return qsizetype(m_open.size()); }

    const QStringList& hosts() const { return m_hosts; }

signals:
    void found(const QString& host);
    // Every attempt has ended (not emitted after cancel()).
    void finished();

private:
    struct Probe;
    void launchNext();
    // Ends one attempt, reporting its host when it accepted, and starts the next.
    void settle(Probe* probe, bool accepted);

    QStringList m_hosts;
    quint16 m_port;
    SweepOptions m_options;
    bloc::Clock& m_clock;
    qsizetype m_next = 0;
    bool m_running = false;
    bool m_launching = false;
    std::vector<std::unique_ptr<Probe>> m_open;
};

} // namespace devices

// A network scan probes 254 hosts. Where every host refuses, the sweep costs only the start of
// its attempts; where none answers, each attempt waits out its 300 ms time-out and the bound of
// 64 open attempts makes four rounds: the goal is about a second (under 1.5 s) for a whole /24.
// Every probe goes to loopback: 127.0.0.1–254 for the refusals, 254 attempts at one late host on
// 127.0.0.2 for the silence. Each sweep must find the listening peers placed among the probed
// hosts, and only them: a sweep that probed nothing finds nothing and fails. The silent sweep's
// one listener is its last host, so finding it shows the sweep went through the whole list.

#include "bench/run_checked.h"
#include "tests/support/late_host/late_host.h"

#include "platform/devices/host_sweep.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A loopback port nobody listens on.
quint16 unusedPort()
{
    QTcpSocket holder;
    holder.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0, QAbstractSocket::DontShareAddress);
    return holder.localPort();
}

// Listening peers on loopback addresses at one port: the hosts a sweep must find.
class Peers {
public:
    Peers(const QStringList& hosts, quint16 port)
    {
        for (const QString& host : hosts) {
            auto server = std::make_unique<QTcpServer>();
            if (!server->listen(QHostAddress(host), port))
                return;
            // Each sweep connects once more: a peer that never took its connections would, after
            // a few dozen sweeps, have a full queue and leave the next sweeps' attempts unanswered.
            QTcpServer* listening = server.get();
            QObject::connect(listening, &QTcpServer::newConnection, listening, [listening] {
                while (QTcpSocket* taken = listening->nextPendingConnection()) {
                    taken->abort();
                    taken->deleteLater();
                }
            });
            m_hosts << host;
            m_servers.push_back(std::move(server));
        }
    }
    const QStringList& hosts() const { return m_hosts; }

private:
    QStringList m_hosts;
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
};

// Runs one sweep to its end; the hosts reported, sorted, or none when it did not end in time.
std::optional<QStringList> sweepOnce(const QStringList& hosts, quint16 port)
{
    devices::HostSweep sweep(hosts, port);
    QStringList found;
    bool finished = false;
    QObject::connect(&sweep, &devices::HostSweep::found, [&](const QString& host) { found << host; });
    QObject::connect(&sweep, &devices::HostSweep::finished, [&] { finished = true; });
    QTimer wake;
    wake.start(20);
    sweep.start();
    QDeadlineTimer deadline(10000);
    while (!finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!finished)
        return std::nullopt;
    found.sort();
    return found;
}

void BM_SweepOfRefusingHosts(benchmark::State& state)
{
    const quint16 port = unusedPort();
    const QStringList hosts = devices::sweepTargets(QStringLiteral("127.0.0.1"));
    const Peers peers({QStringLiteral("127.0.0.100"), QStringLiteral("127.0.0.254")}, port);
    if (peers.hosts().size() != 2) {
        state.SkipWithError("no listening peer on loopback");
        return;
    }
    for (auto _ : state) {
        if (sweepOnce(hosts, port) != peers.hosts()) {
            state.SkipWithError("the sweep did not end with the listening peers found, and only them");
            break;
        }
    }
    state.counters["hosts"] = double(hosts.size());
}
BENCHMARK(BM_SweepOfRefusingHosts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepOfSilentHosts(benchmark::State& state)
{
    const quint16 port = unusedPort();
    testsupport::LateHost silent(QHostAddress(QStringLiteral("127.0.0.2")), port, 24 * 60 * 60 * 1000);
    if (!silent.isLate()) {
        state.SkipWithError("no silent host on loopback");
        return;
    }
    const Peers last({QStringLiteral("127.0.0.3")}, port);
    if (last.hosts().size() != 1) {
        state.SkipWithError("no listening peer on loopback");
        return;
    }
    QStringList hosts(253, QStringLiteral("127.0.0.2"));
    hosts << last.hosts();
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        const std::optional<QStringList> found = sweepOnce(hosts, port);
        // Silent hosts hold their attempts for the whole time-out; a sweep that ended sooner
        // did not wait for them.
        if (found != last.hosts() || took.elapsed() < devices::SweepOptions().connectTimeout.count()) {
            state.SkipWithError("the sweep did not wait out the silent hosts and find the last one");
            break;
        }
    }
    state.counters["hosts"] = double(hosts.size());
}
BENCHMARK(BM_SweepOfSilentHosts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}

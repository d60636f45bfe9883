// A network scan probes 254 hosts. Where every host refuses, the sweep costs only the start of
// its attempts; where none answers, each attempt waits out its 300 ms time-out and the bound of
// 64 open attempts makes four rounds: the goal is about a second (under 1.5 s) for a whole /24.
// Every probe goes to loopback: 127.0.0.1–254 for the refusals, 254 attempts at one late host on
// 127.0.0.2 for the silence.

#include "tests/support/late_host/late_host.h"

#include "platform/devices/host_sweep.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// A loopback port nobody listens on.
quint16 unusedPort()
{
    QTcpSocket holder;
    holder.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0, QAbstractSocket::DontShareAddress);
    return holder.localPort();
}

// Runs one sweep to its end; the number of hosts reported, or -1 when it did not end in time.
int sweepOnce(const QStringList& hosts, quint16 port)
{
    devices::HostSweep sweep(hosts, port);
    int found = 0;
    bool finished = false;
    QObject::connect(&sweep, &devices::HostSweep::found, [&] { ++found; });
    QObject::connect(&sweep, &devices::HostSweep::finished, [&] { finished = true; });
    QTimer wake;
    wake.start(20);
    sweep.start();
    QDeadlineTimer deadline(10000);
    while (!finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return finished ? found : -1;
}

void BM_SweepOfRefusingHosts(benchmark::State& state)
{
    const quint16 port = unusedPort();
    const QStringList hosts = devices::sweepTargets(QStringLiteral("127.0.0.1"));
    for (auto _ : state) {
        if (sweepOnce(hosts, port) != 0) {
            state.SkipWithError("the sweep did not end with nothing found");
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
    const QStringList hosts(254, QStringLiteral("127.0.0.2"));
    for (auto _ : state) {
        if (sweepOnce(hosts, port) != 0) {
            state.SkipWithError("the sweep did not end with nothing found");
            break;
        }
    }
    state.counters["hosts"] = double(hosts.size());
}
BENCHMARK(BM_SweepOfSilentHosts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// First synchronisation of a large outlet (20,000 items, 5,000 customers) from the fake server
// over loopback: the whole version check, and its two local halves measured apart (reading the
// JSON pages into payload objects, and storing them through the data-access upserts). The whole
// check verifies what it stored; its peak memory is measured in a process of its own.

#include "base/src/storage/base_preferences.h"
#include "platform/bloc/clock.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/api/endpoint/versioning/versioning_item.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/background_service.h"
#include "tests/support/fake_server/fake_server.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kItems = 20'000;
constexpr int kCustomers = 5'000;

// The client's servers: the primary and the backup listener given, as "host:port".
void pointClientAt(const QString& primary, const QString& backup)
{
    for (bool isBackup : {false, true}) {
        const QStringList address = (isBackup ? backup : primary).split(QLatin1Char(':'));
        api::ServerEndpoint e;
        e.scheme = QStringLiteral("http");
        e.host = address.value(0);
        e.port = quint16(address.value(1).toUInt());
        api::ServerSettings::setEndpoint(api::ServerKind::Api, isBackup, e);
        e.basePath = QStringLiteral("/apis");
        api::ServerSettings::setEndpoint(api::ServerKind::Sale, isBackup, e);
        api::ServerSettings::setEndpoint(api::ServerKind::BackOffice, isBackup, e);
    }
}

// A signed-in session of outlet 10 with its preferences in dir.
void signedIn(const QTemporaryDir& dir)
{
    BasePreferences::getInstance().init(dir.filePath(QStringLiteral("prefs.json")));
    BasePreferences::getInstance().setString(QStringLiteral("SESSION_ID"), QStringLiteral("bench"));
    BasePreferences::getInstance().setInt(QStringLiteral("OUTLET_ID"), 10);
}

struct World {
    QTemporaryDir dir;
    fakeserver::FakeServer server;

    World()
    {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        server.dataset().makeDemoOutlet(kItems, kCustomers);
        server.installDefaultRoutes();
        server.start(fakeserver::FakeServer::Scheme::Http);
        pointClientAt(address(fakeserver::FakeServer::Role::Primary), address(fakeserver::FakeServer::Role::Backup));
        signedIn(dir);
    }

    QString address(fakeserver::FakeServer::Role role) const
    {
        return server.host(role) + QLatin1Char(':') + QString::number(server.port(role));
    }

    void freshDatabase(int run)
    {
        Realms::reset();
        Realms::setPath(dir.filePath(QStringLiteral("db-%1.sqlite").arg(run)));
    }

    api::Json page(const char* path)
    {
        const auto* t = server.dataset().tableByPath(QString::fromLatin1(path));
        return t->page(0);
    }
};

World& world()
{
    static World w;
    return w;
}

// A memory figure of the process from /proc/self/status ("VmHWM:" the peak, "VmRSS:" the present)
// in megabytes, or -1 when it cannot be read.
double residentMb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void BM_FirstSynchronisation(benchmark::State& state)
{
    auto& w = world();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.freshDatabase(++run);
        state.ResumeTiming();
        QCoro::waitFor(api::BackgroundService::getInstance().checkVersion());
        state.PauseTiming();
        // What the synchronisation was for: every item and customer stored.
        const qint64 items = Realms::get().count<Item>();
        const qint64 customers = Realms::get().count<Customer>();
        if (items != kItems || customers != kCustomers) {
            const std::string fault
                = "stored " + std::to_string(items) + " items and " + std::to_string(customers) + " customers";
            state.SkipWithError(fault.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["records"] = kItems + kCustomers;
    state.counters["records_per_s"]
        = benchmark::Counter(double(kItems + kCustomers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstSynchronisation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The first synchronisation in a process of its own (this program, started with
// --first-sync-child), so that its peak memory is the application's alone and not the fake
// server's data set or what earlier runs left to the allocator. The child checks what it stored.
void BM_FirstSynchronisationPeakMemory(benchmark::State& state)
{
    auto& w = world();
    double peak = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QEventLoop loop;
        QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--first-sync-child"), w.address(fakeserver::FakeServer::Role::Primary),
                     w.address(fakeserver::FakeServer::Role::Backup)});
        // The fake server answers on this loop while the child synchronises.
        loop.exec();
        child.waitForFinished();
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (child.exitCode() != 0 || figures.size() != 3) {
            state.SkipWithError("the synchronising process failed");
            break;
        }
        if (figures[1].toInt() != kItems || figures[2].toInt() != kCustomers) {
            const std::string fault
                = "stored " + figures[1].toStdString() + " items and " + figures[2].toStdString() + " customers";
            state.SkipWithError(fault.c_str());
            break;
        }
        peak = std::max(peak, figures[0].toDouble());
    }
    // The goal is 100 MB.
    state.counters["peak_resident_mb"] = peak;
}
BENCHMARK(BM_FirstSynchronisationPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The child's side: synchronise from the given servers into a fresh store, then print the peak
// resident memory in megabytes and the numbers of items and customers stored.
int firstSyncChild(const QString& primary, const QString& backup)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    pointClientAt(primary, backup);
    signedIn(dir);
    Realms::setPath(dir.filePath(QStringLiteral("db.sqlite")));
    QCoro::waitFor(api::BackgroundService::getInstance().checkVersion());
    const qint64 items = Realms::get().count<Item>();
    const qint64 customers = Realms::get().count<Customer>();
    std::printf("%.1f %lld %lld\n", residentMb("VmHWM:"), static_cast<long long>(items),
                static_cast<long long>(customers));
    Realms::reset();
    return 0;
}

// Decoding the two large bodies and reading them into pages: the JSON share.
void BM_ReadPages(benchmark::State& state)
{
    auto& w = world();
    const std::string items = w.page("/v1/items").dump();
    const std::string customers = w.page("/v1/customers").dump();
    for (auto _ : state) {
        api::VersioningItemResponse itemPage;
        itemPage.parse(api::Json::parse(items));
        api::VersioningCustomerResponse customerPage;
        customerPage.parse(api::Json::parse(customers));
        benchmark::DoNotOptimize(itemPage.details.data());
        benchmark::DoNotOptimize(customerPage.details.data());
    }
    state.counters["records_per_s"]
        = benchmark::Counter(double(kItems + kCustomers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadPages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Storing the read pages through the upserts: the database share.
void BM_StorePages(benchmark::State& state)
{
    auto& w = world();
    api::VersioningItemResponse itemPage;
    itemPage.parse(w.page("/v1/items"));
    api::VersioningCustomerResponse customerPage;
    customerPage.parse(w.page("/v1/customers"));
    int run = 100;
    for (auto _ : state) {
        state.PauseTiming();
        w.freshDatabase(++run);
        state.ResumeTiming();
        ItemDao::insertOrUpdate(VersionKey::ITEM, itemPage, kItems);
        CustomerDao::insertOrUpdate(VersionKey::CUSTOMER, customerPage, kCustomers);
    }
    state.counters["records_per_s"]
        = benchmark::Counter(double(kItems + kCustomers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StorePages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--first-sync-child")
        return firstSyncChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

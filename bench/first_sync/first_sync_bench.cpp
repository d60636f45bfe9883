// First synchronisation of a large outlet (20,000 items, 5,000 customers) from the fake server
// over loopback: the whole version check, and its two local halves measured apart (reading the
// JSON pages into payload objects, and storing them through the data-access upserts). The whole
// check verifies what it stored and reports the peak resident memory it reached.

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
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace {

constexpr int kItems = 20'000;
constexpr int kCustomers = 5'000;

struct World {
    QTemporaryDir dir;
    fakeserver::FakeServer server;

    World()
    {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        server.dataset().makeDemoOutlet(kItems, kCustomers);
        server.installDefaultRoutes();
        server.start(fakeserver::FakeServer::Scheme::Http);
        for (bool backup : {false, true}) {
            api::ServerEndpoint e;
            e.scheme = QStringLiteral("http");
            e.host = server.host(backup ? fakeserver::FakeServer::Role::Backup : fakeserver::FakeServer::Role::Primary);
            e.port = server.port(backup ? fakeserver::FakeServer::Role::Backup : fakeserver::FakeServer::Role::Primary);
            api::ServerSettings::setEndpoint(api::ServerKind::Api, backup, e);
            e.basePath = QStringLiteral("/apis");
            api::ServerSettings::setEndpoint(api::ServerKind::Sale, backup, e);
            api::ServerSettings::setEndpoint(api::ServerKind::BackOffice, backup, e);
        }
        BasePreferences::getInstance().init(dir.filePath(QStringLiteral("prefs.json")));
        BasePreferences::getInstance().setString(QStringLiteral("SESSION_ID"), QStringLiteral("bench"));
        BasePreferences::getInstance().setInt(QStringLiteral("OUTLET_ID"), 10);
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

// The process's peak resident memory (VmHWM) in megabytes, or -1 when it cannot be read.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Starts the peak over from the present size (Linux: writing 5 to clear_refs).
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_FirstSynchronisation(benchmark::State& state)
{
    auto& w = world();
    int run = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.freshDatabase(++run);
        resetPeakResident();
        state.ResumeTiming();
        QCoro::waitFor(api::BackgroundService::getInstance().checkVersion());
        state.PauseTiming();
        peak = std::max(peak, peakResidentMb());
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
    // The whole process at its highest during a synchronisation (the fake server's data set
    // included); the goal for the application's share is 100 MB.
    state.counters["peak_resident_mb"] = peak;
    state.counters["records"] = kItems + kCustomers;
    state.counters["records_per_s"]
        = benchmark::Counter(double(kItems + kCustomers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstSynchronisation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

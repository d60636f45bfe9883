// First synchronisation of a large outlet (20,000 items, 5,000 customers) from the fake server
// (a process of its own) over loopback: the whole version check, and its two local halves measured apart (reading the
// JSON pages into payload objects, and storing them through the data-access upserts). Each run
// checks what it stored (counts and a few rows field by field) and fails otherwise; the counters
// report the process's peak memory (peak_mb, the first benchmark's own, as it runs first) and how
// often the preference file was rewritten.

#include "base/src/storage/base_preferences.h"
#include "bench/run_checked.h"
#include "platform/bloc/clock.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/api/endpoint/versioning/versioning_item.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/service/background_service.h"
#include "tests/support/fake_server/fake_server.h"

#include <benchmark/benchmark.h>

#include "platform/prefs/store.h"
#include "quorvel/realm/schemas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <sys/resource.h>

namespace {

constexpr int kItems = 20'000;
constexpr int kCustomers = 5'000;

// The application's side: its data folder, preferences with a session, a fresh database per run.
struct Client {
    QTemporaryDir dir;

    Client()
    {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        BasePreferences::getInstance().init(dir.filePath(QStringLiteral("prefs.json")));
        BasePreferences::getInstance().setString(QStringLiteral("SESSION_ID"), QStringLiteral("bench"));
        BasePreferences::getInstance().setInt(QStringLiteral("OUTLET_ID"), 10);
    }

    // A database file never used before, in every run of every repetition (a repetition runs the
    // benchmark's function afresh, so the count lives here, not there): true when it holds no
    // item, customer or stored version, so that what a run then finds was stored by that run.
    bool freshDatabase()
    {
        Realms::reset();
        Realms::setPath(dir.filePath(QStringLiteral("db-%1.sqlite").arg(++runs)));
        return Realms::get().count<Item>() == 0 && Realms::get().count<Customer>() == 0
            && Realms::get().count<Version>(QStringLiteral("value > 0")) == 0;
    }
    int runs = 0;
};

Client& client()
{
    static Client c;
    return c;
}

// The fake server with the large outlet in a process of its own, on loopback: the memory this
// process reports is then the application's alone, not the server's copy of the outlet.
struct ServerProcess {
    QTemporaryDir dir;
    QProcess process;
    bool ready = false;

    ServerProcess()
    {
        const QString portFile = dir.filePath(QStringLiteral("servers.env"));
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(FAKE_SERVER_PROGRAM),
                      {QStringLiteral("--items"), QString::number(kItems), QStringLiteral("--customers"),
                       QString::number(kCustomers), QStringLiteral("--port-file"), portFile});
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(portFile) && waited.elapsed() < 120'000 && process.state() != QProcess::NotRunning)
            QThread::msleep(20);
        QFile file(portFile);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QMap<QString, QUrl> urls;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                urls.insert(QString::fromUtf8(line.left(eq)), QUrl(QString::fromUtf8(line.mid(eq + 1))));
        }
        for (bool backup : {false, true}) {
            const QUrl url = urls.value(backup ? QStringLiteral("QUORVEL_API_SERVER_BACKUP")
                                               : QStringLiteral("QUORVEL_API_SERVER"));
            if (!url.isValid()
                || (url.host() != QLatin1String("127.0.0.1") && url.host() != QLatin1String("127.0.0.2")))
                return;
            api::ServerEndpoint e;
            e.scheme = QStringLiteral("http");
            e.host = url.host();
            e.port = quint16(url.port());
            api::ServerSettings::setEndpoint(api::ServerKind::Api, backup, e);
            e.basePath = QStringLiteral("/apis");
            api::ServerSettings::setEndpoint(api::ServerKind::Sale, backup, e);
            api::ServerSettings::setEndpoint(api::ServerKind::BackOffice, backup, e);
        }
        ready = true;
    }

    ~ServerProcess()
    {
        process.kill();
        process.waitForFinished();
    }
};

ServerProcess& serverProcess()
{
    static ServerProcess s;
    return s;
}

// The outlet's pages as the server answers them, for the two halves measured apart.
struct Pages {
    fakeserver::FakeDataset dataset;

    Pages() { dataset.makeDemoOutlet(kItems, kCustomers); }

    api::Json page(const char* path) { return dataset.tableByPath(QString::fromLatin1(path))->page(0); }
    QByteArray bytes(const char* path) { return QByteArray::fromStdString(page(path).dump()); }
};

Pages& pages()
{
    static Pages p;
    return p;
}

// Peak resident memory of this process so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Why the stored outlet is not what the server sent (counts, and a few rows read back field by
// field); empty when it is.
std::string whatIsWrong()
{
    const auto items = Realms::get().count<Item>();
    const auto customers = Realms::get().count<Customer>();
    if (items != kItems || customers != kCustomers)
        return "stored " + std::to_string(items) + " items and " + std::to_string(customers) + " customers";
    // Item 12,000 carries both modifier groups; its price is 10,000 + (12,000 mod 17) × 1,500.
    const auto item = ItemDao::find(12'000);
    if (!item || item->name() != QStringLiteral("Paket 12000") || item->code() != QStringLiteral("8990012000")
        || item->price().toDouble() != 32'500 || item->version() != 12'000 || item->favorite())
        return "item 12000 was stored wrong";
    if (item->modifierGroups().size() != 2 || item->modifierGroups()[1].modifiers().size() != 2
        || item->modifierGroups()[1].modifiers()[1].name() != QStringLiteral("Telur")
        || item->modifierGroups()[1].modifiers()[1].price().toDouble() != 4000.5 || item->channels().size() != 2
        || item->channels()[1].price().toDouble() != 34'500)
        return "the modifiers or channel prices of item 12000 were stored wrong";
    const auto last = ItemDao::find(kItems);
    if (!last || last->name() != QStringLiteral("Paket %1").arg(kItems))
        return "the last item was stored wrong";
    const auto customer = CustomerDao::findByTemporaryOrServerId(std::nullopt, 4'321);
    if (!customer || customer->name() != QStringLiteral("Pelanggan 4321")
        || customer->phone() != QStringLiteral("081200004321"))
        return "customer 4321 was stored wrong";
    return {};
}

// False (and the benchmark marked failed) unless the store holds the whole outlet as sent.
bool storedEverything(benchmark::State& state)
{
    const std::string wrong = whatIsWrong();
    if (wrong.empty())
        return true;
    state.SkipWithError(wrong.c_str());
    return false;
}

void BM_FirstSynchronisation(benchmark::State& state)
{
    auto& w = client();
    if (!serverProcess().ready) {
        state.SkipWithError("the fake server did not start");
        return;
    }
    const int writesBefore = prefs::Store::instance().writeCount();
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.freshDatabase()) {
            state.SkipWithError("the store did not start empty");
            return;
        }
        state.ResumeTiming();
        QCoro::waitFor(api::BackgroundService::getInstance().checkVersion());
        state.PauseTiming();
        if (!storedEverything(state))
            return;
        state.ResumeTiming();
    }
    state.counters["records"] = kItems + kCustomers;
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["pref_writes_per_run"]
        = double(prefs::Store::instance().writeCount() - writesBefore) / double(state.iterations());
    state.counters["records_per_s"]
        = benchmark::Counter(double(kItems + kCustomers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstSynchronisation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Decoding the two large bodies and reading them into pages: the JSON share.
void BM_ReadPages(benchmark::State& state)
{
    auto& w = pages();
    const QByteArray items = w.bytes("/v1/items");
    const QByteArray customers = w.bytes("/v1/customers");
    for (auto _ : state) {
        api::VersioningItemResponse itemPage;
        itemPage.read(items);
        api::VersioningCustomerResponse customerPage;
        customerPage.read(customers);
        if (itemPage.details.size() != std::size_t(kItems) || customerPage.details.size() != std::size_t(kCustomers)) {
            state.SkipWithError("the pages were not read whole");
            return;
        }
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
    auto& w = client();
    api::VersioningItemResponse itemPage;
    itemPage.parse(pages().page("/v1/items"));
    api::VersioningCustomerResponse customerPage;
    customerPage.parse(pages().page("/v1/customers"));
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.freshDatabase()) {
            state.SkipWithError("the store did not start empty");
            return;
        }
        state.ResumeTiming();
        ItemDao::insertOrUpdate(VersionKey::ITEM, itemPage, kItems);
        CustomerDao::insertOrUpdate(VersionKey::CUSTOMER, customerPage, kCustomers);
        state.PauseTiming();
        if (!storedEverything(state))
            return;
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["records_per_s"]
        = benchmark::Counter(double(kItems + kCustomers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StorePages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}

// The customer list of a large outlet: 20,000 customers searched as the cashier types, in the
// database over the joined name, phone, code and e-mail, and the list model over the result,
// which reads only the rows' stamps and decodes only the rows a screen shows. Each run checks
// what it found: the matching count, and how many rows the model decoded.

#include "bench/run_checked.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/version_dao.h"

#include "base/src/list/live_list_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int kCustomers = 20000;

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

void storeCustomers()
{
    static bool stored = false;
    if (stored)
        return;
    stored = true;
    Realms::setPath(tmp().path() + QStringLiteral("/customers.odb"));
    Realms::reset();
    VersionDao::all();
    Realms::get().write([] {
        for (int i = 0; i < kCustomers; ++i) {
            Customer c(objectdb::ObjectId::generate(), i, i % 7 == 0,
                       {.serverId = i + 1,
                        .name = QStringLiteral("Pelanggan %1").arg(i, 5, 10, QLatin1Char('0')),
                        .code = QStringLiteral("C%1").arg(i),
                        .phone = QStringLiteral("+62812%1").arg(i, 8, 10, QLatin1Char('0')),
                        .email = QStringLiteral("p%1@demo.test").arg(i)});
            Realms::get().add(c);
        }
    });
}

// Typed in capitals: the names run "Pelanggan 00000" to "Pelanggan 19999", so "GAN 1234" is in
// ten of them ("Pelanggan 12340" to "Pelanggan 12349").
void BM_CustomerDao_Search20k(benchmark::State& state)
{
    storeCustomers();
    qsizetype found = 0;
    for (auto _ : state) {
        auto results = CustomerDao::search(QStringLiteral("GAN 1234"));
        found = qsizetype(results.stamps().size());
        benchmark::DoNotOptimize(found);
    }
    if (found != 10)
        state.SkipWithError("wrong number of matches");
}

void BM_CustomerList_ModelOverSearch20k(benchmark::State& state)
{
    storeCustomers();
    quint64 decoded = 0;
    int rows = 0;
    for (auto _ : state) {
        LiveListModel model;
        model.setResults<Customer>(CustomerDao::search(QStringLiteral("demo")), [](const Customer& c) {
            return LiveListModel::Roles{{int(ListRole::Title), c.name().value_or(QString())}};
        });
        // A screenful of rows.
        for (int row = 0; row < 12; ++row)
            benchmark::DoNotOptimize(model.index(row).data());
        rows = model.rowCount();
        decoded = model.decodeCount();
    }
    if (rows != kCustomers || decoded != 12)
        state.SkipWithError("the model decoded more than it showed, or missed rows");
}

} // namespace

BENCHMARK(BM_CustomerDao_Search20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerList_ModelOverSearch20k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    qputenv("XDG_DATA_HOME", tmp().path().toUtf8());
    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}

// A new unique number right after a sale was stored, with 1, 20,000 and 100,000 stored orders
// (each with a line and a payment carrying numbers). The cost must not grow with the store. Each
// run checks that every stored number is in the index the draws are checked against, that no
// number repeats and that none is one a stored order carries.

#include "base/src/storage/base_preferences.h"
#include "bench/run_checked.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/session_service.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using objectdb::Decimal128;

namespace {

constexpr qint64 kDevice = 42;

Order storedOrder(qint64 n)
{
    const Decimal128 z;
    Order o(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
    // Numbers as the random draws of earlier versions made them: the device, then eight digits
    // at or above 10,000,000.
    const qint64 base = kDevice * 100'000'000 + 10'000'000 + n * 3;
    o.setNumber(QStringLiteral("TRX-") + QString::number(base, 16).toUpper());
    OrderDetail line(false, Decimal128(1), Decimal128(1000), z, Decimal128(1000), Decimal128(1000), false,
                     QStringLiteral("PB1"),
                     {.temporaryId = base + 1,
                      .item = OrderDetailItem(10, QStringLiteral("Item"), 100, QStringLiteral("Category"))});
    o.details().append(line);
    o.payments().append(OrderPayment(base + 2, 1, QStringLiteral("Tunai"), z, z, z, z));
    return o;
}

// The numbers an order made by storedOrder(n) carries.
void addNumbersOf(qint64 n, QSet<qint64>& numbers)
{
    for (qint64 k = 0; k < 3; ++k)
        numbers.insert(kDevice * 100'000'000 + 10'000'000 + n * 3 + k);
}

void BM_UniqueIdAfterAnOrderWrite(benchmark::State& state)
{
    const qint64 count = state.range(0);
    QTemporaryDir dir;
    Realms::setPath(dir.path() + QStringLiteral("/bench.odb"));
    Realms::reset();
    Realms::get().write([count] {
        for (qint64 n = 0; n < count; ++n)
            OrderDao::save(storedOrder(n));
    });
    api::SessionService::install();
    Privates::resetForTests();
    QSet<qint64> stored;
    for (qint64 n = 0; n < count; ++n)
        addNumbersOf(n, stored);
    if (Realms::get().count<UsedNumber>() != stored.size() || !OrderDao::numberUsed(*stored.begin())) {
        state.SkipWithError("the stored orders' numbers are not all in the index");
        return;
    }

    QSet<qint64> handedOut;
    qint64 written = count;
    for (auto _ : state) {
        state.PauseTiming();
        // A sale stored just before, as the order screen does.
        Realms::get().write([&] { OrderDao::save(storedOrder(written)); });
        addNumbersOf(written++, stored);
        state.ResumeTiming();
        const qint64 id = Privates::uniqueId();
        benchmark::DoNotOptimize(id);
        state.PauseTiming();
        if (handedOut.contains(id) || stored.contains(id) || id / 100'000'000 != kDevice) {
            state.SkipWithError("a number was handed out twice, is carried by a stored order or lacks the device");
            break;
        }
        handedOut.insert(id);
        state.ResumeTiming();
    }
    state.counters["stored_orders"] = double(count);
    Realms::reset();
}
BENCHMARK(BM_UniqueIdAfterAnOrderWrite)
    ->Arg(1)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    BasePreferences::getInstance().init(dir.path() + QStringLiteral("/preferences.json"));
    Preferences::setInt(PreferenceKey::DEVICE, kDevice);

    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    Realms::reset();
    Realms::setPath(QString());
    return status;
}

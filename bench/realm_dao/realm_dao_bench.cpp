// The catalogue at the size of a large outlet: a versioned item page of 20,000 items, each with
// two modifier groups of three modifiers and two channel prices, stored in one upsert, and the
// whole catalogue read back as detached copies sorted by name. The counters give the time per
// item, to set beside the object database's own add-with-update per root (bench/objectdb).

#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/version_dao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int kItems = 20000;

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

void freshDatabase()
{
    static int n = 0;
    Realms::setPath(tmp().path() + QStringLiteral("/catalogue-%1.odb").arg(++n));
    Realms::reset();
    VersionDao::all();
}

api::VersioningItemResponse page(qint64 version)
{
    api::VersioningItemResponse p;
    p.details.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        api::VersioningItem it;
        it.id = i + 1;
        it.categoryId = i % 40;
        it.categoryName = QStringLiteral("Category %1").arg(i % 40);
        // Names out of id order, so the sort has work to do.
        it.name = QStringLiteral("Item %1").arg((i * 7919) % kItems, 5, 10, QLatin1Char('0'));
        it.code = QStringLiteral("899%1").arg(i, 10, 10, QLatin1Char('0'));
        it.price = api::Number(15000.0 + i % 100);
        it.uom = QStringLiteral("pcs");
        it.favorite = i % 10 == 0;
        it.version = version;
        for (int g = 0; g < 2; ++g) {
            api::VersioningItemModifierGroup group;
            group.id = g + 1;
            group.name = g ? QStringLiteral("Sugar") : QStringLiteral("Size");
            group.minSelection = g ? 0 : 1;
            group.maxSelection = 1;
            for (int m = 0; m < 3; ++m) {
                api::VersioningItemModifier mod;
                mod.id = g * 10 + m + 1;
                mod.name = QStringLiteral("Option %1").arg(m);
                mod.price = api::Number(qint64(m * 1000));
                group.modifiers.push_back(mod);
            }
            it.modifierGroups.push_back(group);
        }
        for (int c = 0; c < 2; ++c) {
            api::VersioningItemChannel ch;
            ch.channelId = c + 1;
            ch.price = api::Number(16000.5);
            it.channels.push_back(ch);
        }
        p.details.push_back(std::move(it));
    }
    return p;
}

void perItem(benchmark::State& state)
{
    state.counters["us_per_item"] =
        benchmark::Counter(double(kItems), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A first download: every item is new.
void BM_ItemDao_StoreNewPage20k(benchmark::State& state)
{
    const auto p = page(1);
    for (auto _ : state) {
        state.PauseTiming();
        freshDatabase();
        state.ResumeTiming();
        ItemDao::insertOrUpdate(VersionKey::ITEM, p);
    }
    perItem(state);
}

// A later download of the same items: every item is found and its children rebuilt.
void BM_ItemDao_StoreChangedPage20k(benchmark::State& state)
{
    freshDatabase();
    ItemDao::insertOrUpdate(VersionKey::ITEM, page(1));
    qint64 version = 2;
    auto p = page(version);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& it : p.details)
            it.version = version;
        ++version;
        state.ResumeTiming();
        ItemDao::insertOrUpdate(VersionKey::ITEM, p);
    }
    perItem(state);
}

void BM_ItemDao_ReadCatalogueByName20k(benchmark::State& state)
{
    freshDatabase();
    ItemDao::insertOrUpdate(VersionKey::ITEM, page(1));
    for (auto _ : state) {
        const QList<Item> all = ItemDao::all();
        if (all.size() != kItems || all.first().name() != QStringLiteral("Item 00000"))
            state.SkipWithError("wrong catalogue");
        benchmark::DoNotOptimize(all.data());
    }
    perItem(state);
}

// The object database's own read of the same rows, without the copies handed to callers.
void BM_ObjectDb_ListItemsByName20k(benchmark::State& state)
{
    freshDatabase();
    ItemDao::insertOrUpdate(VersionKey::ITEM, page(1));
    for (auto _ : state) {
        const auto rows = Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(name ASC)"));
        benchmark::DoNotOptimize(rows.data());
    }
    perItem(state);
}

} // namespace

BENCHMARK(BM_ItemDao_StoreNewPage20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemDao_StoreChangedPage20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemDao_ReadCatalogueByName20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectDb_ListItemsByName20k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The database lives in a temporary folder; the preference store stays out of the user's.
    qputenv("XDG_DATA_HOME", tmp().path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

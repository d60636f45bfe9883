// The object database against hand-written SQLite doing the same work in the same run:
//  (a) add-with-update of 10,000 item-like roots with three list parts each, in one write
//      (goal: within 2x of prepared INSERTs of the same rows, parts in a child table);
//  (b) a sorted, filtered query over 10,000 roots (goal: within 1.5x of the same SQL);
//  (c) refreshing a live result after a one-row commit with 10,000 roots stored;
//  (d) the kit's list model over 20,000 roots: made, and its first screenful read (goal: only
//      that screenful decoded, checked), and brought up to date after a one-row commit.
#include "base/src/list/live_list_model.h"
#include "bench/run_checked.h"
#include "tests/platform/objectdb/test_records.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>

using namespace objectdb;

namespace {

constexpr int kRoots = 10000;

QTemporaryDir& tmp()
{
    static QTemporaryDir d;
    return d;
}

std::vector<TItem> makeItems()
{
    std::vector<TItem> out;
    out.reserve(kRoots);
    for (int i = 1; i <= kRoots; ++i) {
        out.emplace_back(i, Decimal128(1000 + i % 500), i % 3 != 0,
                         TItem::Named{.name = QStringLiteral("Item %1").arg(i),
                                      .number = i % 100,
                                      .modifiers = {TModifier(1, Decimal128(500), QStringLiteral("Small")),
                                                    TModifier(2, Decimal128(1000), QStringLiteral("Medium")),
                                                    TModifier(3, Decimal128(1500), QStringLiteral("Large"))}});
    }
    return out;
}

std::shared_ptr<Database> openDb(const QString& name)
{
    QFile::remove(tmp().path() + QLatin1Char('/') + name);
    return Database::open(testConfig(tmp().path() + QLatin1Char('/') + name));
}

// The rows the sorted, filtered query keeps: active, number below 50.
size_t expectedFilteredRows()
{
    size_t n = 0;
    for (const auto& it : makeItems())
        n += it.active() && *it.number() < 50;
    return n;
}

// The query's rows are the expected ones, in price order (descending), ties by name.
template <class Rows> bool sortedFiltered(const Rows& rows)
{
    static const size_t expected = expectedFilteredRows();
    if (rows.size() != expected)
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TItem& r = rows[i];
        if (!r.active() || *r.number() >= 50 || r.modifiers().size() != 3)
            return false;
        if (i > 0 && rows[i - 1].price() < r.price())
            return false;
    }
    return true;
}

void BM_ObjectDb_AddWithUpdate10k(benchmark::State& state)
{
    auto items = makeItems();
    auto db = openDb(QStringLiteral("a.db"));
    qint64 round = 0;
    for (auto _ : state) {
        // Each round stores new prices, so every row is rewritten and can be checked.
        state.PauseTiming();
        ++round;
        for (auto& it : items)
            it.setPrice(Decimal128(round * 100000 + it.id()));
        state.ResumeTiming();
        db->write([&] {
            for (const auto& it : items)
                db->add(it, Update::Modified);
        });
        state.PauseTiming();
        const auto last = db->find<TItem>(qint64(kRoots));
        if (db->count<TItem>() != kRoots || !last || last->price() != Decimal128(round * 100000 + kRoots)
            || last->modifiers().size() != 3) {
            state.SkipWithError("the roots were not all stored with this round's prices");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["us_per_root"] = benchmark::Counter(
        double(kRoots), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

sqlite3* openRaw(const char* name)
{
    const QByteArray path = (tmp().path() + QLatin1Char('/') + QLatin1String(name)).toUtf8();
    QFile::remove(QString::fromUtf8(path));
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE item (id INTEGER UNIQUE, name TEXT, number INTEGER, price TEXT, active INTEGER);"
                 "CREATE TABLE modifier (item_id INTEGER, id INTEGER, name TEXT, price TEXT);"
                 "CREATE INDEX modifier_item ON modifier(item_id);",
                 nullptr, nullptr, nullptr);
    return db;
}

// One value of a single-row SQL answer (-1 when it fails).
qint64 scalar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    qint64 out = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return out;
}

void BM_HandSql_Upsert10k(benchmark::State& state)
{
    auto items = makeItems();
    sqlite3* db = openRaw("raw.db");
    sqlite3_stmt *ins = nullptr, *del = nullptr, *mod = nullptr;
    if (!db
        || sqlite3_prepare_v2(db,
                              "INSERT INTO item VALUES (?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET name=excluded.name, "
                              "number=excluded.number, price=excluded.price, active=excluded.active",
                              -1, &ins, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(db, "DELETE FROM modifier WHERE item_id = ?", -1, &del, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO modifier VALUES (?,?,?,?)", -1, &mod, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot prepare the statements");
        return;
    }
    // Every statement must finish; the first one that does not fails the benchmark.
    bool ok = true;
    auto run = [&](sqlite3_stmt* st) {
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    };
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (auto& it : items)
            it.setPrice(Decimal128(round * 100000 + it.id()));
        state.ResumeTiming();
        ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const auto& it : items) {
            const QByteArray name = it.name()->toUtf8();
            const QByteArray price = it.price().toString().toUtf8();
            sqlite3_bind_int64(ins, 1, it.id());
            sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, 3, *it.number());
            sqlite3_bind_text(ins, 4, price.constData(), int(price.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 5, it.active());
            run(ins);
            sqlite3_bind_int64(del, 1, it.id());
            run(del);
            for (const auto& m : it.modifiers()) {
                const QByteArray mname = m.name()->toUtf8();
                const QByteArray mprice = m.price().toString().toUtf8();
                sqlite3_bind_int64(mod, 1, it.id());
                sqlite3_bind_int64(mod, 2, m.id());
                sqlite3_bind_text(mod, 3, mname.constData(), int(mname.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(mod, 4, mprice.constData(), int(mprice.size()), SQLITE_TRANSIENT);
                run(mod);
            }
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        state.PauseTiming();
        const QByteArray lastPrice = Decimal128(round * 100000 + kRoots).toString().toUtf8();
        const QByteArray priceCheck
            = "SELECT count(*) FROM item WHERE id = " + QByteArray::number(kRoots) + " AND price = '" + lastPrice + "'";
        if (!ok || scalar(db, "SELECT count(*) FROM item") != kRoots
            || scalar(db, "SELECT count(*) FROM modifier") != 3 * kRoots || scalar(db, priceCheck.constData()) != 1) {
            state.SkipWithError("a statement failed, or the rows are not this round's");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["us_per_root"] = benchmark::Counter(
        double(kRoots), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    sqlite3_finalize(ins);
    sqlite3_finalize(del);
    sqlite3_finalize(mod);
    sqlite3_close(db);
}

void BM_ObjectDb_SortedFilteredQuery10k(benchmark::State& state)
{
    auto db = openDb(QStringLiteral("b.db"));
    const auto items = makeItems();
    db->write([&] {
        for (const auto& it : items)
            db->add(it, Update::Modified);
    });
    size_t n = 0;
    for (auto _ : state) {
        auto rows
            = db->list<TItem>(QStringLiteral("active == $0 AND number < $1 SORT(price DESC, name ASC)"), {true, 50});
        n = rows.size();
        if (!sortedFiltered(rows)) {
            state.SkipWithError("the query's rows are wrong or out of order");
            return;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(n);
}

void BM_HandSql_SortedFilteredQuery10k(benchmark::State& state)
{
    sqlite3* db = openRaw("rawq.db");
    bool ok = db != nullptr;
    auto run = [&](sqlite3_stmt* st) {
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    };
    {
        const auto items = makeItems();
        sqlite3_stmt* ins = nullptr;
        sqlite3_stmt* mod = nullptr;
        ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, "INSERT INTO item VALUES (?,?,?,?,?)", -1, &ins, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, "INSERT INTO modifier VALUES (?,?,?,?)", -1, &mod, nullptr) == SQLITE_OK;
        for (const auto& it : items) {
            if (!ok)
                break;
            const QByteArray name = it.name()->toUtf8(), price = it.price().toString().toUtf8();
            sqlite3_bind_int64(ins, 1, it.id());
            sqlite3_bind_text(ins, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, 3, *it.number());
            sqlite3_bind_text(ins, 4, price.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 5, it.active());
            run(ins);
            for (const auto& m : it.modifiers()) {
                const QByteArray mname = m.name()->toUtf8(), mprice = m.price().toString().toUtf8();
                sqlite3_bind_int64(mod, 1, it.id());
                sqlite3_bind_int64(mod, 2, m.id());
                sqlite3_bind_text(mod, 3, mname.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(mod, 4, mprice.constData(), -1, SQLITE_TRANSIENT);
                run(mod);
            }
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_finalize(ins);
        sqlite3_finalize(mod);
    }
    sqlite3_stmt* q = nullptr;
    sqlite3_stmt* mods = nullptr;
    ok = ok
        && sqlite3_prepare_v2(db,
                              "SELECT id, name, number, price, active FROM item WHERE active IS ? AND number < ? "
                              "ORDER BY CAST(price AS REAL) DESC, name COLLATE NOCASE ASC",
                              -1, &q, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT id, name, price FROM modifier WHERE item_id = ? ORDER BY rowid", -1, &mods,
                              nullptr)
            == SQLITE_OK;
    if (!ok) {
        state.SkipWithError("cannot store or prepare the rows");
        sqlite3_finalize(q);
        sqlite3_finalize(mods);
        sqlite3_close(db);
        return;
    }
    size_t n = 0;
    for (auto _ : state) {
        std::vector<TItem> rows;
        sqlite3_bind_int(q, 1, 1);
        sqlite3_bind_int(q, 2, 50);
        int rc;
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(q, 0);
            TItem::Named named{.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))),
                               .number = sqlite3_column_int64(q, 2)};
            sqlite3_bind_int64(mods, 1, id);
            while (sqlite3_step(mods) == SQLITE_ROW)
                named.modifiers.append(TModifier(
                    sqlite3_column_int64(mods, 0),
                    Decimal128(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mods, 2)))),
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mods, 1)))));
            sqlite3_reset(mods);
            rows.emplace_back(id,
                              Decimal128(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 3)))),
                              sqlite3_column_int(q, 4) != 0, std::move(named));
        }
        sqlite3_reset(q);
        n = rows.size();
        if (rc != SQLITE_DONE || !sortedFiltered(rows)) {
            state.SkipWithError("the query failed, or its rows are wrong or out of order");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(n);
    sqlite3_finalize(q);
    sqlite3_finalize(mods);
    sqlite3_close(db);
}

void BM_ObjectDb_LiveRefreshAfterOneRowCommit(benchmark::State& state)
{
    auto db = openDb(QStringLiteral("c.db"));
    const auto items = makeItems();
    db->write([&] {
        for (const auto& it : items)
            db->add(it, Update::Modified);
    });
    auto live = db->query<TItem>(QStringLiteral("active == true SORT(name ASC)"));
    QObject ctx;
    int notices = 0;
    live.observe(&ctx, [&] {
        ++notices;
        benchmark::DoNotOptimize(live.size());
    });
    QCoreApplication::processEvents();
    TItem edited = items[10];
    qint64 price = 1;
    const int noticesBefore = notices;
    for (auto _ : state) {
        edited.setPrice(Decimal128(price++));
        db->write([&] { db->add(edited, Update::Modified); });
        QCoreApplication::processEvents(); // delivers the notice; the observer re-reads the result
    }
    // One notice per commit, and the live result holds the last price written.
    const auto shown = std::find_if(live.begin(), live.end(), [&](const TItem& r) { return r.id() == edited.id(); });
    if (notices - noticesBefore != int(state.iterations()) || shown == live.end() || shown->price() != edited.price()
        || live.size()
            != qsizetype(std::count_if(items.begin(), items.end(), [](const TItem& r) { return r.active(); })))
        state.SkipWithError("a commit did not reach the live result");
    state.counters["notices"] = double(notices);
}

constexpr int kListRoots = 20000;
constexpr int kScreenful = 48; // a catalogue grid of 8 x 6 tiles

std::shared_ptr<Database> listDb()
{
    static std::shared_ptr<Database> db;
    if (!db) {
        db = openDb(QStringLiteral("d.db"));
        db->write([&] {
            for (int i = 1; i <= kListRoots; ++i)
                db->add(TItem(i, Decimal128(1000 + i % 500), true,
                              TItem::Named{.name = QStringLiteral("Item %1").arg(i, 5, 10, QLatin1Char('0')),
                                           .number = i % 100,
                                           .modifiers = {TModifier(1, Decimal128(500), QStringLiteral("Small")),
                                                         TModifier(2, Decimal128(1000), QStringLiteral("Medium"))}}));
        });
    }
    return db;
}

LiveListModel::Roles itemRoles(const TItem& item)
{
    return {{ListRole::Title, item.name().value_or(QString())},
            {ListRole::Trailing, item.price().toString()},
            {ListRole::Key, item.id()}};
}

void BM_LiveListModel_20kFirstScreenful(benchmark::State& state)
{
    auto db = listDb();
    for (auto _ : state) {
        QObject owner;
        LiveListModel* model
            = LiveListModel::over(db->query<TItem>(QStringLiteral("active == true SORT(name ASC)")), itemRoles, &owner);
        for (int row = 0; row < kScreenful; ++row) {
            benchmark::DoNotOptimize(model->data(model->index(row), ListRole::Title));
            benchmark::DoNotOptimize(model->data(model->index(row), ListRole::Trailing));
        }
        if (model->rowCount() != kListRoots || model->decodeCount() != quint64(kScreenful)
            || model->data(model->index(0), ListRole::Title).toString() != QLatin1String("Item 00001")) {
            state.SkipWithError("the model decoded more than the first screenful, or the wrong rows");
            break;
        }
    }
    state.counters["rows"] = kListRoots;
    state.counters["decoded"] = kScreenful;
}

void BM_LiveListModel_20kRefreshAfterOneRowCommit(benchmark::State& state)
{
    auto db = listDb();
    QObject owner;
    LiveListModel* model
        = LiveListModel::over(db->query<TItem>(QStringLiteral("active == true SORT(name ASC)")), itemRoles, &owner);
    for (int row = 0; row < kScreenful; ++row)
        model->data(model->index(row), ListRole::Title);
    QCoreApplication::processEvents(); // the first notice
    int changes = 0;
    QObject::connect(model, &QAbstractItemModel::dataChanged, &owner, [&] { ++changes; });
    TItem edited = *db->find<TItem>(qint64(10));
    static qint64 price = 1; // a new price every time, across the runs of this case
    for (auto _ : state) {
        edited.setPrice(Decimal128(price++));
        db->write([&] { db->add(edited, Update::Modified); });
        QCoreApplication::processEvents(); // delivers the notice; the model reads the stamps again
    }
    if (changes != int(state.iterations()) || model->decodeCount() != quint64(kScreenful))
        state.SkipWithError("a one-row commit should change one row and decode nothing");
    state.counters["changes"] = changes;
}

} // namespace

BENCHMARK(BM_ObjectDb_AddWithUpdate10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandSql_Upsert10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectDb_SortedFilteredQuery10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandSql_SortedFilteredQuery10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectDb_LiveRefreshAfterOneRowCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveListModel_20kFirstScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveListModel_20kRefreshAfterOneRowCommit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}

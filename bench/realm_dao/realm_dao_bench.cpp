// The catalogue at the sizes of a large outlet (5,000, 20,000 and 80,000 items unless
// "--items=" or QUORVEL_BENCH_ITEMS names others): a versioned item page, each item with two
// modifier groups of three modifiers and two channel prices, stored in one upsert, and the whole
// catalogue read back as detached copies sorted by name. The counters give the time per item, to
// set beside the object database's own add-with-update per root (bench/objectdb).
// The catalogue read has a floor beside it: hand-written SQLite reading the same rows of the
// same file in the same order and decoding them into the same records (goal: the DAO's read
// within 2x of it at every size); the ratios are printed after the table.
// Every case checks what it did: a store starts from an empty file and leaves the whole page
// stored, a read returns the whole catalogue in order.

#include "bench/item_counts.h"
#include "bench/ratio_reporter.h"
#include "bench/run_checked.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/version_dao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstring>
#include <string_view>

namespace {

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

// A database in a file of its own, never used before: true when it holds no item.
bool freshDatabase()
{
    static int n = 0;
    Realms::setPath(tmp().path() + QStringLiteral("/catalogue-%1.odb").arg(++n));
    Realms::reset();
    VersionDao::all();
    return Realms::get().count<Item>() == 0;
}

// "Item 00042": wide enough for the count, so that names sort as their numbers do.
QString itemName(int number, int count)
{
    return QStringLiteral("Item %1").arg(number, std::max(5, int(QString::number(count - 1).size())), 10,
                                         QLatin1Char('0'));
}

api::VersioningItemResponse page(int count, qint64 version)
{
    api::VersioningItemResponse p;
    p.details.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        api::VersioningItem it;
        it.id = i + 1;
        it.categoryId = i % 40;
        it.categoryName = QStringLiteral("Category %1").arg(i % 40);
        // Names out of id order (7919 is a prime, so every number is taken once), so the sort has
        // work to do.
        it.name = itemName(int((qint64(i) * 7919) % count), count);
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
    state.counters["us_per_item"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Why the store does not hold the whole page at this version (empty when it does): every item,
// each at the version, and the first and last item with their children as sent.
std::string whatIsWrongWithStore(int count, qint64 version)
{
    if (Realms::get().count<Item>() != count)
        return "the store holds " + std::to_string(Realms::get().count<Item>()) + " items";
    if (Realms::get().count<Item>(QStringLiteral("version == $0"), {version}) != count)
        return "not every item has the page's version";
    for (qint64 id : {qint64(1), qint64(count)}) {
        const auto item = ItemDao::find(id);
        if (!item || item->name() != itemName(int(((id - 1) * 7919) % count), count)
            || item->code() != QStringLiteral("899%1").arg(id - 1, 10, 10, QLatin1Char('0'))
            || item->modifierGroups().size() != 2 || item->modifierGroups().at(1).modifiers().size() != 3
            || item->modifierGroups().at(1).modifiers().at(2).price() != objectdb::Decimal128(2000)
            || item->channels().size() != 2 || item->channels().at(1).price() != objectdb::Decimal128("16000.5"))
            return "item " + std::to_string(id) + " was stored wrong";
    }
    if (VersionDao::last(VersionKey::ITEM) != version)
        return "the item version was not recorded";
    return {};
}

// A first download: every item is new.
void BM_ItemDao_StoreNewPage(benchmark::State& state)
{
    const int count = int(state.range(0));
    const auto p = page(count, 1);
    for (auto _ : state) {
        state.PauseTiming();
        if (!freshDatabase()) {
            state.SkipWithError("the store did not start empty");
            return;
        }
        state.ResumeTiming();
        ItemDao::insertOrUpdate(VersionKey::ITEM, p);
        state.PauseTiming();
        if (const std::string wrong = whatIsWrongWithStore(count, 1); !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            return;
        }
        state.ResumeTiming();
    }
    perItem(state);
}

// A later download of the same items: every item is found and its children rebuilt.
void BM_ItemDao_StoreChangedPage(benchmark::State& state)
{
    const int count = int(state.range(0));
    freshDatabase();
    ItemDao::insertOrUpdate(VersionKey::ITEM, page(count, 1));
    qint64 version = 2;
    auto p = page(count, version);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& it : p.details)
            it.version = version;
        state.ResumeTiming();
        ItemDao::insertOrUpdate(VersionKey::ITEM, p);
        state.PauseTiming();
        if (const std::string wrong = whatIsWrongWithStore(count, version); !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            return;
        }
        ++version;
        state.ResumeTiming();
    }
    perItem(state);
}

// The catalogue read back is whole: every item, in name order, with its children.
template <class List> bool wholeCatalogue(const List& items, int count)
{
    if (qsizetype(items.size()) != count)
        return false;
    const QString* previous = nullptr;
    for (const Item& item : items) {
        if (!item.name() || (previous && *previous >= *item.name()))
            return false;
        previous = &*item.name();
    }
    const Item& first = *items.begin();
    const Item& last = *std::prev(items.end());
    return first.name() == itemName(0, count) && last.name() == itemName(count - 1, count)
        && first.modifierGroups().size() == 2 && first.modifierGroups().at(1).modifiers().size() == 3
        && first.modifierGroups().at(1).modifiers().at(2).name() == QStringLiteral("Option 2")
        && first.modifierGroups().at(1).modifiers().at(2).price() == objectdb::Decimal128(2000)
        && last.channels().size() == 2 && last.channels().at(1).price() == objectdb::Decimal128("16000.5");
}

// The database the reads run over: one per size, filled once.
void catalogueOf(int count)
{
    static int filled = 0;
    if (filled == count)
        return;
    freshDatabase();
    ItemDao::insertOrUpdate(VersionKey::ITEM, page(count, 1));
    filled = count;
}

void BM_ItemDao_ReadCatalogueByName(benchmark::State& state)
{
    const int count = int(state.range(0));
    catalogueOf(count);
    for (auto _ : state) {
        const QList<Item> all = ItemDao::all();
        state.PauseTiming();
        if (!wholeCatalogue(all, count)) {
            state.SkipWithError("wrong catalogue");
            return;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(all.data());
    }
    perItem(state);
}

// The object database's own read of the same rows, without the copies handed to callers.
void BM_ObjectDb_ListItemsByName(benchmark::State& state)
{
    const int count = int(state.range(0));
    catalogueOf(count);
    for (auto _ : state) {
        const auto rows = Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(name ASC)"));
        state.PauseTiming();
        if (!wholeCatalogue(rows, count)) {
            state.SkipWithError("wrong catalogue");
            return;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(rows.data());
    }
    perItem(state);
}

// ---- the floor: hand-written SQLite over the file the object database wrote ----------------

// A cursor over the JSON text of one parts column, reading just what the item's children hold:
// objects of known keys, integers, strings, null and arrays.
class PartsText {
public:
    PartsText(const char* p, int n) : m_p(p), m_end(p + n) {}
    bool ok() const { return m_ok; }
    bool atEnd()
    {
        space();
        return m_p == m_end;
    }

    bool take(char c)
    {
        space();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    void expect(char c)
    {
        if (!take(c))
            m_ok = false;
    }
    bool null()
    {
        space();
        if (m_end - m_p >= 4 && std::memcmp(m_p, "null", 4) == 0) {
            m_p += 4;
            return true;
        }
        return false;
    }

    // Iterates an array: call with the opening bracket not yet read.
    bool beginArray()
    {
        if (null())
            return false;
        expect('[');
        return m_ok && !take(']');
    }
    bool nextElement()
    {
        if (take(','))
            return true;
        expect(']');
        return false;
    }
    bool beginObject()
    {
        expect('{');
        return m_ok && !take('}');
    }
    bool nextMember()
    {
        if (take(','))
            return true;
        expect('}');
        return false;
    }

    std::string_view key()
    {
        const std::string_view k = raw();
        expect(':');
        return k;
    }
    qint64 integer()
    {
        space();
        bool neg = m_p < m_end && *m_p == '-';
        if (neg)
            ++m_p;
        qint64 v = 0;
        const char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            v = v * 10 + (*m_p++ - '0');
        if (m_p == start)
            m_ok = false;
        return neg ? -v : v;
    }
    std::optional<qint64> optInteger()
    {
        if (null())
            return std::nullopt;
        return integer();
    }
    std::optional<QString> optText()
    {
        if (null())
            return std::nullopt;
        const std::string_view s = raw();
        if (s.find('\\') == std::string_view::npos)
            return QString::fromUtf8(s.data(), qsizetype(s.size()));
        // Escapes are rare in names: unescape through the JSON library.
        std::string quoted(1, '"');
        quoted.append(s).push_back('"');
        return QString::fromStdString(objectdb::json::parse(quoted).get<std::string>());
    }
    objectdb::Decimal128 decimal()
    {
        if (null())
            return {};
        const std::string_view s = raw();
        auto d = objectdb::Decimal128::parse(s);
        if (!d)
            m_ok = false;
        return d.value_or(objectdb::Decimal128());
    }
    // Skips a value this reader does not keep (a key the item's children no longer have).
    void skip()
    {
        space();
        if (m_p == m_end) {
            m_ok = false;
            return;
        }
        if (*m_p == '"') {
            raw();
            return;
        }
        if (*m_p == '{' || *m_p == '[') {
            int depth = 0;
            do {
                if (*m_p == '"') {
                    raw();
                    continue;
                }
                if (*m_p == '{' || *m_p == '[')
                    ++depth;
                else if (*m_p == '}' || *m_p == ']')
                    --depth;
                ++m_p;
            } while (m_p < m_end && depth > 0);
            return;
        }
        while (m_p < m_end && *m_p != ',' && *m_p != '}' && *m_p != ']')
            ++m_p;
    }

private:
    void space()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\t' || *m_p == '\r'))
            ++m_p;
    }
    // A string's text as stored (escapes left in).
    std::string_view raw()
    {
        if (!take('"')) {
            m_ok = false;
            return {};
        }
        const char* start = m_p;
        while (m_p < m_end && *m_p != '"')
            m_p += *m_p == '\\' ? 2 : 1;
        if (m_p >= m_end) {
            m_ok = false;
            return {};
        }
        return {start, size_t(m_p++ - start)};
    }
    const char* m_p;
    const char* m_end;
    bool m_ok = true;
};

QList<ItemModifier> handModifiers(PartsText& in)
{
    QList<ItemModifier> out;
    if (!in.beginArray())
        return out;
    do {
        qint64 id = 0;
        std::optional<QString> name;
        objectdb::Decimal128 price;
        if (in.beginObject()) {
            do {
                const std::string_view k = in.key();
                if (k == "id")
                    id = in.integer();
                else if (k == "name")
                    name = in.optText();
                else if (k == "price")
                    price = in.decimal();
                else
                    in.skip();
            } while (in.ok() && in.nextMember());
        }
        out.append(ItemModifier(id, price, {.name = std::move(name)}));
    } while (in.ok() && in.nextElement());
    return out;
}

QList<ItemModifierGroup> handGroups(PartsText& in)
{
    QList<ItemModifierGroup> out;
    if (!in.beginArray())
        return out;
    do {
        qint64 id = 0, minSelection = 0, maxSelection = 0;
        ItemModifierGroup::Named named;
        if (in.beginObject()) {
            do {
                const std::string_view k = in.key();
                if (k == "id")
                    id = in.integer();
                else if (k == "name")
                    named.name = in.optText();
                else if (k == "minSelection")
                    minSelection = in.integer();
                else if (k == "maxSelection")
                    maxSelection = in.integer();
                else if (k == "modifiers")
                    named.modifiers = handModifiers(in);
                else
                    in.skip();
            } while (in.ok() && in.nextMember());
        }
        out.append(ItemModifierGroup(id, minSelection, maxSelection, std::move(named)));
    } while (in.ok() && in.nextElement());
    return out;
}

QList<ItemChannel> handChannels(PartsText& in)
{
    QList<ItemChannel> out;
    if (!in.beginArray())
        return out;
    do {
        std::optional<qint64> channelId;
        objectdb::Decimal128 price;
        if (in.beginObject()) {
            do {
                const std::string_view k = in.key();
                if (k == "channelId")
                    channelId = in.optInteger();
                else if (k == "price")
                    price = in.decimal();
                else
                    in.skip();
            } while (in.ok() && in.nextMember());
        }
        out.append(ItemChannel(price, {.channelId = channelId}));
    } while (in.ok() && in.nextElement());
    return out;
}

std::optional<QString> textColumn(sqlite3_stmt* st, int col)
{
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
}

std::optional<qint64> intColumn(sqlite3_stmt* st, int col)
{
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(st, col);
}

void BM_HandSql_ReadCatalogueByName(benchmark::State& state)
{
    const int count = int(state.range(0));
    catalogueOf(count);
    sqlite3* db = Realms::get().handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT id, categoryId, name, categoryName, description, code, price, uom, image, version,"
            " serialized, customPrice, forbidMinusStock, excludeTax, favorite, taxType, modifierGroups, channels"
            " FROM Item ORDER BY name COLLATE NOCASE, rowid",
            -1, &st, nullptr)
        != SQLITE_OK) {
        state.SkipWithError("cannot prepare");
        return;
    }
    for (auto _ : state) {
        std::vector<Item> rows;
        rows.reserve(size_t(count));
        bool ok = true;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Item::Named named;
            named.categoryId = intColumn(st, 1);
            named.name = textColumn(st, 2);
            named.categoryName = textColumn(st, 3);
            named.description = textColumn(st, 4);
            named.code = textColumn(st, 5);
            named.uom = textColumn(st, 7);
            if (sqlite3_column_type(st, 8) != SQLITE_NULL)
                named.image
                    = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 8)), sqlite3_column_bytes(st, 8));
            named.taxType = textColumn(st, 15);
            PartsText groups(reinterpret_cast<const char*>(sqlite3_column_text(st, 16)), sqlite3_column_bytes(st, 16));
            named.modifierGroups = handGroups(groups);
            PartsText channels(reinterpret_cast<const char*>(sqlite3_column_text(st, 17)),
                               sqlite3_column_bytes(st, 17));
            named.channels = handChannels(channels);
            ok = ok && groups.ok() && groups.atEnd() && channels.ok() && channels.atEnd();
            const auto* price = reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
            const auto decimalPrice
                = objectdb::Decimal128::parse(std::string_view(price, size_t(sqlite3_column_bytes(st, 6))));
            ok = ok && decimalPrice;
            rows.emplace_back(sqlite3_column_int64(st, 0), decimalPrice.value_or(objectdb::Decimal128()),
                              sqlite3_column_int64(st, 9), sqlite3_column_int(st, 10) != 0,
                              sqlite3_column_int(st, 11) != 0, sqlite3_column_int(st, 12) != 0,
                              sqlite3_column_int(st, 13) != 0, sqlite3_column_int(st, 14) != 0, std::move(named));
        }
        sqlite3_reset(st);
        state.PauseTiming();
        if (rc != SQLITE_DONE || !ok || !wholeCatalogue(rows, count)) {
            state.SkipWithError("wrong catalogue");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(st);
    perItem(state);
}

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    // The database lives in a temporary folder; the preference store stays out of the user's.
    qputenv("XDG_DATA_HOME", tmp().path().toUtf8());
    const std::vector<int> counts = bench::itemCounts(argc, argv, {5000, 20000, 80000});
    for (int count : counts) {
        benchmark::RegisterBenchmark("BM_ItemDao_StoreNewPage", BM_ItemDao_StoreNewPage)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ItemDao_StoreChangedPage", BM_ItemDao_StoreChangedPage)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
    }
    // The reads of one size run together, over one database filled once.
    for (int count : counts) {
        benchmark::RegisterBenchmark("BM_ItemDao_ReadCatalogueByName", BM_ItemDao_ReadCatalogueByName)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ObjectDb_ListItemsByName", BM_ObjectDb_ListItemsByName)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_HandSql_ReadCatalogueByName", BM_HandSql_ReadCatalogueByName)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({{"BM_ItemDao_ReadCatalogueByName", "BM_HandSql_ReadCatalogueByName"},
                                   {"BM_ObjectDb_ListItemsByName", "BM_HandSql_ReadCatalogueByName"}});
    const int status = bench::runChecked(&reporter);
    benchmark::Shutdown();
    return status;
}

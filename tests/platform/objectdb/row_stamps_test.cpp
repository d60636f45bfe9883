// Row stamps and single-row loads of live results: what a list model reads instead of decoding
// the whole result.
#include "tests/platform/objectdb/test_records.h"
#include "tests/support/temp_dirs.h"

#include <gtest/gtest.h>

#include <set>

using namespace objectdb;

namespace {

QString stampsDbPath()
{
    // The file name is fixed, so keeping tests apart rests on the directory freshDir returns.
    return testsupport::freshDir(QStringLiteral("stamps")) + QStringLiteral("/test.db");
}

std::vector<qint64> rowIds(const std::vector<RowStamp>& stamps)
{
    // Keeps only row ids, so stamp order can be compared with the row ids of decoded records.
    std::vector<qint64> out;
    for (const auto& s : stamps)
        out.push_back(s.rowId);
    return out;
}

} // namespace

TEST(RowStamps, FollowTheQueryOrderFilterAndLimitWithTheRowIdsOfItsRecords)
{
    auto db = Database::open(testConfig(stampsDbPath()));
    db->write([&] {
        db->add(testItem(1, "Kopi", 300));
        db->add(testItem(2, "Teh", 100));
        db->add(testItem(3, "Roti", 200));
        db->add(TItem(4, Decimal128(50), false, {.name = QStringLiteral("Off")}));
    });
    // Record 4 is inactive, so three records pass. Their stamps must list row ids in the same
    // price order that freeze decodes.
    const auto sorted = db->query<TItem>(QStringLiteral("active == true SORT(price ASC)"));
    const auto records = sorted.freeze();
    ASSERT_EQ(records.size(), 3u);
    std::vector<qint64> expected;
    for (const auto& r : records)
        expected.push_back(r.rowId());
    EXPECT_EQ(rowIds(sorted.stamps()), expected);

    const auto limited = db->query<TItem>(QStringLiteral("TRUEPREDICATE SORT(price DESC) LIMIT(2)"));
    // price DESC with LIMIT(2) leaves only Kopi (300) and Roti (200), each decoded by its row id.
    const auto top = limited.stamps();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(limited.load(top[0].rowId)->id(), 1);
    EXPECT_EQ(limited.load(top[1].rowId)->id(), 3);

    // all() yields four stamps. Their keys go into a set, so the check holds in any order.
    const auto keys = db->all<TItem>().stamps();
    std::set<quint64> distinct;
    for (const auto& s : keys)
        distinct.insert(s.key);
    EXPECT_EQ(distinct.size(), 4u) << "each record has its own identity";
}

TEST(RowStamps, KeepTheIdentityThroughAnUpdateAndMoveTheContentOnlyOfTheChangedRow)
{
    auto db = Database::open(testConfig(stampsDbPath()));
    db->write([&] {
        db->add(testItem(1, "Kopi", 300, {TModifier(1, Decimal128(5))}));
        db->add(testItem(2, "Teh", 100));
    });
    const auto results = db->all<TItem>();
    // These stamps are the baseline for the three changes below.
    const auto before = results.stamps();

    // The same values written again change nothing.
    db->write([&] { db->add(testItem(2, "Teh", 100), Update::Modified); });
    // Equal stamps include equal content, so rewriting identical values must leave the content
    // digest unchanged.
    EXPECT_EQ(results.stamps(), before);

    // A change inside a part moves the content digest; the identity and the row stay.
    db->write([&] { db->add(testItem(1, "Kopi", 300, {TModifier(1, Decimal128(6))}), Update::Modified); });
    // Only the modifier price inside item 1 changed, from 5 to 6.
    const auto after = results.stamps();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].rowId, before[0].rowId);
    EXPECT_EQ(after[0].key, before[0].key);
    EXPECT_NE(after[0].content, before[0].content);
    // Item 2 was untouched, so its whole stamp, row id included, matches.
    EXPECT_EQ(after[1], before[1]);

    // Removed and added again (a sync that clears a class first): a new row, the same identity.
    db->write([&] {
        // The removal and the re-add happen in one write.
        db->removeByKey<TItem>(qint64(1));
        db->add(testItem(1, "Kopi", 300, {TModifier(1, Decimal128(6))}));
    });
    // Item 2 now comes first because item 1's new row was inserted after it. The key and content
    // match the last update, since the values are the same.
    const auto readded = results.stamps();
    ASSERT_EQ(readded.size(), 2u);
    EXPECT_EQ(readded[0], before[1]) << "unsorted results keep insertion order";
    EXPECT_NE(readded[1].rowId, after[0].rowId);
    EXPECT_EQ(readded[1].key, after[0].key);
    EXPECT_EQ(readded[1].content, after[0].content);
}

TEST(RowStamps, KeylessAndNullKeyedRecordsHaveIdentities)
{
    auto db = Database::open(testConfig(stampsDbPath()));
    db->write([&] {
        // Two identical TQueue records with no key of their own.
        db->add(TQueue(QStringLiteral("a")));
        db->add(TQueue(QStringLiteral("a")));
        // One TStaff with a null key and one keyed 's1'. Both must still get distinct identities.
        db->add(TStaff(std::nullopt, 1));
        db->add(TStaff(QStringLiteral("s1"), 1));
    });
    const auto queue = db->all<TQueue>().stamps();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].key, quint64(queue[0].rowId)) << "a keyless record is known by its row";
    EXPECT_NE(queue[0].key, queue[1].key);
    EXPECT_EQ(queue[0].content, queue[1].content) << "equal rows hold equal content";

    const auto staff = db->all<TStaff>().stamps();
    ASSERT_EQ(staff.size(), 2u);
    EXPECT_NE(staff[0].key, staff[1].key);
}

TEST(RowStamps, LoadDecodesOneRowAndNothingOnceItIsGone)
{
    auto db = Database::open(testConfig(stampsDbPath()));
    db->write([&] {
        db->add(testItem(1, "Kopi", 300, {TModifier(7, Decimal128(1500), QStringLiteral("Large"))}));
        db->add(testItem(2, "Teh", 100));
    });
    // Sorted by id descending, stamps[1] belongs to Kopi.
    const auto results = db->query<TItem>(QStringLiteral("TRUEPREDICATE SORT(id DESC)"));
    const auto stamps = results.stamps();
    ASSERT_EQ(stamps.size(), 2u);
    // load decodes the whole record, including its modifiers list, from one row id.
    const auto kopi = results.load(stamps[1].rowId);
    ASSERT_TRUE(kopi);
    EXPECT_EQ(kopi->id(), 1);
    EXPECT_EQ(kopi->rowId(), stamps[1].rowId);
    EXPECT_EQ(kopi->name(), "Kopi");
    ASSERT_EQ(kopi->modifiers().size(), 1);
    EXPECT_EQ(kopi->modifiers()[0].name(), "Large");

    db->write([&] { db->removeByKey<TItem>(qint64(1)); });
    // After the removal, the old row id loads nothing and the stamps shrink to one.
    EXPECT_FALSE(results.load(stamps[1].rowId));
    EXPECT_EQ(results.stamps().size(), 1u);
    EXPECT_EQ(results.database(), db);
    // A default-constructed Results yields no stamps and loads nothing.
    EXPECT_TRUE(Results<TItem>().stamps().empty());
    EXPECT_FALSE(Results<TItem>().load(1));
}

TEST(RowStamps, BindTheQueryArguments)
{
    auto db = Database::open(testConfig(stampsDbPath()));
    db->write([&] {
        for (int i = 1; i <= 6; ++i)
            db->add(testItem(i, i % 2 ? "odd" : "even", i * 10));
    });
    // Odd ids are named 'odd' and priced at ten times the id. price > 10 drops item 1 (10),
    // leaving 3 (30) and 5 (50), ordered 5 then 3.
    const auto results
        = db->query<TItem>(QStringLiteral("name == $0 AND price > $1 SORT(price DESC)"), {QStringLiteral("odd"), 10});
    const auto stamps = results.stamps();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(results.load(stamps[0].rowId)->id(), 5);
    EXPECT_EQ(results.load(stamps[1].rowId)->id(), 3);
}

namespace {

// What a result shows, in order: enough to tell a stale record from a fresh one.
QStringList shownItems(const std::vector<TItem>& rows)
{
    QStringList out;
    for (const TItem& r : rows)
        out << QStringLiteral("%1:%2:%3")
                   .arg(r.id())
                   .arg(r.name().value_or(QStringLiteral("-")))
                   .arg(r.price().toString());
    return out;
}

} // namespace

TEST(RowStamps, TheChangedRowsOfAClassAreKnownUntilTheLogIsTooLong)
{
    auto db = Database::open(testConfig(stampsDbPath()));
    db->write([&] {
        for (int i = 1; i <= 3; ++i)
            db->add(testItem(i, "x", i));
    });
    const auto stamps = db->all<TItem>().stamps();
    // changedRowsSince counts from this TItem generation.
    const quint64 before = db->generation(QStringLiteral("TItem"));
    // An update in place names its row, though no row was inserted.
    db->write([&] { db->add(testItem(2, "y", 2), Update::Modified); });
    // stamps[1] is item 2, because all() keeps insertion order.
    EXPECT_EQ(db->changedRowsSince(QStringLiteral("TItem"), before), std::vector<qint64>{stamps[1].rowId});
    // A removal names nothing: the row's absence shows.
    const quint64 updated = db->generation(QStringLiteral("TItem"));
    db->write([&] { db->removeByKey<TItem>(qint64(3)); });
    EXPECT_EQ(db->changedRowsSince(QStringLiteral("TItem"), updated), std::vector<qint64>{});
    // A generation past the current one gives an empty optional, unlike the empty list returned
    // after a removal.
    EXPECT_FALSE(db->changedRowsSince(QStringLiteral("TItem"), db->generation(QStringLiteral("TItem")) + 1));
    // Far behind: no longer known.
    db->write([&] {
        // 5000 updates of item 1 make the log too long to answer from 'before'.
        for (int i = 0; i < 5000; ++i)
            db->add(testItem(1, "z", i), Update::Modified);
    });
    EXPECT_FALSE(db->changedRowsSince(QStringLiteral("TItem"), before));
    // One generation back still resolves to item 1's row, the only row those updates touched.
    EXPECT_EQ(db->changedRowsSince(QStringLiteral("TItem"), db->generation(QStringLiteral("TItem")) - 1),
              std::vector<qint64>{stamps[0].rowId});
}

TEST(RowStamps, ALiveResultAfterEachKindOfChangeEqualsAFreshQuery)
{
    auto db = Database::open(testConfig(stampsDbPath()));
    db->write([&] {
        for (int i = 1; i <= 200; ++i)
            db->add(testItem(i, QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(), i));
    });
    const QString query = QStringLiteral("active == true AND price < 150 SORT(name DESC)");
    const auto live = db->query<TItem>(query);
    // Prices 1 through 149 pass price < 150, and every testItem here is active.
    ASSERT_EQ(live.size(), 149);
    struct Case {
        const char* what;
        std::function<void()> body;
    };
    // The changes accumulate, so each case runs on the state the earlier ones left. After every
    // write the live result is frozen and compared with a fresh list, shown as id:name:price, so a
    // stale name, price or position shows as a difference.
    const Case cases[] = {
        {"a price changed in place", [&] { db->add(testItem(10, "Item 010", 11), Update::Modified); }},
        {"a renamed record moves", [&] { db->add(testItem(20, "Item 999", 20), Update::Modified); }},
        {"a record leaves the filter", [&] { db->add(testItem(30, "Item 030", 500), Update::Modified); }},
        {"a record joins the filter", [&] { db->add(testItem(170, "Item 170", 1), Update::Modified); }},
        {"a new record", [&] { db->add(testItem(201, "Item 000", 5)); }},
        {"a removal", [&] { db->removeByKey<TItem>(qint64(40)); }},
        {"removed and added again",
         [&] {
             db->removeByKey<TItem>(qint64(50));
             db->add(testItem(50, "Item 050", 50));
         }},
        {"removed by predicate", [&] { db->removeWhere<TItem>(QStringLiteral("price < 5")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->write(c.body);
        EXPECT_EQ(shownItems(live.freeze()), shownItems(db->list<TItem>(query)));
    }
    // A write that rolls back after the live result read its changed rows.
    EXPECT_THROW(db->write([&] {
        // Item 70's price moves it out of the filter and item 80 is removed, both inside a write
        // that then throws.
        db->add(testItem(70, "Item 070", 1000), Update::Modified);
        db->removeByKey<TItem>(qint64(80));
        // Inside the write, the live result already shows the uncommitted changes and matches a
        // fresh query run in the same write.
        EXPECT_EQ(shownItems(live.freeze()), shownItems(db->list<TItem>(query)));
        throw std::runtime_error("rolled back");
    }),
                 std::runtime_error);
    // After the rollback, the live result matches the restored records again, and its size equals
    // the database's count for the query.
    EXPECT_EQ(shownItems(live.freeze()), shownItems(db->list<TItem>(query)));
    EXPECT_EQ(live.size(), db->count<TItem>(query));
}

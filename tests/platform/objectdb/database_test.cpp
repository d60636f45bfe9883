/*
 * Tests the objectdb Database over SQLite: adding with and without upsert, removing, write
 * transactions and rollback, change notices on the event loop, frozen against live results,
 * reopening files, migrations, columns and indexes that follow the schema, refusal of unregistered
 * classes, how stored rows are read and written (JSON text columns included), and file
 * permissions. Each test opens a fresh file from dbPath() with the record classes of
 * test_records.h. TItem holds TModifier parts, TQueue has no key and TStaff has an optional key.
 * Changes are allowed only inside write(). Some tests use handle() with raw SQLite to leave rows
 * as an older or foreign writer might.
 */
#include "tests/platform/objectdb/test_records.h"
#include "tests/support/temp_dirs.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace objectdb;

namespace {

// Every call makes a fresh folder, so each test starts from an empty file.
QString dbPath()
{
    return testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/test.db");
}

// Two passes give events posted during the first pass a chance to be delivered before the test
// counts notices.
void drainEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(Database, AddWithUpdateReplacesRootAndItsPartsInPlace)
{
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] {
        db->add(testItem(1, "Kopi", 10000, {TModifier(1, Decimal128(1000)), TModifier(2, Decimal128(2000))}));
        db->add(testItem(2, "Teh", 8000));
        db->add(testItem(3, "Roti", 12000));
    });
    // Edit a detached copy: drop one part, add another, rename.
    TItem copy = *db->find<TItem>(1);
    copy.modifiers().removeFirst();
    copy.modifiers().append(TModifier(9, Decimal128(500), QStringLiteral("Extra shot")));
    copy.setName(QStringLiteral("Kopi Susu"));
    EXPECT_EQ(db->find<TItem>(1)->modifiers().size(), 2) << "a copy is detached until written";
    // Update::Modified turns add into an upsert by key, and the parts list is replaced as a whole:
    // modifier 1 goes, 2 stays and 9 is added.
    db->write([&] { db->add(copy, Update::Modified); });

    const auto all = db->list<TItem>();
    ASSERT_EQ(all.size(), 3u);
    // The upsert keeps the row in place, so id 1 still lists first instead of moving to the end.
    EXPECT_EQ(all[0].id(), 1) << "the upsert keeps the row's place";
    EXPECT_EQ(all[0].name(), "Kopi Susu");
    ASSERT_EQ(all[0].modifiers().size(), 2);
    EXPECT_EQ(all[0].modifiers()[0].id(), 2);
    EXPECT_EQ(all[0].modifiers()[1].name(), "Extra shot");
    EXPECT_EQ(db->count<TItem>(), 3);
}

TEST(Database, AddWithoutUpdateRefusesAnExistingKeyAndKeylessRootsAlwaysAdd)
{
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] { db->add(testItem(1, "Kopi", 1)); });
    // A plain add of an existing key throws Error and the write rolls back, so the old name stays.
    EXPECT_THROW(db->write([&] { db->add(testItem(1, "Again", 2)); }), Error);
    EXPECT_EQ(db->find<TItem>(1)->name(), "Kopi");

    db->write([&] {
        db->add(TQueue(QStringLiteral("a")));
        // TQueue has no key, so even an upsert adds a second row.
        db->add(TQueue(QStringLiteral("a")), Update::Modified);
    });
    EXPECT_EQ(db->count<TQueue>(), 2);

    // A null optional key is still one record.
    db->write([&] { db->add(TStaff(std::nullopt, 1)); });
    db->write([&] { db->add(TStaff(std::nullopt, 2), Update::Modified); });
    EXPECT_EQ(db->count<TStaff>(), 1);
    EXPECT_EQ(db->find<TStaff>(Value())->version(), 2);
    EXPECT_THROW(db->write([&] { db->add(TStaff(std::nullopt, 3)); }), Error);
}

TEST(Database, RemovesByKeyRowIdAndPredicate)
{
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] {
        for (int i = 1; i <= 5; ++i)
            db->add(testItem(i, "x", i));
        db->add(TQueue(QStringLiteral("one")));
        db->add(TQueue(QStringLiteral("two")));
    });
    // The list is read first so that one record can be removed by identity.
    const auto queue = db->list<TQueue>();
    db->write([&] {
        EXPECT_TRUE(db->remove(queue[0]));
        EXPECT_TRUE(db->removeByKey<TItem>(2));
        EXPECT_FALSE(db->removeByKey<TItem>(42));
        // $0 is bound to 4 and price equals i, so ids 4 and 5 go. Ids 1 and 3 remain after id 2
        // was removed by key.
        EXPECT_EQ(db->removeWhere<TItem>(QStringLiteral("price >= $0"), {4}), 2);
        // Parts have no table of their own: removeAll finds none and find throws SchemaError.
        EXPECT_EQ(db->removeAll<TModifier>(), 0) << "parts live in their roots";
    });
    EXPECT_EQ(db->list<TQueue>().at(0).message(), "two");
    EXPECT_EQ(db->count<TItem>(), 2);
    EXPECT_THROW(db->find<TModifier>(1), SchemaError);
}

TEST(Database, WriteRollsBackOnThrowAndRefusesNesting)
{
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] { db->add(testItem(1, "Kopi", 1)); });
    // The throw undoes both the add and the remove, and the exception leaves write() unchanged.
    EXPECT_THROW(db->write([&] {
        db->add(testItem(2, "Teh", 2));
        db->removeByKey<TItem>(1);
        throw std::runtime_error("card declined");
    }),
                 std::runtime_error);
    EXPECT_FALSE(db->isInWriteTransaction());
    EXPECT_TRUE(db->find<TItem>(1).has_value());
    EXPECT_FALSE(db->find<TItem>(2).has_value());

    // A callee joins an open write instead of opening a second one.
    auto store = [&](qint64 id) {
        auto body = [&] { db->add(testItem(id, "y", 1)); };
        if (db->isInWriteTransaction())
            body();
        else
            db->write(body);
    };
    db->write([&] {
        EXPECT_TRUE(db->isInWriteTransaction());
        store(3);
        // The nested write throws but is caught in here, so the outer write still commits item 3.
        EXPECT_THROW(db->write([] {}), Error);
    });
    store(4);
    // Items 1, 3 and 4 exist.
    EXPECT_EQ(db->count<TItem>(), 3);
    EXPECT_THROW(db->add(testItem(5, "z", 1)), Error) << "changes outside a write are refused";
    // write() returns the value of its callable.
    EXPECT_EQ(db->write([] { return 42; }), 42);
}

TEST(Database, NotifiesAfterCommitNeverInsideAWrite)
{
    auto db = Database::open(testConfig(dbPath()));
    // A live query with $0 = 5, sorted by price in descending order.
    auto results = db->query<TItem>(QStringLiteral("price > $0 SORT(price DESC)"), {5});
    QObject ctx;
    int notices = 0;
    bool inWriteAtNotice = false;
    // The flag records whether any notice ever arrived during a write.
    results.observe(&ctx, [&] {
        ++notices;
        inWriteAtNotice |= db->isInWriteTransaction();
    });
    drainEvents();
    // The first notice comes on the first event-loop pass, even with no change.
    EXPECT_EQ(notices, 1) << "the first notice comes at once";

    db->write([&] {
        db->add(testItem(1, "a", 10));
        db->add(testItem(2, "b", 20));
        // Draining inside the write delivers nothing, because notices are posted only after the
        // commit.
        drainEvents();
        EXPECT_EQ(notices, 1);
    });
    EXPECT_EQ(notices, 1) << "notices are queued on the event loop";
    drainEvents();
    EXPECT_EQ(notices, 2);
    EXPECT_FALSE(inWriteAtNotice);
    ASSERT_EQ(results.size(), 2);
    // Price 20 sorts before 10, so id 2 comes first.
    EXPECT_EQ(results[0].id(), 2);

    // A rolled-back write and a write to another class notify nothing.
    try {
        db->write([&] {
            db->add(testItem(3, "c", 30));
            throw 1;
        });
    } catch (int) {
    }
    db->write([&] { db->add(TQueue(QStringLiteral("q"))); });
    drainEvents();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(results.size(), 2);
}

TEST(Database, FrozenResultsIgnoreLaterWritesWhileLiveResultsFollow)
{
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] {
        for (int i = 1; i <= 3; ++i)
            db->add(testItem(i, "x", i));
    });
    auto live = db->all<TItem>();
    // freeze() keeps the results as they are now; the live results follow later writes.
    const auto frozen = live.freeze();
    db->write([&] {
        db->removeByKey<TItem>(1);
        db->add(testItem(9, "y", 9));
    });
    EXPECT_EQ(frozen.size(), 3u);
    EXPECT_EQ(frozen[0].id(), 1);
    ASSERT_EQ(live.size(), 3);
    // After id 1 is removed and id 9 added, the live order is 2, 3, 9.
    EXPECT_EQ(live[0].id(), 2);
    EXPECT_EQ(live[2].id(), 9);
    // Deleting while walking a snapshot skips nothing.
    db->write([&] {
        // Walking a frozen copy while removing keeps the loop from running over a list that
        // shrinks under it.
        for (const auto& r : live.freeze())
            db->remove(r);
    });
    EXPECT_TRUE(live.isEmpty());
}

TEST(Database, ReopensAFileWithEverythingCommitted)
{
    const QString path = dbPath();
    const ObjectId oid = ObjectId::generate();
    // The sub-millisecond digits show whether microsecond precision survives.
    const Timestamp when = Timestamp::fromMicros(1'700'000'000'123'456);
    {
        auto db = Database::open(testConfig(path));
        db->write([&] {
            db->add(TItem(1, Decimal128(QStringLiteral("0.1")), true,
                          {.name = QStringLiteral("Kopi"),
                           .date = when,
                           .category = TCategory(4, QStringLiteral("Drinks")),
                           .days = {1, 2},
                           .tags = {QStringLiteral("a'b")},
                           .ref = oid,
                           .image = QByteArray(300, '\0')}));
        });
    }
    auto db = Database::open(testConfig(path));
    const auto it = db->find<TItem>(1);
    ASSERT_TRUE(it.has_value());
    // The decimal reads back exactly as "0.1".
    EXPECT_EQ(it->price().toString(), "0.1");
    EXPECT_EQ(it->date(), when) << "microseconds survive";
    EXPECT_EQ(it->category()->id(), 4);
    EXPECT_EQ(it->days(), (QList<qint64>{1, 2}));
    EXPECT_EQ(it->tags(), QStringList{QStringLiteral("a'b")});
    EXPECT_EQ(it->ref(), oid);
    EXPECT_EQ(it->image()->size(), 300);
    // An unset optional number stays empty after the reopen.
    EXPECT_FALSE(it->number().has_value());
}

TEST(Database, MigratesOlderFilesAndOnlyThem)
{
    const QString path = dbPath();
    std::vector<quint64> calls;
    // Builds a config at the given version whose migration records the old version and renames
    // every item. It runs inside a write, so its upserts are allowed.
    auto config = [&](quint64 version) {
        auto c = testConfig(path, version);
        c.migration = [&](Database& db, quint64 old) {
            calls.push_back(old);
            EXPECT_TRUE(db.isInWriteTransaction());
            for (auto it : db.list<TItem>()) {
                it.setName(QStringLiteral("migrated from %1").arg(old));
                db.add(it, Update::Modified);
            }
        };
        return c;
    };
    {
        // A new file is created at version 6 without migrating.
        auto db = Database::open(config(6));
        db->write([&] { db->add(testItem(1, "old", 1)); });
    }
    EXPECT_TRUE(calls.empty()) << "a new file is created at its version without migrating";
    {
        // Opening at 20 migrates once, with old version 6.
        auto db = Database::open(config(20));
        EXPECT_EQ(db->find<TItem>(1)->name(), "migrated from 6");
    }
    {
        auto db = Database::open(config(20));
    }
    EXPECT_EQ(calls, std::vector<quint64>{6}) << "a file at the current version is not migrated";
    // A file already at 20 opened with 19 is refused with SchemaError.
    EXPECT_THROW(Database::open(config(19)), SchemaError) << "a newer file is refused";
}

TEST(Database, FailedMigrationLeavesTheFileAsItWas)
{
    const QString path = dbPath();
    {
        auto db = Database::open(testConfig(path, 6));
        db->write([&] { db->add(testItem(1, "old", 1)); });
    }
    auto c = testConfig(path, 7);
    // The migration removes item 1 and then throws. Open fails and the removal is rolled back, so
    // the file stays at version 6.
    c.migration = [](Database& db, quint64) {
        db.removeByKey<TItem>(1);
        throw std::runtime_error("step failed");
    };
    EXPECT_THROW(Database::open(c), std::runtime_error);
    auto again = testConfig(path, 7);
    int runs = 0;
    // The next open at version 7 migrates again from 6, exactly once, and item 1 is still there.
    again.migration = [&](Database&, quint64 old) {
        ++runs;
        EXPECT_EQ(old, 6u);
    };
    auto db = Database::open(again);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(db->find<TItem>(1).has_value());
}

TEST(Database, AddsAndDropsColumnsWhenTheSchemaChanges)
{
    const QString path = dbPath();
    {
        auto db = Database::open(testConfig(path));
        db->write([&] { db->add(testItem(1, "Kopi", 5)); });
        // Raw SQL adds a column the schema lacks and drops one it has.
        sqlite3_exec(db->handle(), "ALTER TABLE \"TItem\" ADD COLUMN \"legacy\" TEXT", nullptr, nullptr, nullptr);
        sqlite3_exec(db->handle(), "ALTER TABLE \"TItem\" DROP COLUMN \"tags\"", nullptr, nullptr, nullptr);
    }
    // Reopening at the same version restores "tags" (read back empty) and drops "legacy", so
    // selecting legacy fails with SQLITE_ERROR.
    auto db = Database::open(testConfig(path));
    const auto it = db->find<TItem>(1);
    ASSERT_TRUE(it);
    EXPECT_EQ(it->name(), "Kopi");
    EXPECT_TRUE(it->tags().isEmpty());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "SELECT legacy FROM TItem", -1, &st, nullptr), SQLITE_ERROR);
    sqlite3_finalize(st);
}

TEST(Database, AMigrationReadsAColumnTheSchemaDropped)
{
    const QString path = dbPath();
    {
        auto db = Database::open(testConfig(path, 6));
        db->write([&] {
            db->add(testItem(1, "Kopi", 5));
            db->add(testItem(2, "Teh", 3));
        });
        // "title" exists only in the file and is outside the schema at version 6.
        ASSERT_EQ(
            sqlite3_exec(db->handle(), "ALTER TABLE \"TItem\" ADD COLUMN \"title\" TEXT", nullptr, nullptr, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db->handle(), "UPDATE \"TItem\" SET \"title\" = 'Kopi Susu' WHERE \"id\" = 1", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    auto c = testConfig(path, 7);
    // The migration can still read the extra column, so columns are dropped only after it
    // finishes.
    c.migration = [](Database& db, quint64) {
        // The old column's values move into the property that replaces it.
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db.handle(), "SELECT id, title FROM TItem WHERE title IS NOT NULL", -1, &st, nullptr),
            SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto it = db.find<TItem>(sqlite3_column_int64(st, 0));
            it->setName(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            db.add(*it, Update::Modified);
        }
        sqlite3_finalize(st);
    };
    auto db = Database::open(c);
    EXPECT_EQ(db->find<TItem>(1)->name(), "Kopi Susu");
    // Row 2 has a NULL title, is not selected and keeps "Teh".
    EXPECT_EQ(db->find<TItem>(2)->name(), "Teh");
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db->handle(), "SELECT title FROM TItem", -1, &st, nullptr), SQLITE_ERROR)
        << "dropped once the migration is done";
    sqlite3_finalize(st);
}

// Indexed properties get their index in a new file and in one made before the index existed; a
// column that left the schema goes even when an index was made on it.
TEST(Database, IndexesFollowTheSchema)
{
    // Lists TItem's indexes; "sql IS NOT NULL" leaves out the automatic indexes SQLite makes for
    // constraints.
    auto indexes = [](Database& db) {
        QStringList names;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db.handle(),
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'TItem' AND sql IS NOT NULL", -1, &st,
            nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return names;
    };
    const QString path = dbPath();
    {
        auto db = Database::open(testConfig(path));
        // A new file has only the index for the indexed date property.
        EXPECT_EQ(indexes(*db), QStringList{"TItem_date"});
        db->write([&] { db->add(testItem(1, "Kopi", 5)); });
        // The date index is dropped, and a legacy column gets an index of its own.
        ASSERT_EQ(sqlite3_exec(db->handle(), "DROP INDEX \"TItem_date\"", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db->handle(), "ALTER TABLE \"TItem\" ADD COLUMN \"legacy\" TEXT", nullptr, nullptr, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db->handle(), "CREATE INDEX \"TItem_legacy\" ON \"TItem\" (\"legacy\")", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    auto db = Database::open(testConfig(path));
    // Reopening rebuilds TItem_date and drops the legacy index along with its column.
    EXPECT_EQ(indexes(*db), QStringList{"TItem_date"});
    EXPECT_EQ(db->find<TItem>(1)->name(), "Kopi");
}

TEST(Database, RefusesClassesOutsideTheSchemaAndBadKeys)
{
    // Only TItem is registered in this config.
    objectdb::Config c;
    c.path = dbPath();
    c.schemaVersion = 1;
    c.add<TItem>();
    auto db = Database::open(c);
    // An unregistered class is refused with SchemaError.
    EXPECT_THROW(db->list<TQueue>(), SchemaError);
    // A string key for TItem's integer key is refused with QueryError.
    EXPECT_THROW(db->find<TItem>(QStringLiteral("1")), QueryError);
}

// ---- reading stored rows --------------------------------------------------------------------------

namespace {

// Writes one column of row `id` directly, as an older or a foreign writer may have left it (the
// value is always bound; the column names are this file's own constants).
template <class Bind> void setColumn(Database& db, const char* column, qint64 id, Bind bind)
{
    // The column name is spliced in; the value is parameter 1 and the id is parameter 2.
    const QByteArray sql = QByteArray("UPDATE \"TItem\" SET \"") + column + "\" = ? WHERE \"id\" = ?";
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
    // The callback binds parameter 1 in the column's stored type.
    bind(st);
    sqlite3_bind_int64(st, 2, id);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
}

void setText(Database& db, const char* column, qint64 id, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text before the call returns.
    setColumn(db, column, id,
              [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, text.data(), int(text.size()), SQLITE_TRANSIENT); });
}

} // namespace

TEST(StoredRead, EveryPropertyTypeRoundTripsThroughFindAndList)
{
    const ObjectId oid = ObjectId::generate();
    // Record 1 pushes extremes: a long decimal, escapes and non-BMP characters, a pre-1970 time,
    // parts with a negative id and zero price, the int64 maximum in days, null and empty tags, and
    // bytes holding NUL and quotes.
    const std::vector<TItem> written = {
        TItem(
            1, Decimal128(QStringLiteral("-1234567890123456789.000123")), true,
            {.name = QStringLiteral("Kopi \"Tubruk\"\\ \t\n/ é ☕ 𝄞"),
             .number = -42,
             .date = Timestamp::fromMicros(-1'234'567),
             .category = TCategory(4, QStringLiteral("Minuman \"panas\"")),
             .modifiers = {TModifier(1, Decimal128(QStringLiteral("0.000001")), QStringLiteral("Gula ½")),
                           TModifier(-2, Decimal128(0)),
                           TModifier(3, Decimal128(QStringLiteral("99999999999999999999999999999999.99")), QString())},
             .days = {0, -7, std::numeric_limits<qint64>::max()},
             .tags = {QString(), QStringLiteral("a\"b"), QStringLiteral("ü")},
             .ref = oid,
             .image = QByteArray("\x00\x01\xff\"\\", 5)}),
        // Nothing optional set: every null and empty form.
        TItem(2, Decimal128(), false),
        TItem(3, Decimal128(7), true,
              {.name = QString(),
               .number = std::numeric_limits<qint64>::min(),
               .date = Timestamp::fromMicros(1'700'000'000'123'456),
               .category = TCategory(0, QString()),
               .modifiers = {},
               .days = {},
               .tags = {},
               .ref = ObjectId(),
               .image = QByteArray()}),
    };
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] { db->addAll<TItem>(written); });

    // TRUEPREDICATE matches every row, and the sort lines rows up with the written ones.
    const std::vector<TItem> listed = db->list<TItem>(QStringLiteral("TRUEPREDICATE SORT(id ASC)"));
    ASSERT_EQ(listed.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        const TItem& w = written[i];
        SCOPED_TRACE(w.id());
        const auto found = db->find<TItem>(w.id());
        ASSERT_TRUE(found.has_value());
        // The find path and the list path must both give back what was written.
        for (const TItem* back : {&*found, &listed[i]}) {
            EXPECT_EQ(toEJson(*back), toEJson(w));
            EXPECT_EQ(back->date(), w.date()) << "microseconds survive";
            EXPECT_EQ(back->price().toString(), w.price().toString());
            EXPECT_GT(back->rowId(), 0);
        }
    }
}

// The parts and lists columns are written straight from the record as text; that text is the
// JSON library's compact dump of the stored form, escapes and all, so files written before and
// after read the same and a row's digest moves only when its content does.
TEST(StoredWrite, PartsAndListsAreTheJsonLibrarysTextOfTheStoredForm)
{
    // Holds a quote, backslash, slash, every JSON short escape, controls 0x01 and 0x1f, DEL, and
    // multi-byte UTF-8 up to a four-byte character.
    const QString awkward
        = QStringLiteral("q\"b\\s/\b\f\n\r\t") + QChar(0x01) + QChar(0x1f) + QChar(0x7f) + QStringLiteral(" é ☕ 𝄞");
    const std::vector<TItem> records = {
        TItem(1, Decimal128(QStringLiteral("-12.5")), true,
              {.name = awkward,
               .number = std::numeric_limits<qint64>::min(),
               .date = Timestamp::fromMicros(-1'234'567),
               .category = TCategory(-4, awkward),
               .modifiers = {TModifier(1, Decimal128(QStringLiteral("0.000001")), awkward), TModifier(2, Decimal128()),
                             TModifier(std::numeric_limits<qint64>::max(), Decimal128(3), QString())},
               .days = {0, -7, std::numeric_limits<qint64>::max()},
               .tags = {QString(), awkward, QStringLiteral("")},
               .ref = ObjectId::generate(),
               .image = QByteArray("\x00\x01\xff\"\\", 5)}),
        TItem(2, Decimal128(), false), // every null and empty form
    };
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] { db->addAll<TItem>(records); });
    const auto& schema = TItem::schema();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "SELECT category, modifiers, days, tags FROM TItem WHERE id = ?", -1,
                                 &st, nullptr),
              SQLITE_OK);
    for (const TItem& r : records) {
        SCOPED_TRACE(r.id());
        std::string whole;
        // writeStored's text of the whole record must equal the JSON library's compact dump of
        // toJson in Storage mode.
        schema.writeStored(r, whole);
        EXPECT_EQ(whole, schema.toJson(r, JsonMode::Storage).dump());
        sqlite3_bind_int64(st, 1, r.id());
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const char* columns[] = {"category", "modifiers", "days", "tags"};
        for (int c = 0; c < 4; ++c) {
            const std::string stored(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     size_t(sqlite3_column_bytes(st, c)));
            // Each property's ops are looked up by name, and its column text must equal the dump
            // of that property alone.
            const auto& ops = schema.ops(size_t(schema.indexOf(QString::fromLatin1(columns[c]))));
            EXPECT_EQ(stored, ops.toJson(r, JsonMode::Storage).dump()) << columns[c];
        }
        // Reset lets the same statement run again with the next id.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The parts and lists columns are read straight from their text; whatever that text holds, the
// record (or the error) is the one the JSON library makes of it.
TEST(StoredRead, PartsAndListsReadAsTheJsonLibraryReadsThem)
{
    struct Case {
        const char* column;
        std::string text;
    };
    // Cases cover valid text, escapes, reordered, unknown, absent and duplicate keys, the int64
    // limits, numeric and spaced prices and whitespace. Also: null, [] and empty text, values out
    // of range, wrong types, trailing text, bad escapes, raw controls and invalid UTF-8.
    const Case cases[] = {
        {"modifiers", R"([{"id":1,"name":"Kopi","price":"12.50"},{"id":2,"name":null,"price":"0"}])"},
        {"modifiers", R"([{"id":1,"name":"K \"T\" \\ \/ \b\f\n\r\t","price":"1"}])"},
        {"modifiers", R"([{"id":1,"name":"Es teh ☕ ü 𝄞 ","price":"1"}])"},
        {"modifiers", R"([{"id":1,"name":"caf\u00e9","price":"1"}])"},
        {"modifiers", R"([{"price":"5","name":"x","id":2}])"},  // keys out of order
        {"modifiers", R"([{"id":1,"gone":true,"price":"1"}])"}, // a dropped property
        {"modifiers", R"([{"id":3},{}])"},                      // absent keys
        {"modifiers", R"([{"id":1,"id":2}])"},
        {"modifiers", R"([{"id":-9223372036854775808,"price":15000},{"id":0,"price":-0}])"},
        {"modifiers", R"([{"id":9223372036854775807,"price":0.1}])"},
        {"modifiers", R"([{"id":1,"price":" 7 "},{"id":2,"price":"1e3"},{"id":3,"price":"-.5"}])"},
        {"modifiers", " [ { \"id\" : 1 ,\n\"price\"\t:\r\"2\" } ] "},
        {"modifiers", "null"},
        {"modifiers", "[]"},
        {"modifiers", ""},
        {"modifiers", R"([{"id":9223372036854775808}])"},
        {"modifiers", R"([{"id":1,"price":18446744073709551615}])"},
        {"modifiers", R"([null])"},
        {"modifiers", R"([{"id":1.5}])"},
        {"modifiers", R"([{"id":1e2}])"},
        {"modifiers", R"([{"id":01}])"},
        {"modifiers", R"([{"id":-}])"},
        {"modifiers", R"([{"id":true}])"},
        {"modifiers", R"([{"id":"1"}])"},
        {"modifiers", R"({"id":1})"},
        {"modifiers", R"([{"id":1,"price":"abc"}])"},
        {"modifiers", R"([{"id":1,"price":"1,5"}])"},
        {"modifiers", R"([{"id":1,)"},
        {"modifiers", R"([{"id":1}] x)"},
        {"modifiers", R"([{"id":1},])"},
        {"modifiers", R"([{"id":1,"name":"\x"}])"},
        {"modifiers", std::string(R"([{"id":1,"name":"a)") + '\t' + R"(b"}])"},         // a raw control character
        {"modifiers", std::string(R"([{"id":1,"name":")") + "\xff" + R"("}])"},         // not UTF-8
        {"modifiers", std::string(R"([{"id":1,"name":")") + "\xed\xa0\x80" + R"("}])"}, // a surrogate
        {"modifiers", std::string(R"([{"id":1,"name":")") + "\xc0\xaf" + R"("}])"},     // an overlong form
        {"category", R"({"id":5,"name":"Minuman"})"},
        {"category", R"({"name":"x"})"},
        {"category", "null"},
        {"category", "[]"},
        {"category", R"({"id":5,"name":5})"},
        {"days", "[1,null,-3]"},
        {"days", "[]"},
        {"days", "[1.5]"},
        {"days", R"(["1"])"},
        {"days", "{}"},
        {"tags", R"(["a",null,"b\tc",""])"},
        {"tags", "[1]"},
    };
    // The baseline row is written again before each case so the cases stay independent.
    const TItem written(1, Decimal128(5), true,
                        {.name = QStringLiteral("Kopi"),
                         .category = TCategory(1, QStringLiteral("C")),
                         .modifiers = {TModifier(8, Decimal128(1))},
                         .days = {9},
                         .tags = {QStringLiteral("t")}});
    auto db = Database::open(testConfig(dbPath()));
    const auto& schema = TItem::schema();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.text);
        db->write([&] { db->add(written, Update::Modified); });
        setText(*db, c.column, 1, c.text);
        std::optional<json> expected;
        try {
            TItem r = written;
            // Empty text stands for JSON null. With exceptions off, a parse failure yields a
            // discarded value that still goes through fromJson. If fromJson throws CodecError,
            // expected stays empty and both reads must throw too.
            const json parsed = c.text.empty() ? json() : json::parse(c.text, nullptr, /*allow_exceptions=*/false);
            schema.ops(size_t(schema.indexOf(QString::fromLatin1(c.column)))).fromJson(r, parsed, JsonMode::Storage);
            expected = toEJson(r);
        } catch (const CodecError&) {
        }
        // find and list must both give the record the library-based path produced.
        if (expected) {
            EXPECT_EQ(toEJson(*db->find<TItem>(1)), *expected);
            EXPECT_EQ(toEJson(db->list<TItem>().front()), *expected);
        } else {
            EXPECT_THROW(db->find<TItem>(1), CodecError);
            EXPECT_THROW(db->list<TItem>(), CodecError);
        }
    }
}

TEST(StoredRead, ADecimalColumnReadsIntegersRealsAndSpacedText)
{
    auto db = Database::open(testConfig(dbPath()));
    db->write([&] { db->add(testItem(1, "Kopi", 5)); });
    // An integer price reads as "12".
    setColumn(*db, "price", 1, [](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, 12); });
    EXPECT_EQ(db->find<TItem>(1)->price().toString(), "12");
    // A real 0.1 reads as the decimal "0.1", not the double's longer expansion.
    setColumn(*db, "price", 1, [](sqlite3_stmt* st) { sqlite3_bind_double(st, 1, 0.1); });
    EXPECT_EQ(db->find<TItem>(1)->price().toString(), "0.1");
    // Spaced text is trimmed and the trailing zero dropped: " 7.50 " gives "7.5".
    setText(*db, "price", 1, " 7.50 ");
    EXPECT_EQ(db->list<TItem>().front().price().toString(), "7.5");
    setText(*db, "price", 1, "1e-2");
    // Exponent text reads through the single-column path as well: "1e-2" gives 0.01.
    EXPECT_EQ(db->column<TItem>(QStringLiteral("price")).front().debugText(), "0.01");
}

TEST(Database, FilesAndTheFoldersMadeForThemAreTheOwnersOnly)
{
    const QString base = testsupport::freshDir(QStringLiteral("db"));
    // Neither folder exists yet; opening creates both.
    const QString path = base + QStringLiteral("/data/shop/test.db");
    {
        auto db = Database::open(testConfig(path));
        db->write([&] { db->add(testItem(1, "Kopi", 10000)); });
        const auto owner = QFile::ReadOwner | QFile::WriteOwner;
        // After a write the main, -wal and -shm files must exist. The User flags are masked out
        // because Qt reports them for the current user, who owns the files.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            SCOPED_TRACE(suffix.toStdString());
            ASSERT_TRUE(QFile::exists(path + suffix));
            EXPECT_EQ(QFile::permissions(path + suffix) & ~(owner | QFile::ReadUser | QFile::WriteUser),
                      QFile::Permissions());
        }
        for (const QString& dir : {base + QStringLiteral("/data"), base + QStringLiteral("/data/shop")}) {
            SCOPED_TRACE(dir.toStdString());
            // Created folders give no read access to group or others and no search access to
            // others.
            EXPECT_EQ(QFile::permissions(dir) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                      QFile::Permissions());
        }
    }
    // A file made readable by all before is closed again on opening.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    auto db = Database::open(testConfig(path));
    EXPECT_FALSE(QFile::permissions(path) & QFile::ReadOther);
}

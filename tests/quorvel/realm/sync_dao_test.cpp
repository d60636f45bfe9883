// The sync queue, the version rows with the versioned-upsert frame, and the API log.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/api_history_dao.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

class SyncQueueDaoTest : public DaoTest {};
class VersionDaoTest : public DaoTest {};
class ApiHistoryDaoTest : public DaoTest {};

TEST_F(SyncQueueDaoTest, EveryChangeAddsItsOwnEntryAndPendingLastsUntilTheLastIsRemoved)
{
    const QString order = ObjectId::generate().toHex();
    SyncQueueDao::add(order, SyncQueueType::ORDER);
    SyncQueueDao::add(order, SyncQueueType::ORDER);
    ASSERT_EQ(SyncQueueDao::all().size(), 2);
    EXPECT_TRUE(SyncQueueDao::pending(order));

    const auto entries = SyncQueueDao::all().freeze();
    SyncQueueDao::remove(entries[0]);
    EXPECT_TRUE(SyncQueueDao::pending(order));
    SyncQueueDao::remove(entries[1]);
    EXPECT_FALSE(SyncQueueDao::pending(order));
}

TEST_F(SyncQueueDaoTest, OnlyOrderEntriesCountForPendingAndErrorText)
{
    const QString ref = ObjectId::generate().toHex();
    SyncQueueDao::add(ref, SyncQueueType::CUSTOMER);
    EXPECT_FALSE(SyncQueueDao::pending(ref));
    EXPECT_EQ(SyncQueueDao::errorMessage(ref), std::nullopt);

    SyncQueueDao::add(ref, SyncQueueType::ORDER);
    EXPECT_TRUE(SyncQueueDao::pending(ref));
    EXPECT_EQ(SyncQueueDao::errorMessage(ref), std::nullopt); // no failed upload yet

    const auto orderEntry = db().list<SyncQueue>(QStringLiteral("type = 'ORDER'")).front();
    SyncQueueDao::error(orderEntry, QStringLiteral("Outlet closed"));
    EXPECT_EQ(SyncQueueDao::errorMessage(ref), QStringLiteral("Outlet closed"));
    EXPECT_TRUE(SyncQueueDao::pending(ref)); // a failed entry still protects the order
}

TEST_F(SyncQueueDaoTest, AddJoinsTheCallersWriteAndRollsBackWithIt)
{
    const ObjectId id = ObjectId::generate();
    EXPECT_THROW(db().write([&] {
        db().add(newOrder(id), objectdb::Update::Modified);
        SyncQueueDao::add(id.toHex(), SyncQueueType::ORDER); // would throw on a nested write
        EXPECT_EQ(db().count<SyncQueue>(), 1);
        throw std::runtime_error("payment failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(db().count<SyncQueue>(), 0);
    EXPECT_EQ(db().count<Order>(), 0);
}

TEST_F(SyncQueueDaoTest, ErrorOnAnEntryRemovedMeanwhileDoesNotBringItBack)
{
    SyncQueueDao::add(QStringLiteral("7"), SyncQueueType::FACILITY);
    const SyncQueue entry = SyncQueueDao::all().at(0);
    SyncQueueDao::remove(entry);
    SyncQueueDao::error(entry, QStringLiteral("late answer"));
    EXPECT_EQ(db().count<SyncQueue>(), 0);
}

// Entries whose record is gone used to wait for ever (and keep the pending-data warnings on).
TEST_F(SyncQueueDaoTest, EntriesThatCanNeverBeUploadedAreRemovedAndReported)
{
    const Order stored = newOrder();
    store(stored);
    store(Customer(ObjectId::generate(), 1, false));
    const Customer customer = db().list<Customer>().front();
    store(Facility(4, 2, false, 0, 0, 1));

    SyncQueueDao::add(stored.id().toHex(), SyncQueueType::ORDER);
    SyncQueueDao::add(customer.id().toHex(), SyncQueueType::CUSTOMER);
    SyncQueueDao::add(QStringLiteral("4"), SyncQueueType::FACILITY);
    SyncQueueDao::add(ObjectId::generate().toHex(), SyncQueueType::ORDER);    // order gone
    SyncQueueDao::add(ObjectId::generate().toHex(), SyncQueueType::CUSTOMER); // customer deleted by a download
    SyncQueueDao::add(QStringLiteral("99"), SyncQueueType::FACILITY);         // table deleted
    SyncQueueDao::add(QStringLiteral("not-an-id"), SyncQueueType::ORDER);
    db().write([&] { db().add(SyncQueue(ObjectId::generate(), QStringLiteral("PRINTER"), QStringLiteral("1"))); });

    const auto removed = SyncQueueDao::removeOrphans();
    EXPECT_EQ(removed.size(), 5);
    QStringList left;
    for (const SyncQueue& e : SyncQueueDao::all())
        left << e.type() + QLatin1Char(':') + e.referenceId();
    EXPECT_EQ(left, (QStringList{"ORDER:" + stored.id().toHex(), "CUSTOMER:" + customer.id().toHex(), "FACILITY:4"}));
}

TEST_F(VersionDaoTest, AllSeedsTheFourteenRowsOnceAndKeepsStoredValues)
{
    const auto rows = VersionDao::all();
    QStringList keys;
    for (const Version& v : rows) {
        keys << v.key();
        EXPECT_EQ(v.value(), 0);
        EXPECT_EQ(v.localValue(), 0);
    }
    EXPECT_EQ(keys,
              (QStringList{"CRP", "CST", "ITM", "OTT", "USR", "OTL", "TVO", "RNT", "NWS", "PTY", "LYT", "PRG", "PRM",
                           "ORD"}));

    db().write([&] { VersionDao::updateVersion(40, 40, db(), VersionKey::ITEM); });
    EXPECT_EQ(VersionDao::all().size(), 14);
    EXPECT_EQ(VersionDao::last(VersionKey::ITEM), 40);
}

TEST_F(VersionDaoTest, UpdateActsOnlyInsideAWriteAndOnAnExistingRow)
{
    EXPECT_EQ(VersionDao::last(VersionKey::NEWS), 0); // no row at all
    db().write([&] { VersionDao::updateVersion(5, 5, db(), VersionKey::NEWS); });
    EXPECT_EQ(db().count<Version>(), 0);

    VersionDao::all();
    VersionDao::updateVersion(9, 9, db(), VersionKey::NEWS); // outside a write: nothing
    EXPECT_EQ(VersionDao::last(VersionKey::NEWS), 0);
    db().write([&] { VersionDao::updateVersion(9, 9, db(), VersionKey::NEWS); });
    EXPECT_EQ(VersionDao::last(VersionKey::NEWS), 9);
    EXPECT_EQ(db().find<Version>(QStringLiteral("NWS"))->localValue(), 9);
}

// The running version of an upsert: never lowered, raised by every record and by the server's
// latest version.
TEST_F(VersionDaoTest, VersionedUpsertFrameRaisesButNeverLowers)
{
    struct Case {
        const char* name;
        qint64 stored;
        std::vector<qint64> recordVersions;
        qint64 serverLatest;
        qint64 expected;
    };
    const Case cases[] = {
        {"empty page, no server version", 40, {}, 0, 40},          {"empty page, server ahead", 40, {}, 57, 57},
        {"records below the stored version", 40, {12, 39}, 0, 40}, {"records above", 40, {41, 45, 43}, 0, 45},
        {"server behind the records", 40, {50}, 44, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VersionDao::all();
        db().write([&] { VersionDao::updateVersion(c.stored, c.stored, db(), VersionKey::PROMOTION); });
        dao::versionedUpsert(VersionKey::PROMOTION, c.serverLatest, [&](objectdb::Database&, qint64& v) {
            for (qint64 r : c.recordVersions)
                v = std::max(v, r);
        });
        EXPECT_EQ(VersionDao::last(VersionKey::PROMOTION), c.expected);
    }
}

TEST_F(VersionDaoTest, AFailingPageLeavesTheVersionAndRollsBackItsRecords)
{
    VersionDao::all();
    EXPECT_THROW(dao::versionedUpsert(VersionKey::NEWS, 90,
                                      [&](objectdb::Database& d, qint64& v) {
                                          d.add(News(1));
                                          v = 80;
                                          throw dao::PageError("broken record");
                                      }),
                 dao::PageError);
    EXPECT_EQ(VersionDao::last(VersionKey::NEWS), 0);
    EXPECT_EQ(db().count<News>(), 0);
}

// Log rows of one second used to share an id and replace one another.
TEST_F(ApiHistoryDaoTest, RowsOfTheSameSecondKeepUniqueIncreasingIds)
{
    const qint64 second = 1715914800000; // the interceptor's whole-second id
    QList<qint64> ids;
    for (const char* name : {"Save order", "Get order", "Save customer"})
        ids << ApiHistoryDao::insertOrUpdate(ApiHistory(second, {.name = QString::fromLatin1(name), .type = "OUT"}));
    EXPECT_EQ(ids, (QList<qint64>{second, second + 1, second + 2}));
    EXPECT_EQ(db().count<ApiHistory>(), 3);

    // A later second starts at its own id again; an earlier one (clock set back) still goes last.
    EXPECT_EQ(ApiHistoryDao::insertOrUpdate(ApiHistory(second + 1000)), second + 1000);
    EXPECT_EQ(ApiHistoryDao::insertOrUpdate(ApiHistory(second - 5000)), second + 1001);
    const auto rows = db().list<ApiHistory>(QStringLiteral("TRUEPREDICATE SORT(id ASC)"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].name(), QStringLiteral("Get order"));
}

} // namespace

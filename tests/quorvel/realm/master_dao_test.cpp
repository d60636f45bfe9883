// Customers (matched by temporary id, then server id), staff, and facilities marked used or free.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/staff_dao.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

// Fixture for customer, staff and facility downloads: its helpers parse a JSON page into the
// matching versioning response and hand it to the DAO's insertOrUpdate, the same path a server
// download takes.
class MasterDaoTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        // Runs after the base set-up, so the version rows are read from the freshly prepared
        // database before any test applies a page and checks VersionDao::last.
        VersionDao::all();
    }
    // A page may hold "details" (rows to insert or update), "deleteds" (rows to remove) or both;
    // it is applied under the CUSTOMER version key.
    static void customers(const Json& page)
    {
        api::VersioningCustomerResponse r;
        r.parse(page);
        CustomerDao::insertOrUpdate(VersionKey::CUSTOMER, r);
    }
    // Facilities are applied under the TABLE version key even though FacilityDao stores them.
    static void tables(const Json& page)
    {
        api::VersioningTableResponse r;
        r.parse(page);
        FacilityDao::insertOrUpdate(VersionKey::TABLE, r);
    }
    // Flattens the sync queue into "TYPE:referenceId" strings in the order SyncQueueDao::all
    // returns them. Tests compare whole lists, so both the number and the order of entries are
    // checked.
    QStringList queued()
    {
        QStringList out;
        for (const SyncQueue& e : SyncQueueDao::all())
            out << e.type() + QLatin1Char(':') + e.referenceId();
        return out;
    }
};

// The local customer has only temporary id 1700000000001 and no server id. Downloaded row 41
// carries that same temporaryId, so it must update that row and give it server id 41 instead of
// inserting a copy. Row 42 matches by server id, and row 43 is new.
TEST_F(MasterDaoTest, DownloadedCustomersMatchByTemporaryIdThenServerId)
{
    const Customer local(ObjectId::generate(), 0, false, {.temporaryId = 1700000000001, .name = "Made here"});
    const Customer known(ObjectId::generate(), 1, false, {.serverId = 42, .name = "Known"});
    store(local);
    store(known);

    customers(
        {{"details",
          Json::array({{{"id", 41},
                        {"temporaryId", 1700000000001},
                        {"name", "Made here"},
                        {"phoneNumber", "0812"},
                        {"membership", true},
                        {"version", 3}},
                       {{"id", 42}, {"name", "Known, renamed"}, {"membership", false}, {"version", 4}},
                       {{"id", 43}, {"name", "New"}, {"priceGroupId", 7}, {"membership", false}, {"version", 5}}})}});
    // Three rows: two updated in place and one inserted.
    ASSERT_EQ(db().count<Customer>(), 3);
    const Customer updated = *CustomerDao::find(local.id());
    EXPECT_EQ(updated.serverId(), 41);
    EXPECT_EQ(updated.phone(), QStringLiteral("0812"));
    EXPECT_EQ(CustomerDao::find(known.id())->name(), QStringLiteral("Known, renamed"));
    // The new row is found by its server id 43, with the priceGroupId it was downloaded with.
    EXPECT_EQ(CustomerDao::priceGroupId(43, std::nullopt), 7);
    EXPECT_TRUE(queued().isEmpty()); // downloads queue nothing
    // The key ends at 5, the highest version in the page.
    EXPECT_EQ(VersionDao::last(VersionKey::CUSTOMER), 5);

    // Deletions match by server id. Id 999 matches nothing, yet its version 7 still raises the
    // key.
    customers({{"deleteds", Json::array({{{"id", 42}, {"version", 6}}, {{"id", 999}, {"version", 7}}})}});
    EXPECT_FALSE(CustomerDao::find(known.id()));
    EXPECT_EQ(VersionDao::last(VersionKey::CUSTOMER), 7);
}

TEST_F(MasterDaoTest, CustomerLookUps)
{
    store(Customer(ObjectId::generate(), 1, true, {.temporaryId = 5, .serverId = 50, .name = "Ayu"}));
    store(Customer(ObjectId::generate(), 1, false, {.serverId = 60, .priceGroupId = 3, .name = "Budi"}));
    store(Customer(ObjectId::generate(), 1, false, {.name = "Nobody"}));
    struct Case {
        const char* name;
        std::optional<qint64> temporaryId, serverId;
        std::optional<QString> expected;
    };
    // The temporary id wins when it matches: 5 finds Ayu even though server id 60 belongs to Budi.
    // An unmatched temporary id falls back to the server id.
    const Case cases[] = {
        {"both absent", std::nullopt, std::nullopt, std::nullopt},
        {"temporary id", 5, 60, "Ayu"},
        {"unknown temporary id falls back", 404, 60, "Budi"},
        {"server id alone", std::nullopt, 50, "Ayu"},
        {"nothing matches", 404, 404, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = CustomerDao::findByTemporaryOrServerId(c.temporaryId, c.serverId);
        // Maps a miss to nullopt so that found and missing rows compare the same way.
        EXPECT_EQ(found ? found->name() : std::nullopt, c.expected);
    }
    // Membership is looked up by server id. Only Ayu was stored with true as the third constructor
    // argument, and a nullopt id gives false.
    EXPECT_TRUE(CustomerDao::hasMembership(50));
    EXPECT_FALSE(CustomerDao::hasMembership(60));
    EXPECT_FALSE(CustomerDao::hasMembership(std::nullopt));
    EXPECT_EQ(CustomerDao::priceGroupId(60, std::nullopt), 3);
    QStringList names;
    for (const Customer& c : CustomerDao::all())
        names << *c.name();
    // The expected list is both the insertion order and alphabetical, so this check does not tell
    // the two apart.
    EXPECT_EQ(names, (QStringList{"Ayu", "Budi", "Nobody"}));
}

TEST_F(MasterDaoTest, EverySaveOfACustomerQueuesItsUpload)
{
    Customer c(ObjectId::generate(), 0, false, {.name = "Citra"});
    // Unlike OrderDao::save, this call needs no surrounding db().write.
    CustomerDao::save(c);
    c.setName(QStringLiteral("Citra D."));
    CustomerDao::save(c);
    EXPECT_EQ(db().count<Customer>(), 1);
    // Each save adds its own entry, without merging, even though only one row exists. Both entries
    // carry the hex of the same local ObjectId.
    EXPECT_EQ(queued(), (QStringList{"CUSTOMER:" + c.id().toHex(), "CUSTOMER:" + c.id().toHex()}));
}

// The page lists u2 before u1, yet all() yields Adi first.
TEST_F(MasterDaoTest, StaffByNameUnselected)
{
    api::VersioningStaffResponse r;
    r.parse({{"details",
              Json::array({{{"id", "u2"}, {"name", "Dewi"}, {"version", 2}},
                           {{"id", "u1"}, {"name", "Adi"}, {"version", 1}}})}});
    StaffDao::insertOrUpdate(VersionKey::USER, r);
    QList<Staff> staff = StaffDao::all();
    ASSERT_EQ(staff.size(), 2);
    EXPECT_EQ(staff[0].name(), QStringLiteral("Adi"));
    // selected is a plain member. The copy from unmanaged comes back with it false whatever the
    // source holds.
    staff[0].selected = true;
    EXPECT_FALSE(StaffDao::unmanaged(staff[0]).selected);
    // The same response object is parsed again with only a deletion of u1. One staff row remains,
    // and the key sits at that deletion's version 3.
    r.parse({{"deleteds", Json::array({{{"id", "u1"}, {"version", 3}}})}});
    StaffDao::insertOrUpdate(VersionKey::USER, r);
    EXPECT_EQ(StaffDao::all().size(), 1);
    EXPECT_EQ(VersionDao::last(VersionKey::USER), 3);
}

TEST_F(MasterDaoTest, DownloadedTablesTruncateTheirCounts)
{
    // The numeric fields come as fractions (4.7, 90.9) and the reminder as the string "10".
    tables({{"details",
             Json::array({{{"id", 4},
                           {"name", "T4"},
                           {"capacity", 4.7},
                           {"status", true},
                           {"beginUsed", "2024-05-17T09:00:00"},
                           {"durationInMinutes", 90.9},
                           {"minutesLeftReminder", "10"},
                           {"group", "Terrace"},
                           {"version", 2}}})}});
    const Facility f = *FacilityDao::find(4);
    // 4.7 becomes 4, not 5, so the count is truncated rather than rounded. In the same way 90.9
    // becomes 90.
    EXPECT_EQ(f.capacity(), 4);
    EXPECT_TRUE(f.used());
    EXPECT_EQ(f.durationInMinutes(), 90);
    EXPECT_EQ(f.minutesLeftReminder(), 10);
    EXPECT_FALSE(FacilityDao::find(5));
    // Downloaded facilities, like downloaded customers, add nothing to the sync queue.
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(MasterDaoTest, ReservingAndFreeingAFacility)
{
    // T4 is stored with a 90-minute duration and T5 with 0; the validUntil checks below depend on
    // these values.
    store(Facility(4, 4, false, 90, 10, 1, {.name = "T4"}));
    store(Facility(5, 2, false, 0, 0, 1, {.name = "T5"}));

    // An unknown id and a nullopt id change no row and queue nothing.
    FacilityDao::reserve(404); // unknown: nothing, not even a queue entry
    FacilityDao::reserve(std::nullopt);
    EXPECT_TRUE(queued().isEmpty());

    // Inside the order save's write: the order, the facility and both entries together.
    Order o = newOrder();
    o.setFacility(OrderFacility(4, "T4"));
    // Inside one write the order is saved and queued, and the facility is reserved. Reserving with
    // an order also stamps the stored order's facility with validUntil.
    db().write([&] {
        OrderDao::save(o);
        SyncQueueDao::add(o.id().toHex(), SyncQueueType::ORDER);
        FacilityDao::reserve(4, o);
    });
    const Timestamp begin = now();
    EXPECT_EQ(FacilityDao::find(4)->beginUsed(), begin);
    // validUntil is beginUsed plus the duration in microseconds: 90 × 60,000,000 = 5,400,000,000
    // µs after begin.
    EXPECT_EQ(OrderDao::find(o.id())->facility()->validUntil(),
              Timestamp::fromMicros(begin.micros() + 90LL * 60'000'000));
    // Only the stored order is written; the caller's object o keeps no validUntil.
    EXPECT_FALSE(o.facility()->validUntil()); // the caller's copy is not changed

    // Again later: beginUsed moves, another entry is queued.
    clock->advance(60'000);
    FacilityDao::reserve(4);
    EXPECT_EQ(FacilityDao::find(4)->beginUsed(), now());

    // A 0-minute facility, and an order that is not stored: used, no order touched.
    Order untimed = newOrder();
    untimed.setFacility(OrderFacility(5, "T5"));
    store(untimed);
    FacilityDao::reserve(5, untimed);
    EXPECT_FALSE(OrderDao::find(untimed.id())->facility()->validUntil());
    FacilityDao::reserve(5, newOrder());
    EXPECT_TRUE(FacilityDao::find(5)->used());

    // Unreserving clears both used and beginUsed and queues one more FACILITY:4. The unknown 404
    // queues nothing.
    FacilityDao::unreserve(4);
    EXPECT_FALSE(FacilityDao::find(4)->used());
    EXPECT_FALSE(FacilityDao::find(4)->beginUsed());
    FacilityDao::unreserve(404);
    // One ORDER entry from the write, FACILITY:4 for each of the two reserves, FACILITY:5 for each
    // of its two reserves, then FACILITY:4 from the unreserve.
    EXPECT_EQ(
        queued(),
        (QStringList{"ORDER:" + o.id().toHex(), "FACILITY:4", "FACILITY:4", "FACILITY:5", "FACILITY:5", "FACILITY:4"}));
}

} // namespace

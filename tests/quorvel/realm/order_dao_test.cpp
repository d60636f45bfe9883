// Order storage, detached copies, the questions screens ask, and orders from the server.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/order_print_dao.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

// saveQueued stores an order and its ORDER sync entry in one write, as a local save of an order
// does.
class OrderDaoTest : public DaoTest {
protected:
    void saveQueued(const Order& o)
    {
        db().write([&] {
            OrderDao::save(o);
            SyncQueueDao::add(o.id().toHex(), SyncQueueType::ORDER);
        });
    }
};

TEST_F(OrderDaoTest, SaveOnlyInsideTheCallersWrite)
{
    // OrderDao::save outside a db().write throws objectdb::Error, and no row is left behind.
    EXPECT_THROW(OrderDao::save(newOrder()), objectdb::Error);
    EXPECT_EQ(db().count<Order>(), 0);
}

TEST_F(OrderDaoTest, FindGivesADetachedCopyThatChangesNothingUntilSaved)
{
    const Order full = fullOrder();
    db().write([&] { OrderDao::save(full); });

    std::optional<Order> copy = OrderDao::find(full.id());
    ASSERT_TRUE(copy);
    // Comparing the EJson forms checks every field and nested part of the round trip at once.
    EXPECT_EQ(Order::toEJson(*copy), Order::toEJson(full)); // every field and part, commissions included

    // Editing the copy leaves the stored row unchanged until the copy is saved.
    copy->details().removeLast();
    copy->setNote(QStringLiteral("changed"));
    EXPECT_EQ(OrderDao::find(full.id())->details().size(), 2);

    // Saving the edited copy replaces the stored order under the same id. The count stays 1 and
    // the details drop from 2 to 1.
    db().write([&] { OrderDao::save(*copy); });
    const Order stored = *OrderDao::find(full.id());
    EXPECT_EQ(stored.details().size(), 1);
    EXPECT_EQ(stored.note(), QStringLiteral("changed"));
    EXPECT_EQ(db().count<Order>(), 1);

    EXPECT_EQ(OrderDao::find(ObjectId::generate()), std::nullopt);
    // unmanaged passes an empty optional through as empty.
    EXPECT_EQ(OrderDao::unmanaged(std::optional<Order>()), std::nullopt);
}

TEST_F(OrderDaoTest, CopiesResetTheScreenOnlyFieldsOfLines)
{
    Order o = fullOrder();
    o.details()[0].quantityController = QStringLiteral("2");
    o.details()[0].movedToNumber = QStringLiteral("TRX-2");
    // unmanaged resets the screen-only line fields (quantityController, movedToNumber) but keeps
    // stored data such as serial numbers and the customer.
    const Order copy = OrderDao::unmanaged(o);
    EXPECT_EQ(copy.details()[0].quantityController, std::nullopt);
    EXPECT_EQ(copy.details()[0].movedToNumber, std::nullopt);
    EXPECT_EQ(copy.details()[0].serialNumbers(), (QStringList{"SN-1", "SN-2"}));
    EXPECT_FALSE(copy.customer() == std::nullopt);

    // An order with no optional parts stays without them in its copy.
    const Order bare = OrderDao::unmanaged(newOrder());
    EXPECT_FALSE(bare.customer() || bare.facility() || bare.channel() || bare.grabFood() || bare.goFood());
}

TEST_F(OrderDaoTest, QuestionsBeforeActing)
{
    const Timestamp t = now();
    Order open = orderWith("A", "OPEN", t);
    open.setFacility(OrderFacility(4, "T4"));
    Order closed = orderWith("B", "CLOSED", t);
    closed.setFacility(OrderFacility(4, "T4"));
    Order cancelled = orderWith("C", "CANCEL", t);
    cancelled.setFacility(OrderFacility(4, "T4"));
    for (const Order& o : {open, closed, cancelled})
        store(o);
    // Three orders use facility 4, but only the OPEN one counts as an open bill.
    EXPECT_EQ(OrderDao::openBillByFacility(4), 1);
    EXPECT_EQ(OrderDao::openBillByFacility(5), 0);
    EXPECT_TRUE(OrderDao::hasSavedTransaction());

    // FACILITY and CUSTOMER entries do not count as pending transactions; only an ORDER entry
    // does.
    SyncQueueDao::add(QStringLiteral("4"), SyncQueueType::FACILITY);
    SyncQueueDao::add(ObjectId::generate().toHex(), SyncQueueType::CUSTOMER);
    EXPECT_FALSE(OrderDao::hasPendingTransaction());
    SyncQueueDao::add(open.id().toHex(), SyncQueueType::ORDER);
    EXPECT_TRUE(OrderDao::hasPendingTransaction());
}

TEST_F(OrderDaoTest, AddFulfillmentAppendsToTheCopyAndToTheStoredOrderOfTheSameNumber)
{
    Order stored = orderWith("TRX-9", "CLOSED", now());
    store(stored);
    Order copy = *OrderDao::find(stored.id());
    // The copy now has an id that matches no stored row, so the stored order can only be found by
    // its number "TRX-9".
    copy.setId(ObjectId::generate()); // the screen may hold a copy read from the server's JSON
    const OrderFulfillment step("READY", "", now(), "kitchen");
    // The step is appended to the caller's copy and also to the stored order with the same number.
    OrderDao::addFulfillment(copy, step);
    EXPECT_EQ(copy.fulfillments().size(), 1);
    EXPECT_EQ(OrderDao::find(stored.id())->fulfillments().size(), 1);
    EXPECT_EQ(OrderDao::find(stored.id())->fulfillments()[0].actor(), QStringLiteral("kitchen"));

    Order unknown = orderWith("TRX-404", "CLOSED", now());
    // With no stored order of that number, only the caller's copy gets the step.
    OrderDao::addFulfillment(unknown, step);
    EXPECT_EQ(unknown.fulfillments().size(), 1);
    EXPECT_EQ(OrderDao::find(stored.id())->fulfillments().size(), 1);
}

// A copy without a number must not write its step into some other order without a number.
TEST_F(OrderDaoTest, AddFulfillmentOfACopyWithoutNumberStoresNothing)
{
    // Neither order has a number, so matching by number alone would tie them. The stored order
    // must stay without the step.
    const Order other = newOrder();
    store(other);
    Order copy = newOrder();
    OrderDao::addFulfillment(copy, OrderFulfillment("READY", "", now(), "kitchen"));
    EXPECT_EQ(copy.fulfillments().size(), 1);
    EXPECT_TRUE(OrderDao::find(other.id())->fulfillments().isEmpty());
}

// --- orders from the server -----------------------------------------------------------------

Order downloaded(const QString& number, qint64 version, const char* total, int lines = 1)
{
    // A CLOSED order from the server with the given number, version and total, plus the given
    // number of tea lines numbered from 100.
    Order o = orderWith(number, "CLOSED", Timestamp::fromDateTime(fridayMorning()), dec(total));
    o.setVersion(version);
    for (int i = 0; i < lines; ++i)
        o.details().append(line(100 + i, 7, QStringLiteral("Server tea"), "1"));
    return o;
}

// The merge of a downloaded page with local orders: matched by number, pending ones left alone.
TEST_F(OrderDaoTest, DownloadedOrdersMergeByNumberAndSkipPendingLocalOrders)
{
    VersionDao::all();
    Order pendingLocal = fullOrder();
    pendingLocal.setNumber(QStringLiteral("P-1"));
    // The pending order is saved together with its ORDER queue entry.
    saveQueued(pendingLocal);
    // The only queue entry is marked failed. It still shields P-1 from the download.
    SyncQueueDao::error(SyncQueueDao::all().at(0), QStringLiteral("rejected")); // failing still protects

    Order syncedLocal = fullOrder();
    syncedLocal.setNumber(QStringLiteral("S-1"));
    store(syncedLocal);
    // S-1 also gets a fulfillment ticket and a print record; both must survive when the order
    // itself is replaced.
    FulfillmentTicketDao::insertOrUpdate({.number = "S-1", .date = now(), .channel = "INSTORE"});
    OrderPrintDao::checklistPaper(QStringLiteral("S-1"), {1, 2});

    struct Expect {
        QString number;
        ObjectId id; // null: a new id
        const char* total;
        qsizetype lines;
    };
    // Page versions are 12, 15 and 9, so the highest belongs to S-1.
    OrderDao::insertOrUpdate({downloaded("P-1", 12, "1"), downloaded("S-1", 15, "2"), downloaded("N-1", 9, "3", 2)},
                             VersionKey::ORDER);

    // P-1 keeps fullOrder's total 65800 and its 2 lines. S-1 takes the server's total and single
    // line but keeps its local id. N-1 is inserted with its 2 lines.
    const Expect expected[] = {
        {"P-1", pendingLocal.id(), "65800", 2}, // untouched
        {"S-1", syncedLocal.id(), "2", 1},      // replaced, local id kept
        {"N-1", ObjectId(), "3", 2},            // new
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.number.toStdString());
        // Exactly one row per number, so a match never leaves a duplicate.
        const auto rows = db().list<Order>(QStringLiteral("number == $0"), {e.number});
        ASSERT_EQ(rows.size(), 1u);
        if (!e.id.isNull()) {
            EXPECT_EQ(rows[0].id(), e.id);
        }
        EXPECT_EQ(rows[0].total(), dec(e.total));
        EXPECT_EQ(rows[0].details().size(), e.lines);
    }
    const Order replaced = *OrderDao::find(syncedLocal.id());
    // The replacement is whole: the old customer and payments do not carry over.
    EXPECT_FALSE(replaced.customer()); // the server's order has none: nothing of the old one remains
    EXPECT_TRUE(replaced.payments().isEmpty());
    EXPECT_EQ(Order::toEJson(*OrderDao::find(pendingLocal.id())), Order::toEJson(pendingLocal));
    // The key reaches 15 even though the order from version 12 was skipped.
    EXPECT_EQ(VersionDao::last(VersionKey::ORDER), 15); // raised past the skipped order too
    EXPECT_TRUE(db().find<FulfillmentTicket>(QStringLiteral("S-1")));
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("S-1"))->checklistPaperPrintedIds(), (QList<qint64>{1, 2}));
}

TEST_F(OrderDaoTest, SameNumberTwiceInOnePageEndsWithTheSecond)
{
    VersionDao::all();
    // Both entries share number D-1; the later one, version 4 with total 200, is the one left.
    OrderDao::insertOrUpdate({downloaded("D-1", 3, "100"), downloaded("D-1", 4, "200")}, VersionKey::ORDER);
    const auto rows = db().list<Order>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].total(), dec("200"));
}

TEST_F(OrderDaoTest, AnOrderWithoutNumberMatchesAStoredOneWithoutNumber)
{
    VersionDao::all();
    const Order local = newOrder();
    store(local);
    Order incoming = newOrder();
    incoming.setTotal(dec("5"));
    // The incoming order has no number and is merged into the stored order that also has none.
    // latest 20 becomes the key's version.
    OrderDao::insertOrUpdate({incoming}, VersionKey::ORDER, 20);
    ASSERT_EQ(db().count<Order>(), 1);
    EXPECT_EQ(OrderDao::find(local.id())->total(), dec("5"));
    EXPECT_EQ(VersionDao::last(VersionKey::ORDER), 20);
}

} // namespace

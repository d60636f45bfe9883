// Fulfilment tickets and their outgoing queue, order print records, printers and displays.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"
#include "quorvel/realm/order_print_dao.h"
#include "quorvel/realm/printer_dao.h"

using namespace fixtures;

namespace {

// Three empty fixtures that share DaoTest and only group the cases by name.
class FulfillmentTicketDaoTest : public DaoTest {};
class OrderPrintDaoTest : public DaoTest {};
class DeviceDaoTest : public DaoTest {};

using Payload = FulfillmentTicketPayload;

// Only the lines and the channel vary; the number TRX-1, the date, queue 7 and the table stay
// fixed, so repeated sends land on one ticket.
Payload payloadOf(const QList<Payload::Detail>& details, const QString& channel = QStringLiteral("INSTORE"))
{
    return {.number = "TRX-1",
            .date = Timestamp::fromDateTime(fridayMorning()),
            .channel = channel,
            .queueNumber = 7,
            .customer = "Budi",
            .facility = "T4",
            .facilityLabel = "Table",
            .details = details};
}

// The ids 1 and 2 are the line ids that updateFinishedQuantity(quantity, lineId) targets in the
// tests below; only the food line has a modifier.
const Payload::Detail kFood{.id = 1,
                            .item = "Fried rice",
                            .category = "Food",
                            .quantity = 2,
                            .note = "spicy",
                            .modifiers
                            = {{.id = 5, .name = "Egg", .groupId = 2, .groupName = "Topping", .quantity = 1}}};
const Payload::Detail kDrink{.id = 2, .item = "Iced tea", .category = "Drinks", .quantity = 1};

TEST_F(FulfillmentTicketDaoTest, EachDisplaysSendAddsItsLinesToOneTicket)
{
    FulfillmentTicketDao::insertOrUpdate(payloadOf({kFood}));
    // The send a minute later gives the second line a later addedAt, while the ticket keeps the
    // time of its first send.
    clock->advance(60'000);
    FulfillmentTicketDao::insertOrUpdate(payloadOf({kDrink}, QStringLiteral("GOFOOD")));

    const FulfillmentTicket t = *db().find<FulfillmentTicket>(QStringLiteral("TRX-1"));
    ASSERT_EQ(t.details().size(), 2);
    EXPECT_EQ(t.channel(), QStringLiteral("GOFOOD")); // header from the last send
    EXPECT_EQ(t.details()[0].modifiers().size(), 1);
    EXPECT_LT(t.details()[0].addedAt(), t.details()[1].addedAt());
    EXPECT_EQ(t.addedAt(), Timestamp::fromDateTime(fridayMorning()));
}

TEST_F(FulfillmentTicketDaoTest, ALineIdStaysOnOneTicketWhenItArrivesUnderAnotherNumber)
{
    FulfillmentTicketDao::insertOrUpdate(payloadOf({kFood, kDrink}));
    OrderFulfillmentDisplayDao::updateFinishedQuantity(1, 2);
    // The drink moves to a split bill.
    Payload split = payloadOf({kDrink});
    split.number = "TRX-2";
    clock->advance(60'000);
    // The drink arrives under TRX-2, so it must leave TRX-1 and keep its finished quantity and its
    // first addedAt.
    FulfillmentTicketDao::insertOrUpdate(split);

    const FulfillmentTicket first = *db().find<FulfillmentTicket>(QStringLiteral("TRX-1"));
    const FulfillmentTicket second = *db().find<FulfillmentTicket>(QStringLiteral("TRX-2"));
    ASSERT_EQ(first.details().size(), 1);
    EXPECT_EQ(first.details()[0].id(), kFood.id);
    ASSERT_EQ(second.details().size(), 1);
    EXPECT_EQ(second.details()[0].finishedQuantity(), 1) << "the kitchen's report moves with the line";
    EXPECT_EQ(second.details()[0].addedAt(), first.details()[0].addedAt());

    // After the move, a report for the drink's line id must reach the copy on TRX-2.
    OrderFulfillmentDisplayDao::updateFinishedQuantity(3, kDrink.id);
    EXPECT_EQ(db().find<FulfillmentTicket>(QStringLiteral("TRX-2"))->details()[0].finishedQuantity(), 3);
}

TEST_F(FulfillmentTicketDaoTest, AFinishedQuantityReachesEveryCopyOfALineInAnOlderFile)
{
    FulfillmentTicketDao::insertOrUpdate(payloadOf({kFood}));
    // Written before a line id was kept on one ticket.
    FulfillmentTicket copy
        = FulfillmentTicketDao::unmanagedFulfillmentTicket(*db().find<FulfillmentTicket>(QStringLiteral("TRX-1")));
    FulfillmentTicket other(QStringLiteral("TRX-9"), copy.date(), copy.channel(), copy.addedAt());
    other.details() = copy.details();
    db().write([&] { db().add(other); });

    // One report by line id must set both copies to 2.
    OrderFulfillmentDisplayDao::updateFinishedQuantity(2, kFood.id);
    for (const char* number : {"TRX-1", "TRX-9"})
        EXPECT_EQ(db().find<FulfillmentTicket>(QString::fromLatin1(number))->details()[0].finishedQuantity(), 2)
            << number;
}

TEST_F(FulfillmentTicketDaoTest, ResendingKeepsFinishedQuantitiesDeliveryAndDroppedLines)
{
    FulfillmentTicketDao::insertOrUpdate(payloadOf({kFood, kDrink}));
    // Marks 1 unit of the food line finished and stamps delivery, which the resend below must both
    // keep.
    OrderFulfillmentDisplayDao::updateFinishedQuantity(1, 1);
    FulfillmentTicketDao::markAsDelivered(QStringLiteral("TRX-1"));

    Payload::Detail changed = kFood;
    changed.quantity = 3;
    changed.modifiers = {};
    // The changed quantity and modifiers replace the food line's own, while the dropped drink line
    // stays on the ticket, so there are still 2 lines.
    FulfillmentTicketDao::insertOrUpdate(payloadOf({changed})); // the drink was removed from the order

    const FulfillmentTicket t = *db().find<FulfillmentTicket>(QStringLiteral("TRX-1"));
    ASSERT_EQ(t.details().size(), 2);
    EXPECT_EQ(t.details()[0].quantity(), 3);
    EXPECT_TRUE(t.details()[0].modifiers().isEmpty());
    EXPECT_EQ(t.details()[0].finishedQuantity(), 1);
    EXPECT_TRUE(t.deliveredAt());
}

TEST_F(FulfillmentTicketDaoTest, InsertOrUpdateJoinsTheSendersWrite)
{
    // insertOrUpdate runs inside a write the caller already holds and must still store the ticket.
    db().write([&] { FulfillmentTicketDao::insertOrUpdate(payloadOf({kFood})); });
    EXPECT_EQ(db().count<FulfillmentTicket>(), 1);
}

TEST_F(FulfillmentTicketDaoTest, CopiesForTheBoardLeaveDeliveryOut)
{
    FulfillmentTicketDao::insertOrUpdate(payloadOf({kFood}));
    db().write([&] {
        auto t = *db().find<FulfillmentTicket>(QStringLiteral("TRX-1"));
        t.setDeliveredAt(Timestamp::now());
        db().add(t, objectdb::Update::Modified);
    });
    const FulfillmentTicket stored = *db().find<FulfillmentTicket>(QStringLiteral("TRX-1"));
    // The copy is expected to equal the stored ticket except that deliveredAt is left empty.
    const FulfillmentTicket copy = FulfillmentTicketDao::unmanagedFulfillmentTicket(stored);
    EXPECT_FALSE(copy.deliveredAt());
    FulfillmentTicket expected = stored;
    expected.setDeliveredAt(std::nullopt);
    EXPECT_EQ(FulfillmentTicket::toEJson(copy), FulfillmentTicket::toEJson(expected));
}

TEST_F(FulfillmentTicketDaoTest, MarkAsDeliveredOfAnUnknownNumberDoesNothing)
{
    // An unknown number throws nothing and does not create a ticket.
    FulfillmentTicketDao::markAsDelivered(QStringLiteral("nope"));
    EXPECT_EQ(db().count<FulfillmentTicket>(), 0);
}

// The flush used to walk the live result while removing from it, skipping every other message.
TEST_F(FulfillmentTicketDaoTest, FlushSendsEveryQueuedMessageOnceInOrder)
{
    for (const char* m : {"m1", "m2", "m3", "m4", "m5"})
        FulfillmentTicketDao::insertQueue(QString::fromLatin1(m));
    // `live` is taken before the flush and is expected to follow the queue, so it reads 0 once
    // every message is removed.
    const auto live = FulfillmentTicketDao::queues();
    EXPECT_EQ(live.size(), 5);

    QStringList sent;
    // The callback accepts every message, so all five are sent once, in insertion order, and all
    // five are removed.
    const int removed = FulfillmentTicketDao::flushQueue([&](const QString& m) {
        sent << m;
        return true;
    });
    EXPECT_EQ(removed, 5);
    EXPECT_EQ(sent, (QStringList{"m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(live.size(), 0);
}

TEST_F(FulfillmentTicketDaoTest, FlushStopsAtAFailedWriteAndKeepsTheRest)
{
    for (const char* m : {"m1", "m2", "m3"})
        FulfillmentTicketDao::insertQueue(QString::fromLatin1(m));
    int calls = 0;
    // ++calls < 2 is true only on the first call, so m1 is removed, the flush stops at m2 and
    // returns 1, and m2 and m3 stay queued in order.
    EXPECT_EQ(FulfillmentTicketDao::flushQueue([&](const QString&) { return ++calls < 2; }), 1);
    QStringList left;
    for (const auto& row : FulfillmentTicketDao::queues())
        left << row.message();
    EXPECT_EQ(left, (QStringList{"m2", "m3"}));
}

TEST_F(OrderPrintDaoTest, PrintedIdsOnlyGrowPerKind)
{
    // Both an empty number and an unknown one give nullopt rather than a record.
    EXPECT_EQ(OrderPrintDao::find(std::nullopt), std::nullopt);
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-1")), std::nullopt);
    OrderPrintDao::checklistPaper(QStringLiteral("TRX-1"), {1, 2});
    // Printed ids are appended with no dedup, so printing 2 again gives 1, 2, 2; the label list is
    // kept apart and the version stays 0.
    OrderPrintDao::checklistPaper(QStringLiteral("TRX-1"), {2});
    OrderPrintDao::label(QStringLiteral("TRX-1"), {3});
    const OrderPrint p = *OrderPrintDao::find(QStringLiteral("TRX-1"));
    EXPECT_EQ(p.checklistPaperPrintedIds(), (QList<qint64>{1, 2, 2}));
    EXPECT_EQ(p.labelPrintedIds(), (QList<qint64>{3}));
    EXPECT_EQ(p.version(), 0);
}

// Every printer shares these settings and categories 3 and 4; only the name and id vary.
Printer printer(const QString& name, ObjectId id = ObjectId::generate())
{
    return Printer(id, 58, 32, "FONT_A", false, 0, 0, true, "STYLE_1", false, true, "STYLE_1", "ALWAYS", true, 40, 30,
                   0, 0, 20, {.name = name, .interface = "NETWORK", .address = "127.0.0.1:9100", .categories = {3, 4}});
}

TEST_F(DeviceDaoTest, PrintersByNameAsDetachedCopies)
{
    const Printer kitchen = printer("Kitchen");
    PrinterDao::save(printer("Bar"));
    PrinterDao::save(kitchen);
    PrinterDao::save(printer("Cashier"));
    QStringList names;
    // all() returns copies sorted by name, so renaming the loop copy must not change what is
    // stored.
    for (Printer p : PrinterDao::all()) {
        names << *p.name();
        p.setName(QStringLiteral("changed"));
    }
    EXPECT_EQ(names, (QStringList{"Bar", "Cashier", "Kitchen"}));

    Printer copy = PrinterDao::find(kitchen.id());
    EXPECT_EQ(Printer::toEJson(copy), Printer::toEJson(kitchen));
    copy.setPaperWidth(80);
    // Saving a copy with an existing id updates that record, so the count stays 3.
    PrinterDao::save(copy);
    EXPECT_EQ(db().count<Printer>(), 3);
    EXPECT_EQ(PrinterDao::find(kitchen.id()).paperWidth(), 80);

    PrinterDao::remove(copy);
    PrinterDao::remove(copy); // already gone: nothing
    EXPECT_EQ(db().count<Printer>(), 2);
    EXPECT_THROW(PrinterDao::find(kitchen.id()), dao::RecordNotFound);

    // Printers are expected to survive Realms::clear(), so the two that remain are still listed.
    Realms::clear();
    EXPECT_EQ(PrinterDao::all().size(), 2);
}

TEST_F(DeviceDaoTest, DisplaysAndTheirFinishedQuantities)
{
    const OrderFulfillmentDisplay kds(ObjectId::generate(),
                                      {.name = "Kitchen", .address = "127.0.0.1", .categories = {3}});
    OrderFulfillmentDisplayDao::save(kds);
    EXPECT_EQ(OrderFulfillmentDisplay::toEJson(OrderFulfillmentDisplayDao::find(kds.id())),
              OrderFulfillmentDisplay::toEJson(kds));
    OrderFulfillmentDisplayDao::remove(kds);
    EXPECT_THROW(OrderFulfillmentDisplayDao::find(kds.id()), dao::RecordNotFound);

    FulfillmentTicketDao::insertOrUpdate(payloadOf({kFood, kDrink}));
    OrderFulfillmentDisplayDao::updateFinishedQuantity(2, 2);
    OrderFulfillmentDisplayDao::updateFinishedQuantity(5, 2);   // a later report wins, above the quantity too
    OrderFulfillmentDisplayDao::updateFinishedQuantity(1, 404); // no such line: ignored
    const FulfillmentTicket t = *db().find<FulfillmentTicket>(QStringLiteral("TRX-1"));
    EXPECT_EQ(t.details()[0].finishedQuantity(), 0);
    EXPECT_EQ(t.details()[1].finishedQuantity(), 5);
}

} // namespace

// The links to the kitchen displays against a display on loopback: the handshake, the queue
// that only an authenticated display receives and that survives a connection lost on the way,
// the request for open lines, finished-quantity updates, per-display payloads, the back-off in
// virtual time, and following the stored displays (added, deleted, address edited).
#include "quorvel/peripheral/order_fulfillment_displays.h"

#include "tests/support/fake_fulfillment_display/fake_fulfillment_display.h"
#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include "quorvel/holder/order_fulfillment_display_holder.h"
#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"

#include <QSignalSpy>
#include <QTest>

using namespace printfix;
using testsupport::FakeFulfillmentDisplay;

namespace {

// Shared text set on the links in SetUp and given to most fake displays; a fake built with a
// different text fails the handshake.
const QString kShared = QStringLiteral("0b6f2c1e-9d3a-4e57-8c21-5a7f0e4d3b92");

// Runs the event loop through QTest::qWaitFor until the condition holds or ms passes (5000 by
// default), and returns whether it held; the loopback sockets only make progress while the loop
// runs.
bool eventually(const std::function<bool()>& condition, int ms = 5000)
{
    return QTest::qWaitFor(condition, ms);
}

// Extends PrintTest with the shared text and a status log. For every socket the singleton creates,
// each ConnectionStatus it emits is appended in order, keyed by the socket pointer.
class DisplayLinkTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        OrderFulfillmentDisplays::setSharedText(kShared);
        // Hooked up before any start(), so a socket is already observed when it emits its first
        // connecting.
        QObject::connect(&OrderFulfillmentDisplays::getInstance(), &OrderFulfillmentDisplays::socketCreated,
                         [this](PersistentSocket* socket) {
                             QObject::connect(socket, &PersistentSocket::statusChanged,
                                              [this, socket](ConnectionStatus s) { statuses[socket].append(s); });
                         });
    }
    void TearDown() override
    {
        // Resetting the singleton drops every link, so the next test starts with no sockets; the
        // shared text is cleared after that.
        OrderFulfillmentDisplays::resetInstance();
        OrderFulfillmentDisplays::setSharedText({});
        PrintTest::TearDown();
    }

    // Stores a display named with the given address and categories (1 and 2 by default). The links
    // pick stored displays up at start(), or later by following the store, as
    // LinksFollowTheStoredDisplays shows.
    OrderFulfillmentDisplay addDisplay(const QString& address, QList<qint64> categories = {1, 2})
    {
        OrderFulfillmentDisplay d(
            ObjectId::generate(),
            {.name = QStringLiteral("Dapur"), .address = address, .categories = std::move(categories)});
        OrderFulfillmentDisplayDao::save(d);
        return d;
    }
    void start() { QCoro::waitFor(OrderFulfillmentDisplays::getInstance().start()); }
    PersistentSocket* socketOf(const OrderFulfillmentDisplay& d)
    {
        return OrderFulfillmentDisplays::getInstance().socketFor(d.id());
    }
    // Stores a ticket dated 17 May 2024 at the given time, with one line of quantity 1 per id. A
    // line id lives on one ticket, so reusing an id moves that line to the newer ticket.
    static void ticket(const QString& number, QTime time, QList<qint64> lines)
    {
        FulfillmentTicketPayload p;
        p.number = number;
        p.date = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), time));
        for (qint64 id : lines)
            p.details.append({id, QStringLiteral("Item"), QStringLiteral("Makanan"), 1, {}, {}});
        Realms::get().write([&] { FulfillmentTicketDao::insertOrUpdate(p); });
    }
    // Scans every stored ticket for the detail with this id and returns its finished quantity, or
    // -1 if no ticket holds it.
    static qint64 finished(qint64 lineId)
    {
        for (const FulfillmentTicket& t : Realms::get().list<FulfillmentTicket>())
            for (const FulfillmentTicketDetail& d : t.details())
                if (d.id() == lineId)
                    return d.finishedQuantity();
        return -1;
    }
    // Count of payloads still waiting in the queue.
    static qsizetype queued() { return qsizetype(Realms::get().list<FulfillmentQueue>().size()); }

    // Filled by the hook in SetUp; a socket with no emitted status has no entry until it is read.
    QHash<PersistentSocket*, QList<ConnectionStatus>> statuses;
};

TEST_F(DisplayLinkTest, AddressPartsOfADisplay)
{
    struct Case {
        const char* address;
        const char* host;
        int port;
    };
    // With no port, 4040 is used. An explicit :80 also yields 4040, while :4041 is kept. An empty
    // or unparsable address gives an empty host and the default port.
    const Case cases[] = {{"10.0.0.5", "10.0.0.5", 4040},
                          {"10.0.0.5:80", "10.0.0.5", 4040},
                          {"10.0.0.5:4041", "10.0.0.5", 4041},
                          {"", "", 4040},
                          {"bad host:x", "", 4040}};
    for (const Case& c : cases) {
        const OrderFulfillmentDisplay d(ObjectId::generate(), {.address = QString::fromLatin1(c.address)});
        EXPECT_EQ(OrderFulfillmentDisplayExtension::hostname(d), c.host) << c.address;
        EXPECT_EQ(OrderFulfillmentDisplayExtension::port(d), c.port) << c.address;
    }
    EXPECT_EQ(connectionStatusText(ConnectionStatus::reconnecting), "ConnectionStatus.reconnecting");
}

TEST_F(DisplayLinkTest, HandshakeThenOpenLinesThenTheQueue)
{
    ticket(QStringLiteral("A"), QTime(10, 5), {7, 8});
    ticket(QStringLiteral("B"), QTime(9, 50), {3, 7});
    ticket(QStringLiteral("C"), QTime(11, 0), {99});
    FulfillmentTicketDao::markAsDelivered(QStringLiteral("C"));
    // Three payloads queued before any link exists; they must reach the display in insertion order
    // and only after authentication.
    for (const char* text : {"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"})
        FulfillmentTicketDao::insertQueue(QString::fromLatin1(text));

    FakeFulfillmentDisplay display(kShared);
    // A fixed challenge makes the single expected answer predictable; the fake derives it from the
    // shared text.
    display.setChallengeNumber(QStringLiteral("007"));
    const OrderFulfillmentDisplay d = addDisplay(display.address());
    start();

    ASSERT_TRUE(eventually([&] { return display.orders().size() == 3; }));
    EXPECT_EQ(display.answers(), QStringList{display.expectedAnswer(QStringLiteral("7"))});
    EXPECT_TRUE(display.rejectedAnswers().isEmpty());
    // Line 7 left ticket A when B brought it (a line id is on one ticket): newest ticket first.
    EXPECT_EQ(display.dataRequests(), QStringList{"requesting data : [8,3,7]"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(display.orders()[i].json, QByteArray("{\"n\":") + QByteArray::number(i + 1) + "}");
        EXPECT_TRUE(display.orders()[i].afterAuthentication);
    }
    EXPECT_TRUE(display.unknown().isEmpty());
    PersistentSocket* socket = socketOf(d);
    ASSERT_TRUE(socket);
    EXPECT_TRUE(socket->authenticated());
    // Exactly connecting then connected: the first attempt succeeded with no retry.
    EXPECT_EQ(statuses[socket], (QList<ConnectionStatus>{ConnectionStatus::connecting, ConnectionStatus::connected}));

    // Delivered once the connection has outlived the grace time.
    EXPECT_EQ(queued(), 3);
    // The payloads were already sent, but their rows stay until the virtual clock passes the grace
    // time; one advance of exactly kDeliveryGraceMs empties the queue.
    clock->advance(PersistentSocket::kDeliveryGraceMs);
    EXPECT_EQ(queued(), 0);
}

TEST_F(DisplayLinkTest, WrongSharedTextNeverGetsTheQueue)
{
    FulfillmentTicketDao::insertQueue(QStringLiteral("{\"n\":1}"));
    FakeFulfillmentDisplay display(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    addDisplay(display.address());
    start();
    // The answer is computed from a different shared text, so the link rejects it and never
    // authenticates.
    ASSERT_TRUE(eventually([&] { return display.rejectedAnswers().size() == 1; }));
    // A short real wait gives any late delivery time to show up before the queue is checked.
    QTest::qWait(50);
    EXPECT_TRUE(display.orders().isEmpty());
    EXPECT_EQ(queued(), 1);
}

TEST_F(DisplayLinkTest, PayloadsOnAConnectionLostBeforeDeliveryStayQueued)
{
    FulfillmentTicketDao::insertQueue(QStringLiteral("{\"n\":1}"));
    FulfillmentTicketDao::insertQueue(QStringLiteral("{\"n\":2}"));
    FakeFulfillmentDisplay display(kShared);
    // The fake drops each connection after its banner, so the link sees connected then
    // disconnected and schedules a retry without ever authenticating.
    display.setDropAfterBanner(true);
    const OrderFulfillmentDisplay d = addDisplay(display.address());
    start();

    ASSERT_TRUE(
        eventually([&] { return socketOf(d) && statuses[socketOf(d)].contains(ConnectionStatus::reconnecting); }));
    PersistentSocket* socket = socketOf(d);
    EXPECT_EQ(statuses[socket],
              (QList<ConnectionStatus>{ConnectionStatus::connecting, ConnectionStatus::connected,
                                       ConnectionStatus::disconnected, ConnectionStatus::reconnecting}));
    EXPECT_FALSE(socket->authenticated());

    // Past the grace time of the lost connection nothing left the queue; the retry after 2 s
    // authenticates anew and takes both payloads.
    display.setDropAfterBanner(false);
    // The lost connection's grace time runs out, yet nothing leaves the queue, because the
    // payloads were never delivered on an authenticated link.
    clock->advance(PersistentSocket::kDeliveryGraceMs);
    EXPECT_EQ(queued(), 2);
    // Counts the orders that arrived on the fake's second connection; both queued payloads must
    // arrive there.
    ASSERT_TRUE(eventually([&] {
        int again = 0;
        for (const auto& o : display.orders())
            again += o.connection == 2 ? 1 : 0;
        return again == 2;
    }));
    EXPECT_EQ(display.answers().size(), 2);
    ASSERT_FALSE(display.dataRequests().isEmpty());
    // The second handshake requests open lines again; no tickets are stored, so the list is empty.
    EXPECT_EQ(display.dataRequests().last(), "requesting data : []");
    // A successful connection resets the attempt counter to 0.
    EXPECT_EQ(socket->reconnectAttempts(), 0);
    clock->advance(PersistentSocket::kDeliveryGraceMs);
    EXPECT_EQ(queued(), 0);

    // A payload sent straight to the display whose connection then fails is queued again.
    const Order o = order(QStringLiteral("TRX-3"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))},
                          {.date = Timestamp::now()});
    // The link is authenticated, so the payload goes straight to the display and no queue row is
    // written.
    QCoro::waitFor(OrderFulfillmentDisplays::send(o));
    EXPECT_EQ(queued(), 0);
    // The connection ends before this payload's grace time passes, so the payload returns to the
    // queue.
    display.drop();
    ASSERT_TRUE(eventually([&] { return !socket->isOpen(); }));
    EXPECT_EQ(queued(), 1);
}

// Payloads queued while displays were offline reach the display they were built for, whichever
// display connects first.
TEST_F(DisplayLinkTest, EachDisplayKeepsItsOwnQueue)
{
    FakeFulfillmentDisplay kitchen(kShared);
    FakeFulfillmentDisplay bar(kShared);
    // Neither fake listens, so each first connection fails and each socket counts one attempt
    // before the order is sent.
    bar.stopListening();
    kitchen.stopListening();
    const OrderFulfillmentDisplay k = addDisplay(kitchen.address(), {1});
    const OrderFulfillmentDisplay b = addDisplay(bar.address(), {2});
    start();
    ASSERT_TRUE(eventually([&] {
        return socketOf(k) && socketOf(k)->reconnectAttempts() == 1 && socketOf(b)
            && socketOf(b)->reconnectAttempts() == 1;
    }));
    const Order o = order(QStringLiteral("TRX-4"),
                          {line(1, QStringLiteral("Nasi Goreng"), "1", 1, QStringLiteral("Makanan")),
                           line(2, QStringLiteral("Es Teh"), "1", 2, QStringLiteral("Minuman"))},
                          {.date = Timestamp::now()});
    QCoro::waitFor(OrderFulfillmentDisplays::send(o));
    // One row per offline display, each built only from that display's categories.
    EXPECT_EQ(queued(), 2);

    ASSERT_TRUE(kitchen.listen());
    // Advancing by the base delay fires both first retries; only the kitchen is listening again,
    // so only its retry connects.
    clock->advance(PersistentSocket::kBaseDelayMs);
    ASSERT_TRUE(eventually([&] { return kitchen.orders().size() == 1; }));
    // A short real wait confirms that the bar's payload does not reach the kitchen as a second
    // order.
    QTest::qWait(50);
    EXPECT_EQ(kitchen.orders().size(), 1);
    EXPECT_TRUE(kitchen.orders()[0].json.contains("Nasi Goreng"));
    EXPECT_FALSE(kitchen.orders()[0].json.contains("Es Teh"));
    clock->advance(PersistentSocket::kDeliveryGraceMs);
    // After the kitchen's grace time only the bar's row is left.
    EXPECT_EQ(queued(), 1);

    ASSERT_TRUE(bar.listen());
    // The bar's back-off has grown by now, so each poll moves the virtual clock one second until
    // its retry fires.
    ASSERT_TRUE(eventually([&] {
        clock->advance(1000);
        return bar.orders().size() == 1;
    }));
    EXPECT_TRUE(bar.orders()[0].json.contains("Es Teh"));
    EXPECT_FALSE(bar.orders()[0].json.contains("Nasi Goreng"));
}

TEST_F(DisplayLinkTest, ChallengeInTwoChunksStillAuthenticates)
{
    FulfillmentTicketDao::insertQueue(QStringLiteral("{\"n\":1}"));
    FakeFulfillmentDisplay display(kShared);
    // The fake sends the challenge in two chunks, so the link must join the partial reads before
    // it answers.
    display.setSplitChallenge(20, 30);
    const OrderFulfillmentDisplay d = addDisplay(display.address());
    start();
    ASSERT_TRUE(eventually([&] { return display.orders().size() == 1; }));
    EXPECT_TRUE(socketOf(d)->authenticated());
}

// A display whose challenge never completes is dropped after a bounded time and tried again on
// the growing back-off.
TEST_F(DisplayLinkTest, HandshakeThatNeverCompletesIsDroppedAndRetried)
{
    FulfillmentTicketDao::insertQueue(QStringLiteral("{\"n\":1}"));
    FakeFulfillmentDisplay display(kShared);
    // Here the challenge is never completed, so authentication can only end through the timeout.
    display.setSplitChallenge(20, -1);
    const OrderFulfillmentDisplay d = addDisplay(display.address());
    start();
    ASSERT_TRUE(eventually([&] { return socketOf(d) && socketOf(d)->isOpen(); }));
    // One millisecond short of kAuthenticationTimeoutMs the socket is still open. The last
    // millisecond closes it, counts attempt 1 and arms the next timer at backoffDelay(1).
    clock->advance(PersistentSocket::kAuthenticationTimeoutMs - 1);
    EXPECT_TRUE(socketOf(d)->isOpen());
    clock->advance(1);
    EXPECT_FALSE(socketOf(d)->isOpen());
    EXPECT_EQ(socketOf(d)->reconnectAttempts(), 1);
    EXPECT_EQ(clock->msUntilNextTimer(), PersistentSocket::backoffDelay(1));

    clock->advance(PersistentSocket::backoffDelay(1));
    ASSERT_TRUE(eventually([&] { return display.connections() == 2 && socketOf(d)->isOpen(); }));
    // The second connection times out the same way: attempts reach 2, nothing is delivered and the
    // payload stays queued.
    clock->advance(PersistentSocket::kAuthenticationTimeoutMs);
    EXPECT_EQ(socketOf(d)->reconnectAttempts(), 2);
    EXPECT_TRUE(display.orders().isEmpty());
    EXPECT_EQ(queued(), 1);
}

TEST_F(DisplayLinkTest, FinishedQuantitiesFromTheDisplay)
{
    ticket(QStringLiteral("A"), QTime(10, 5), {7, 8});
    FakeFulfillmentDisplay display(kShared);
    const OrderFulfillmentDisplay d = addDisplay(display.address());
    start();
    ASSERT_TRUE(eventually([&] { return socketOf(d) && socketOf(d)->authenticated(); }));
    QStringList messages;
    // Collects every text the socket emits as a message, including the update texts the display
    // sends.
    QObject::connect(socketOf(d), &PersistentSocket::message, [&](const QString& m) { messages.append(m); });

    display.sendUpdate(8, 2);
    ASSERT_TRUE(eventually([&] { return finished(8) == 2; }));
    display.sendText(QStringLiteral("Quorv order fulfillment display: update bulk ticket detail -> [7:1,8:3]"));
    ASSERT_TRUE(eventually([&] { return finished(7) == 1 && finished(8) == 3; }));
    display.sendBulkUpdate(QStringLiteral("7:5,,8:9"));
    ASSERT_TRUE(eventually([&] { return finished(7) == 5; }));
    EXPECT_EQ(finished(8), 3);
    display.sendText(QStringLiteral("  hello kitchen \n"));
    // All four texts so far were emitted, and the last one has its surrounding whitespace trimmed.
    ASSERT_TRUE(eventually([&] { return messages.size() == 4; }));
    EXPECT_EQ(messages.last(), "hello kitchen");
    display.sendUpdate(999, 1); // no such line: nothing changes
    // An update for an unknown line still comes through as a message; it only changes no stored
    // quantity.
    ASSERT_TRUE(eventually([&] { return messages.size() == 5; }));
    EXPECT_EQ(finished(7), 5);
}

TEST_F(DisplayLinkTest, EachDisplayGetsItsCategoriesAndTheTicketHoldsAll)
{
    // The channel is disabled on the outlet, so the payload and the stored ticket carry an empty
    // channel although the order has one.
    setOutlet([](api::OutletItem& o) { o.disableChannel = true; });
    FakeFulfillmentDisplay kitchen(kShared);
    FakeFulfillmentDisplay bar(kShared);
    FakeFulfillmentDisplay off(kShared);
    // The third display, also category 1, is unreachable, so its payload is queued instead of
    // sent.
    off.stopListening();
    const OrderFulfillmentDisplay k = addDisplay(kitchen.address(), {1});
    const OrderFulfillmentDisplay b = addDisplay(bar.address(), {2});
    addDisplay(off.address(), {1});
    start();
    ASSERT_TRUE(
        eventually([&] { return socketOf(k) && socketOf(k)->authenticated() && socketOf(b)->authenticated(); }));

    const Order o = order(QStringLiteral("TRX-1"),
                          {line(1, QStringLiteral("Nasi Goreng"), "2.5", 1, QStringLiteral("Makanan"),
                                {.modifiers = {modifier(QStringLiteral("Pedas"), 3, QStringLiteral("Level"))}}),
                           line(2, QStringLiteral("Es Teh"), "1", 2, QStringLiteral("Minuman"))},
                          {.date = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 3))),
                           .queueNumber = 0,
                           .channel = OrderChannel(1, QStringLiteral("GoFood"))});
    QCoro::waitFor(OrderFulfillmentDisplays::send(o));

    ASSERT_TRUE(eventually([&] { return kitchen.orders().size() == 1 && bar.orders().size() == 1; }));
    EXPECT_EQ(bar.orders()[0].json,
              "{\"number\":\"TRX-1\",\"date\":\"2024-05-17T14:03:00.000\",\"channel\":\"\",\"queueNumber\":null,"
              "\"customer\":null,\"facility\":null,\"details\":[{\"id\":2,\"item\":\"Es Teh\",\"category\":\"Minuman\","
              "\"quantity\":1,\"note\":\"\",\"modifiers\":[]}]}");
    EXPECT_TRUE(kitchen.orders()[0].json.contains(
        "\"details\":[{\"id\":1,\"item\":\"Nasi Goreng\",\"category\":\"Makanan\",\"quantity\":2,\"note\":\"\","
        "\"modifiers\":[{\"id\":1,\"name\":\"Pedas\",\"groupId\":3,\"groupName\":\"Level\",\"quantity\":1}]}]"));

    const std::vector<FulfillmentTicket> tickets = Realms::get().list<FulfillmentTicket>();
    // One ticket holds both lines, whichever displays the lines were sent to.
    ASSERT_EQ(tickets.size(), 1u);
    ASSERT_EQ(tickets[0].details().size(), 2);
    EXPECT_EQ(tickets[0].channel(), "");
    // The display that is off gets its payload through the queue.
    const std::vector<FulfillmentQueue> rows = Realms::get().list<FulfillmentQueue>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].message().contains("\"id\":1,"));
}

TEST_F(DisplayLinkTest, BackOffDoublesToAMinuteAndResetsOnConnect)
{
    FakeFulfillmentDisplay display(kShared);
    display.stopListening();
    const OrderFulfillmentDisplay d = addDisplay(display.address());
    start();
    // The delay doubles from 2000 ms and is capped at 60000 ms, so the sixth and seventh attempts
    // both wait a minute.
    const qint64 delays[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(eventually([&] { return socketOf(d) && socketOf(d)->reconnectAttempts() == i + 1; }));
        EXPECT_EQ(clock->msUntilNextTimer(), delays[i]);
        if (i < 6) {
            // One millisecond short of the delay no new connecting is logged; the last millisecond
            // starts the next attempt.
            clock->advance(delays[i] - 1);
            EXPECT_EQ(statuses[socketOf(d)].count(ConnectionStatus::connecting), i + 1);
            clock->advance(1);
            EXPECT_EQ(statuses[socketOf(d)].count(ConnectionStatus::connecting), i + 2);
        }
    }
    // After the seventh failure the display listens again, and one capped delay later the retry
    // succeeds.
    ASSERT_TRUE(display.listen());
    clock->advance(60000);
    ASSERT_TRUE(eventually([&] { return socketOf(d)->authenticated(); }));
    // A successful connection resets the attempt counter to 0.
    EXPECT_EQ(socketOf(d)->reconnectAttempts(), 0);
}

TEST_F(DisplayLinkTest, LinksFollowTheStoredDisplays)
{
    FakeFulfillmentDisplay first(kShared);
    FakeFulfillmentDisplay moved(kShared);
    start();
    // A short real wait shows that start() with no stored display creates no link.
    QTest::qWait(20);
    EXPECT_TRUE(OrderFulfillmentDisplays::getInstance().sockets().isEmpty());

    // With no display, a send stores nothing and queues nothing.
    const Order o = order(QStringLiteral("TRX-1"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))},
                          {.date = Timestamp::now()});
    QCoro::waitFor(OrderFulfillmentDisplays::send(o));
    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(Realms::get().list<FulfillmentTicket>().empty());

    // A display stored after start() gets its link without another start().
    OrderFulfillmentDisplay a = addDisplay(first.address());
    ASSERT_TRUE(eventually([&] { return socketOf(a) && socketOf(a)->authenticated(); }));
    PersistentSocket* socketA = socketOf(a);
    // A link is also created for an address nothing listens on; the first link keeps its socket
    // and its single connection.
    const OrderFulfillmentDisplay b = addDisplay(QStringLiteral("127.0.0.1:1"));
    ASSERT_TRUE(eventually([&] { return OrderFulfillmentDisplays::getInstance().sockets().size() == 2; }));
    EXPECT_EQ(socketOf(a), socketA);
    EXPECT_EQ(first.connections(), 1);

    // An edited address takes effect at once on the same link.
    a.setAddress(moved.address());
    // Saving the new address moves the existing socket to the new display without reconnecting to
    // the old one, whose connection count stays 1.
    OrderFulfillmentDisplayDao::save(a);
    ASSERT_TRUE(eventually([&] { return moved.authenticated(); }));
    EXPECT_EQ(socketOf(a), socketA);
    EXPECT_EQ(socketA->display().address(), moved.address());
    EXPECT_EQ(first.connections(), 1);

    // Two displays deleted in one transaction: both links go in the same pass.
    Realms::get().write([&] {
        // Both removals run in one write, yet both links must go.
        Realms::get().remove(a);
        Realms::get().remove(b);
    });
    ASSERT_TRUE(eventually([&] { return OrderFulfillmentDisplays::getInstance().sockets().isEmpty(); }));
    ASSERT_TRUE(eventually([&] { return !moved.connected(); }));
    // No timer is left armed, so the unreachable display has no retry pending.
    EXPECT_EQ(clock->msUntilNextTimer(), std::nullopt);
}

TEST_F(DisplayLinkTest, SamplePayload)
{
    // The sample payload holds two lines: the first has no modifiers, the second carries a note.
    const nlohmann::ordered_json j = OrderFulfillmentDisplayHolder::dummy().toJson();
    EXPECT_EQ(j["number"], "TRX-123456");
    EXPECT_TRUE(j["queueNumber"].is_null());
    EXPECT_TRUE(j["customer"].is_null());
    EXPECT_TRUE(j["facility"].is_null());
    ASSERT_EQ(j["details"].size(), 2u);
    EXPECT_EQ(j["details"][1]["note"], "Jangan dikasih es");
    EXPECT_TRUE(j["details"][0]["modifiers"].empty());
    // isoLocal keeps microseconds: 123 ms plus 456 µs prints as .123456.
    EXPECT_EQ(OrderFulfillmentDisplayHolder::isoLocal(Timestamp::fromMicros(
                  Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 3, 22, 123))).micros() + 456)),
              "2024-05-17T14:03:22.123456");
}

} // namespace

// What a status dot listens to: the display's confirmation, and the end of that connection.
TEST_F(DisplayLinkTest, AuthenticatedChangedFollowsTheConfirmationAndTheConnection)
{
    FakeFulfillmentDisplay display(kShared);
    const OrderFulfillmentDisplay d = addDisplay(display.address());
    QList<bool> changes;
    // Hooked up before start() so that the first true is not missed.
    QObject::connect(&OrderFulfillmentDisplays::getInstance(), &OrderFulfillmentDisplays::socketCreated,
                     [&changes](PersistentSocket* socket) {
                         QObject::connect(socket, &PersistentSocket::authenticatedChanged,
                                          [&changes](bool on) { changes.append(on); });
                     });
    start();
    // The display's confirmation emits true once.
    ASSERT_TRUE(eventually([&] { return changes == QList<bool>{true}; }));
    EXPECT_TRUE(socketOf(d)->authenticated());
    display.drop();
    // Dropping the connection emits false, and the socket reports that it is no longer
    // authenticated.
    ASSERT_TRUE(eventually([&] { return changes == (QList<bool>{true, false}); }));
    EXPECT_FALSE(socketOf(d)->authenticated());
}

// What the order detail offers for an order (bottom bar, header menu, last action), where a
// fulfilment status goes, and the customer message link.

#include "quorvel/module/sale/order_detail/order_detail_rules.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace OrderDetailRules;

namespace {

Order orderWith(std::optional<QString> status, bool payLaterDue, bool customer = false)
{
    // One default Decimal128 fills every decimal argument, since the cases here vary only the
    // status, the pay-later due date and the customer.
    const objectdb::Decimal128 z;
    Order order(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
    order.setStatus(std::move(status));
    // Any due date at all is enough to make the order a pay-later one in these cases, so a single
    // fixed timestamp is used.
    if (payLaterDue)
        order.setPayLaterDue(objectdb::Timestamp::fromDateTime(QDateTime(QDate(2030, 1, 2), QTime(0, 0))));
    if (customer)
        order.customer() = OrderCustomer(QStringLiteral("Budi"));
    return order;
}

// These status strings are shared by both tables. An empty optional is used for the not-yet-stored
// cart that the cases call a new open order.
const std::optional<QString> kOpen = QStringLiteral("OPEN");
const std::optional<QString> kClosed = QStringLiteral("CLOSED");
const std::optional<QString> kCancel = QStringLiteral("CANCEL");

} // namespace

// Each case builds an outlet with only a role group and the pay-later edit flag, then compares the
// whole BottomBar struct with the one the case expects.
TEST(OrderDetailRules, BottomBarByRoleGroupOrderStateAndOutletFlags)
{
    struct Case {
        const char* name;
        bool stored;
        std::optional<QString> status;
        bool payLaterDue;
        bool allowEdit;
        const char* role;
        BottomBar expected;
    };
    // Designated initialisers leave unnamed flags false, so none has every button off and payOnly
    // shows payment alone.
    const BottomBar saveAndPay{.save = true, .payment = true};
    const BottomBar saveOnly{.save = true};
    const BottomBar resume{.resume = true};
    const BottomBar payOnly{.payment = true};
    const BottomBar none{};
    // Trace the pay-later rows: stored, open and due with edits off gives payment only for "Kasir"
    // and nothing for "Pelayan". With edits on it gives resume instead. For "closed", the
    // allowEdit true flag still yields none, so the status wins over the outlet flag.
    const Case cases[] = {
        {"open order, cashier", false, std::nullopt, false, false, "Kasir", saveAndPay},
        {"open order, waiter", false, std::nullopt, false, false, "Pelayan", saveOnly},
        {"resumed bill shown as the open order", false, kOpen, true, false, "Kasir", saveAndPay},
        {"stored open bill", true, kOpen, false, false, "Kasir", resume},
        {"stored open bill, waiter", true, kOpen, false, false, "Pelayan", resume},
        {"pay later, no edits", true, kOpen, true, false, "Kasir", payOnly},
        {"pay later, no edits, waiter", true, kOpen, true, false, "Pelayan", none},
        {"pay later, edits allowed", true, kOpen, true, true, "Kasir", resume},
        {"closed", true, kClosed, false, true, "Kasir", none},
        {"cancelled", true, kCancel, false, false, "Kasir", none},
    };
    // A fresh OutletItem per case keeps one case's role or flag from carrying into the next. The
    // streamed name labels any failure.
    for (const Case& c : cases) {
        api::OutletItem outlet;
        outlet.roleGroup = QString::fromLatin1(c.role);
        outlet.paylaterAllowEditOrder = c.allowEdit;
        EXPECT_EQ(bottomBar(orderWith(c.status, c.payLaterDue), c.stored, outlet), c.expected) << c.name;
    }
}

// The menu depends on the order, the stored flag and the status route. The last action depends
// only on the order and whether it is the cart.
TEST(OrderDetailRules, HeaderMenuAndLastAction)
{
    using E = MenuEntry;
    struct Case {
        const char* name;
        std::optional<QString> status;
        bool payLaterDue;
        bool customer;
        bool stored;
        StatusRoute route;
        QList<MenuEntry> menu;
        bool isCart;
        LastAction last;
    };
    // A customer adds payLater only to the unstored new order. A withUpload route drops
    // updateStatus from an otherwise open stored bill. A due date swaps splitBill for changeDue.
    // Cancelled keeps the same menu as closed but loses returnItem.
    const Case cases[] = {
        {"new open order without customer",
         std::nullopt,
         false,
         false,
         false,
         StatusRoute::none,
         {},
         true,
         LastAction::cancelChanges},
        {"new open order with customer",
         std::nullopt,
         false,
         true,
         false,
         StatusRoute::none,
         {E::payLater},
         true,
         LastAction::cancelChanges},
        {"stored open bill, uploaded",
         kOpen,
         false,
         true,
         true,
         StatusRoute::server,
         {E::splitBill, E::printInvoice, E::updateStatus},
         false,
         LastAction::returnItem},
        {"stored open bill, upload waiting",
         kOpen,
         false,
         false,
         true,
         StatusRoute::withUpload,
         {E::splitBill, E::printInvoice},
         false,
         LastAction::returnItem},
        {"pay-later bill",
         kOpen,
         true,
         true,
         true,
         StatusRoute::server,
         {E::changeDue, E::printInvoice, E::updateStatus},
         false,
         LastAction::returnItem},
        {"closed",
         kClosed,
         false,
         false,
         true,
         StatusRoute::server,
         {E::printInvoice, E::updateStatus},
         false,
         LastAction::returnItem},
        {"cancelled",
         kCancel,
         false,
         false,
         true,
         StatusRoute::server,
         {E::printInvoice, E::updateStatus},
         false,
         LastAction::none},
        {"resumed bill as the open order",
         kOpen,
         false,
         false,
         false,
         StatusRoute::server,
         {E::splitBill, E::updateStatus},
         true,
         LastAction::cancelChanges},
    };
    // The same order feeds both checks, so one row pins its menu and its last action together.
    for (const Case& c : cases) {
        const Order order = orderWith(c.status, c.payLaterDue, c.customer);
        EXPECT_EQ(menu(order, c.stored, c.route), c.menu) << c.name;
        EXPECT_EQ(lastAction(order, c.isCart), c.last) << c.name;
    }
}

TEST(OrderDetailRules, AStatusGoesToTheServerOnlyForAnOrderItHas)
{
    // Never stored: nowhere. Stored and uploaded: the server. Stored with its upload waiting:
    // with that upload, since the server would not know the order number yet.
    EXPECT_EQ(statusRoute(false, false), StatusRoute::none);
    // An upload flag without a stored order still routes nowhere; the first argument decides
    // whether any route exists.
    EXPECT_EQ(statusRoute(false, true), StatusRoute::none);
    EXPECT_EQ(statusRoute(true, false), StatusRoute::server);
    EXPECT_EQ(statusRoute(true, true), StatusRoute::withUpload);
}

TEST(OrderDetailRules, PhoneNormalisationAndTemplate)
{
    // A leading 0 becomes 62 and a leading + is dropped. For "+08123" only the + goes and the 0 is
    // kept, so the two rules do not chain; empty stays empty.
    const std::pair<const char*, const char*> phones[]
        = {{"08123", "628123"}, {"+628123", "628123"}, {"628123", "628123"}, {"+08123", "08123"}, {"", ""}};
    for (const auto& [in, out] : phones)
        EXPECT_EQ(normalizePhone(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    // Each placeholder is replaced at every occurrence, as the repeated #NamaCustomer shows.
    EXPECT_EQ(fillTemplate(QStringLiteral("Halo #NamaCustomer, #NomorOrder #StatusOrder #TrackingUrl #NamaCustomer"),
                           QStringLiteral("Budi"), QStringLiteral("TRX-1"), QStringLiteral("SIAP"),
                           QStringLiteral("https://t.example/share/TRX-1")),
              QStringLiteral("Halo Budi, TRX-1 SIAP https://t.example/share/TRX-1 Budi"));
    // Empty values for the other fields are harmless when the template has no placeholders to
    // fill.
    EXPECT_EQ(fillTemplate(QStringLiteral("no placeholders"), QStringLiteral("x"), {}, {}, {}),
              QStringLiteral("no placeholders"));
}

TEST(OrderDetailRules, TheMessageLinkEncodesPhoneAndText)
{
    // A phone typed by hand cannot add a path, a query key or a fragment of its own.
    const QString phone = QStringLiteral("62812/../x?text=evil&y=1#frag");
    const QString message = QStringLiteral("Pesanan #TRX-1 & 50% siap\nhttps://t.example/share/TRX-1?a=b");
    const QUrl link = messageLink(QStringLiteral("https://chat.example/"), phone, message);
    ASSERT_TRUE(link.isValid()) << link.errorString().toStdString();
    EXPECT_EQ(link.host(), QStringLiteral("chat.example"));
    // The decoded path equals "/" plus the raw phone, so the dot segments were not collapsed and
    // the ? and # did not split the path.
    EXPECT_EQ(link.path(QUrl::FullyDecoded), QStringLiteral("/") + phone);
    EXPECT_FALSE(link.hasFragment());
    const QUrlQuery query(link);
    // Exactly one query item comes back even though the message itself contains & and =.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), message);
    // The encoded form shows / and ? percent-encoded as %2F and %3F inside the path.
    EXPECT_TRUE(link.toString(QUrl::FullyEncoded).startsWith(QStringLiteral("https://chat.example/62812%2F..%2Fx%3F")));
}

TEST(OrderDetailRules, PrintOptionChoices)
{
    PrintChoices c;
    // A tile value of 0 is off; any other value is a mode that counts as on.
    c.checklist = 2; // "new" pressed while the tile was off
    EXPECT_EQ(PrintChoices::tapTile(c.checklist), 0) << "a tap turns it off, not back to all";
    EXPECT_EQ(PrintChoices::tapTile(0), 1);
    c.receipt = 1;
    c.label = 2;
    // all() holds when every tile is on in any mode, here 2, 1 and 2.
    EXPECT_TRUE(c.all()) << "any mode on each counts as all";
    // Toggling from all clears every tile back to the default PrintChoices, and setAll(true) then
    // sets each to mode 1.
    c.setAll(!c.all());
    EXPECT_EQ(c, PrintChoices{});
    c.setAll(true);
    EXPECT_EQ(c, (PrintChoices{1, 1, 1}));
}

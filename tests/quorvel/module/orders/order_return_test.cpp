// The rules of the return screen over a stored order, on the order engine with its screens port
// recording the questions: what may be saved, how much is refunded, and that a save that does
// not go through leaves the screen usable.

#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/module/orders/order_return/order_return_page.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/realm/order_dao.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_numeric_field.h"
#include "quorvel/helper/format/formats.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace enginetest;

namespace {

class OrderReturnTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        session->cancelAccess = true;
        Realms::get().write([] {
            auto& db = Realms::get();
            db.add(PaymentType(1, dec("0"), false, false, 1, {.name = QStringLiteral("Tunai")}));
            db.add(PaymentType(2, dec("0"), false, false, 1, {.name = QStringLiteral("Kartu")}));
            db.add(PaymentType(99, dec("0"), false, false, 1, {.name = QStringLiteral("Pengembalian")}));
        });
    }
    void TearDown() override
    {
        screen.reset();
        EngineTest::TearDown();
    }

    // A stored order of two lines (3 × 10000, 1 × 5000 with two serial numbers... or not), with
    // the status and payments given.
    Order stored(const char* status, QList<std::pair<const char*, const char*>> payments = {}, QStringList serials = {})
    {
        Order o = order();
        o.setNumber(QStringLiteral("TRX-R1"));
        o.details().append(line("10000", "PB1", 10, 100, "3"));
        OrderDetail second = line("5000", "PB1", 11, 100, serials.isEmpty() ? "1" : "2");
        second.serialNumbers() = serials;
        o.details().append(second);
        o.details()[0].setTemporaryId(101);
        o.details()[1].setTemporaryId(102);
        OrderExtension::calculate(o);
        o.setStatus(QString::fromLatin1(status));
        qint64 id = 1;
        for (const auto& [name, amount] : payments)
            o.payments().append(
                OrderPayment(id++, 1, QString::fromLatin1(name), dec(amount), dec(amount), Decimal128(), Decimal128()));
        Realms::get().write([&] { OrderDao::save(o); });
        return o;
    }
    OrderReturnPage& open(const Order& o)
    {
        router::RouteState state;
        state.extra.set(QStringLiteral("order"), *OrderDao::find(o.id()));
        screen = std::make_unique<OrderReturnPage>(state);
        screen->resize(400, 800);
        screen->show();
        return *screen;
    }

    // The widget of that name on the screen as it is drawn now (a redraw replaces them).
    template <class W> W* shown(const char* name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen->findChild<W*>(QString::fromLatin1(name));
    }

    std::unique_ptr<OrderReturnPage> screen;
};

TEST_F(OrderReturnTest, TheRefundIsTheFallOfTheTotalAtMostWhatWasPaidLessEarlierRefunds)
{
    struct Case {
        const char* what;
        const char* status;
        QList<std::pair<const char*, const char*>> payments;
        double units; // of the first line, 10000 each before tax and charges
        bool valid;
        std::function<double(const Order& before, const Order& after)> expected;
    };
    const auto fall = [](const Order& b, const Order& a) { return b.total().toDouble() - a.total().toDouble(); };
    const Case cases[] = {
        {"paid in full, one unit back", "CLOSED", {{"Tunai", "50000"}}, 1, true, fall},
        {"paid in full, everything back", "CLOSED", {{"Tunai", "50000"}}, 3, true, fall},
        {"paid less than the fall",
         "CLOSED",
         {{"Tunai", "4000"}},
         1,
         true,
         [](const Order&, const Order&) { return 4000.0; }},
        {"refunded before: only the rest",
         "CLOSED",
         {{"Tunai", "20000"}, {"Pengembalian", "-17000"}},
         1,
         true,
         [](const Order&, const Order&) { return 3000.0; }},
        {"refunded in full before",
         "CLOSED",
         {{"Tunai", "20000"}, {"Pengembalian", "-20000"}},
         1,
         true,
         [](const Order&, const Order&) { return 0.0; }},
        {"an open bill never paid", "OPEN", {}, 1, true, [](const Order&, const Order&) { return 0.0; }},
        {"more than remains", "CLOSED", {{"Tunai", "50000"}}, 4, false, fall},
        {"nothing marked", "CLOSED", {{"Tunai", "50000"}}, 0, false, [](const Order&, const Order&) { return 0.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderReturnPage& page = open(stored(c.status, c.payments));
        page.updateQuantity(101, c.units);
        EXPECT_EQ(page.valid(), c.valid);
        EXPECT_DOUBLE_EQ(page.refundAmount().toDouble(), c.expected(page.before(), page.after()));
        EXPECT_LE(page.refundAmount().toDouble(), OrderExtension::amountRemaining(page.before()).toDouble());
        EXPECT_EQ(shown<QPushButton>("save")->isEnabled(), c.valid);
    }
}

TEST_F(OrderReturnTest, TheEngineNeverRefundsMoreThanRemainsWhateverItIsAsked)
{
    const Order o = stored("CLOSED", {{"Tunai", "20000"}, {"Pengembalian", "-17000"}});
    Order after = OrderDao::unmanaged(*OrderDao::find(o.id()));
    OrderDetail taken = OrderDao::unmanagedOrderDetail(after.details()[0]);
    taken.setTemporaryId(std::nullopt);
    taken.setReferenceId(101);
    taken.setQuantity(dec("-1"));
    taken.setAmount(dec("-10000"));
    after.details().append(taken);
    OrderExtension::calculate(after);
    PaymentType cash = *Realms::get().find<PaymentType>(qint64(1));
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().returnOrder(nullptr, after, dec("999999"), cash)).stored());
    const auto refunds = OrderExtension::refunds(*OrderDao::find(o.id()));
    ASSERT_EQ(refunds.size(), 2);
    EXPECT_EQ(refunds[1].amount(), dec("-3000"));
}

TEST_F(OrderReturnTest, ARefundThatCannotBeRecordedLeavesTheScreenToRetryOrLeave)
{
    OrderReturnPage& page = open(stored("CLOSED", {{"Tunai", "50000"}}));
    Realms::get().write([] { Realms::get().removeByKey<PaymentType>(qint64(99)); });
    page.updateQuantity(101, 1);
    ASSERT_TRUE(page.valid());

    StoreResult first = QCoro::waitFor(page.save());
    EXPECT_EQ(first.status, StoreResult::Status::Refused);
    EXPECT_EQ(screens->errors, QStringList{"something_wrong_please_try_again"});
    EXPECT_EQ(OrderDao::find(page.before().id())->details().size(), 2) << "nothing stored";
    // The marked line is still pending, not shown as recorded: save stays possible.
    ASSERT_EQ(page.after().details().size(), 3);
    EXPECT_FALSE(page.after().details()[2].temporaryId());
    EXPECT_TRUE(page.valid());

    Realms::get().write([] {
        Realms::get().add(PaymentType(99, dec("0"), false, false, 1, {.name = QStringLiteral("Pengembalian")}));
    });
    EXPECT_TRUE(QCoro::waitFor(page.save()).stored());
    EXPECT_EQ(OrderDao::find(page.before().id())->details().size(), 3);
    EXPECT_EQ(screens->pops, 1);
}

TEST_F(OrderReturnTest, ADeclinedQuestionOrAuthorisationStoresNothingAndKeepsTheMarks)
{
    OrderReturnPage& page = open(stored("CLOSED", {{"Tunai", "50000"}}));
    page.updateQuantity(101, 2);
    screens->answer = false;
    EXPECT_EQ(QCoro::waitFor(page.save()).status, StoreResult::Status::Declined);
    session->cancelAccess = false;
    screens->authorization = false;
    EXPECT_EQ(QCoro::waitFor(page.save()).status, StoreResult::Status::Declined);
    EXPECT_EQ(screens->authorizations, 1);
    EXPECT_EQ(OrderDao::find(page.before().id())->details().size(), 2);
    EXPECT_TRUE(page.valid());
    screens->authorization = true;
    EXPECT_TRUE(QCoro::waitFor(page.save()).stored());
    EXPECT_EQ(screens->confirmations.size(), 1) << "no question after a positive authorisation";
}

TEST_F(OrderReturnTest, ATypedQuantityUpdatesTheSummaryAndTheSaveButtonAsItIsTyped)
{
    OrderReturnPage& page = open(stored("CLOSED", {{"Tunai", "50000"}}));
    auto* field = shown<BaseNumericField>("quantity");
    ASSERT_TRUE(field);
    QLineEdit* input = field->input();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("2"));
    EXPECT_TRUE(shown<QPushButton>("save")->isEnabled());
    EXPECT_EQ(page.after().details().last().quantity(), dec("-2"));
    auto* refund = shown<QWidget>("refundRow");
    ASSERT_TRUE(refund);
    EXPECT_EQ(refund->findChild<QLabel*>(QStringLiteral("value"))->text(), Formats::spell(page.refundAmount()));
    EXPECT_TRUE(field == shown<BaseNumericField>("quantity")) << "typing keeps the field it types into";

    QTest::keyClicks(input, QStringLiteral("0")); // 20 of 3
    EXPECT_FALSE(page.valid());
    EXPECT_FALSE(shown<QPushButton>("save")->isEnabled());
}

// Each line's quantity box reads its number from the start, the untouched ones 0, so that no
// box of the list stands blank.
TEST_F(OrderReturnTest, EveryQuantityBoxReadsItsNumber)
{
    OrderReturnPage& page = open(stored("CLOSED", {{"Tunai", "50000"}}));
    const auto shownNumbers = [&] {
        QStringList out;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (BaseNumericField* field : screen->findChildren<BaseNumericField*>(QStringLiteral("quantity"))) {
            const QLineEdit* input = field->input();
            out << (input->text().isEmpty() ? input->placeholderText() : input->text());
        }
        return out;
    };
    EXPECT_EQ(shownNumbers(), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    page.updateQuantity(102, 1);
    EXPECT_EQ(shownNumbers(), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
}

TEST_F(OrderReturnTest, ReturnAllMarksEveryUnitAndSerialNumberAndClearsThemAgain)
{
    OrderReturnPage& page = open(stored("CLOSED", {{"Tunai", "50000"}}, {"SN-1", "SN-2"}));
    EXPECT_FALSE(page.returnAll());
    page.setReturnAll(true);
    EXPECT_TRUE(page.returnAll());
    ASSERT_EQ(page.after().details().size(), 4);
    EXPECT_EQ(page.after().details()[2].quantity(), dec("-3"));
    EXPECT_EQ(page.after().details()[3].serialNumbers(), (QStringList{"SN-1", "SN-2"}));
    EXPECT_EQ(page.after().details()[3].quantity(), dec("-2"));
    EXPECT_DOUBLE_EQ(page.after().total().toDouble(), 0);
    EXPECT_TRUE(shown<QCheckBox>("returnAll")->isChecked());

    page.setReturnAll(false);
    EXPECT_EQ(page.after().details().size(), 2);
    EXPECT_FALSE(page.valid());

    // Marking the last units by hand turns the switch on.
    page.updateQuantity(101, 3);
    page.updateSerialNumber(102, QStringLiteral("SN-2"));
    EXPECT_FALSE(page.returnAll());
    page.updateSerialNumber(102, QStringLiteral("SN-1"));
    EXPECT_TRUE(page.returnAll());
    page.updateSerialNumber(102, QStringLiteral("SN-1"));
    EXPECT_EQ(page.after().details()[3].serialNumbers(), QStringList{"SN-2"});
}

TEST_F(OrderReturnTest, EverythingBackCancelsWithAFullRefundAndWasteIsKeptOnTheReturnLine)
{
    OrderReturnPage& page = open(stored("CLOSED", {{"Tunai", "50000"}}));
    page.setReturnAll(true);
    page.setWaste(101, true);
    const Decimal128 refund = page.refundAmount();
    ASSERT_TRUE(QCoro::waitFor(page.save()).stored());
    const Order saved = *OrderDao::find(page.before().id());
    EXPECT_EQ(saved.status(), QStringLiteral("CANCEL"));
    EXPECT_EQ(OrderExtension::refunds(saved)[0].amount(), -refund);
    EXPECT_TRUE(saved.details()[2].waste());
    EXPECT_FALSE(saved.details()[0].waste());
}

TEST_F(OrderReturnTest, AClosedOrderRefundsToCashByDefaultAnOpenOneHasNoRefundMethod)
{
    EXPECT_EQ(open(stored("CLOSED", {{"Kartu", "50000"}})).refundMethod()->name(), QStringLiteral("Tunai"));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("refundMethod")));
    EXPECT_FALSE(open(stored("OPEN")).refundMethod());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("refundMethod")));
    Realms::get().write([] { Realms::get().removeByKey<PaymentType>(qint64(1)); });
    EXPECT_EQ(open(stored("CLOSED", {{"Kartu", "50000"}})).refundMethod()->name(), QStringLiteral("Kartu"));
}

} // namespace

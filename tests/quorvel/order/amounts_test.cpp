#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/realm/sync_queue_dao.h"

using namespace enginetest;

namespace {

class AmountsTest : public EngineTest {
protected:
    static OrderPayment payment(const char* name, const char* amount, const char* orderAmount,
                                const char* discount = "0")
    {
        return OrderPayment(1, 1, QString::fromLatin1(name), dec(amount), dec(orderAmount), Decimal128(),
                            dec(discount));
    }
};

QStringList labels(const OrderExtension::CostSummaries& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out.append(r.first);
    return out;
}

QString amountOf(const OrderExtension::CostSummaries& rows, const QString& label)
{
    for (const auto& r : rows)
        if (r.first == label)
            return r.second;
    return QStringLiteral("<none>");
}

} // namespace

TEST_F(AmountsTest, PaidUnpaidChangeRefundedAndRemaining)
{
    Order o = order();
    o.setTotal(dec("55000"));
    o.payments().append(payment("Tunai", "50000", "45000"));
    o.payments().append(payment("Kartu", "10000", "10000"));
    EXPECT_EQ(OrderExtension::amountPaid(o).toString(), "60000");
    EXPECT_EQ(OrderExtension::amountUnpaid(o).toString(), "-5000");
    EXPECT_EQ(OrderExtension::amountChange(o).toString(), "5000");

    o.payments().append(payment("Pengembalian", "-20000", "-20000"));
    o.payments().append(payment("Pengembalian", "5000", "5000"));
    EXPECT_EQ(OrderExtension::amountRefunded(o).toString(), "25000");
    EXPECT_EQ(OrderExtension::amountPaid(o).toString(), "60000");
    EXPECT_EQ(OrderExtension::amountChange(o).toString(), "5000");
    EXPECT_EQ(OrderExtension::amountRemaining(o).toString(), "30000");
    EXPECT_EQ(OrderExtension::refunds(o).size(), 2);

    o.payments().append(payment("Pengembalian", "-40000", "-40000"));
    EXPECT_EQ(OrderExtension::amountRemaining(o).toString(), "0");

    Order underpaid = order();
    underpaid.setTotal(dec("30000"));
    EXPECT_EQ(OrderExtension::amountUnpaid(underpaid).toString(), "30000");
    EXPECT_EQ(OrderExtension::amountChange(underpaid).toString(), "0");
    underpaid.payments().append(payment("Tunai", "10000", "30000"));
    EXPECT_EQ(OrderExtension::amountChange(underpaid).toString(), "0"); // never negative
}

TEST_F(AmountsTest, CostSummaryRowsInOrderWithBracketsAndDuplicatesReplacedInPlace)
{
    Order o = order();
    o.setSubTotal(dec("100000"));
    o.setServiceChargeRatio(dec("5"));
    o.setServiceChargeAmount(dec("4500"));
    o.setPb1Ratio(dec("10"));
    o.setPb1Amount(dec("9450"));
    o.setPointRedeemed(dec("200"));
    o.setPointRedeemedAmount(dec("5000"));
    o.setRounding(dec("50"));
    o.coupons().append(OrderCoupon(1, QStringLiteral("a"), QStringLiteral("HEMAT"), QStringLiteral("AMOUNT"),
                                   dec("1000"), Decimal128(), dec("1000"), Decimal128()));
    o.coupons().append(OrderCoupon(2, QStringLiteral("b"), QStringLiteral("HEMAT"), QStringLiteral("AMOUNT"),
                                   dec("2000"), Decimal128(), dec("2000"), Decimal128()));
    o.promotions().append(OrderPromotion(1, QStringLiteral("p"), QStringLiteral("DISC_MIN_PRICE"), QStringLiteral("%"),
                                         dec("10"), dec("1500")));
    o.promotions().append(OrderPromotion(2, QStringLiteral("q"), QStringLiteral("DISC_TRX_QTY"), QString(), dec("0"),
                                         dec("0"))); // no discount: no row
    o.payments().append(payment("OVO", "0", "0", "-2000"));
    o.payments().append(payment("Kartu", "0", "0", "1500"));

    const auto rows = OrderExtension::costSummaries(o);
    EXPECT_EQ(labels(rows),
              (QStringList{"subtotal", "point_used (200)", "coupon (HEMAT)", "discount 10%", "additional_charge OVO",
                           "discount Kartu", "service_charge (5%)", "pb1 (10%)", "rounding"}));
    EXPECT_EQ(amountOf(rows, "coupon (HEMAT)"), "(2.000)"); // the second coupon's amount, first position
    EXPECT_EQ(amountOf(rows, "point_used (200)"), "(5.000)");
    EXPECT_EQ(amountOf(rows, "additional_charge OVO"), "2.000");
    EXPECT_EQ(amountOf(rows, "discount Kartu"), "(1.500)");
    EXPECT_EQ(amountOf(rows, "subtotal"), "100.000");

    const auto plain = OrderExtension::costSummaries(o, false);
    EXPECT_EQ(amountOf(plain, "coupon (HEMAT)"), "-2.000");

    o.setTaxCalculationType(QStringLiteral("BEFORE_DISCOUNT"));
    EXPECT_EQ(labels(OrderExtension::costSummaries(o)).mid(0, 3),
              (QStringList{"subtotal", "service_charge (5%)", "pb1 (10%)"}));

    Order empty = order();
    EXPECT_TRUE(OrderExtension::costSummaries(empty).isEmpty());
}

TEST_F(AmountsTest, ValidShowsOnlyTheFirstReasonWithTheOutletsFacilityWord)
{
    session->outlet.tableMandatory = true;
    session->outlet.staffMandatory = true;
    Order o = order();
    EXPECT_FALSE(OrderExtension::valid(o));
    EXPECT_EQ(screens->errors, QStringList{"please_choose meja first_before_proceed"});

    session->outlet.tableMandatory = false;
    session->outlet.staffMandatory = false;
    screens->errors.clear();
    EXPECT_FALSE(OrderExtension::valid(o));
    EXPECT_EQ(screens->errors, QStringList{"detail_transaction_still_empty_please_add_item_first"});

    o.details().append(line("1000"));
    screens->errors.clear();
    EXPECT_TRUE(OrderExtension::valid(o));
    EXPECT_TRUE(screens->errors.isEmpty());
}

// The reason alone, for a screen that shows it itself: nothing goes to the overlay.
TEST_F(AmountsTest, InvalidReasonNamesTheFirstMissingThingWithoutShowingIt)
{
    session->outlet.customerMandatory = true;
    Order o = order();
    EXPECT_EQ(OrderExtension::invalidReason(o), QStringLiteral("please_choose_customer_first_before_proceed"));
    session->outlet.customerMandatory = false;
    EXPECT_EQ(OrderExtension::invalidReason(o), QStringLiteral("detail_transaction_still_empty_please_add_item_first"));
    o.details().append(line("1000"));
    EXPECT_EQ(OrderExtension::invalidReason(o), std::nullopt);
    EXPECT_TRUE(screens->errors.isEmpty());
}

TEST_F(AmountsTest, PendingWhileAnOrderEntryWaitsAndCurrentOnlyForTheCartObject)
{
    Order o = order();
    EXPECT_FALSE(OrderExtension::pending(o));
    SyncQueueDao::add(o.id().toHex(), SyncQueueType::ORDER);
    EXPECT_TRUE(OrderExtension::pending(o));

    Orders::getInstance().updateStaff(Staff(QStringLiteral("s1"), 1, {.name = QStringLiteral("Budi")}));
    Order* cart = Orders::getInstance().currentOrder();
    ASSERT_NE(cart, nullptr);
    EXPECT_TRUE(OrderExtension::current(*cart));
    const Order copy = *cart;
    EXPECT_FALSE(OrderExtension::current(copy));
}

/*
 * Tests how OrderExtension::calculate prices an order: the sub-total, service charge, PB1 and PPN
 * bases and taxes, payment discounts, coupons, redeemed points, channel switches and rounding.
 * Each test builds an order from the fixture's line helper, may pass PricingInputs, prices it, and
 * compares each amount as a decimal string. The fixture's session outlet is shared state that
 * tests change before pricing. noTaxes zeroes every ratio, rounding(true) turns rounding on, and
 * taxCalculationType selects the order of the tax pass. The expected figures agree with a 5 %
 * service charge, 10 % PB1 and 11 % PPN.
 */
#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/order_extension.h"

#include <QSignalSpy>

using namespace enginetest;

namespace {

class PricingTest : public EngineTest {
protected:
    // The worked order: 10000 taxed PB1 and 5000 taxed PPN.
    static Order workedOrder()
    {
        Order o = order();
        o.details().append(line("10000", "PB1"));
        // The third argument is the item id, so this PPN line is a different item (11) from the
        // PB1 line.
        o.details().append(line("5000", "PPN", 11));
        return o;
    }
    // The value is the payment discount. A "%" type makes it a percentage of the base, and
    // std::nullopt makes it a plain amount. Test ANegativePaymentDiscount uses the plain amount
    // -2000, which becomes exactly -2000.
    static PaymentType paymentType(const char* value, std::optional<QString> type, qint64 id = 7)
    {
        return PaymentType(id, dec(value), false, false, 1, {.name = QStringLiteral("Kartu"), .discountType = type});
    }
    // With all three ratios at zero, the total is the sub-total minus discounts, so the discount
    // tests can read their results directly.
    void noTaxes()
    {
        session->outlet.serviceChargeRatio = api::Number(qint64(0));
        session->outlet.taxRatio = api::Number(qint64(0));
        session->outlet.ppnRatio = api::Number(qint64(0));
    }
    // amountType selects PERCENT or AMOUNT. A maximumDiscount of 0 leaves the percentage uncapped,
    // as the coupon test shows (10 % of 100000 stays 10000).
    static api::ValidateCouponResponse coupon(const char* type, double amount, double maximum)
    {
        api::ValidateCouponResponse r;
        r.id = 3;
        r.name = QStringLiteral("Hemat");
        r.code = QStringLiteral("HEMAT");
        r.amountType = QString::fromLatin1(type);
        r.amount = api::Number(amount);
        r.maximumDiscount = api::Number(maximum);
        return r;
    }
};

// The fields are compared with toString, so each one must match the decimal's exact printed form,
// such as "0" and not "0.00".
struct Expected {
    const char* subTotal;
    const char* serviceCharge;
    const char* pb1able;
    const char* ppnable;
    const char* pb1;
    const char* ppn;
    const char* total;
};

// Checks all seven figures separately, so a failure names the amount that went wrong instead of
// only the total.
void expectAmounts(const Order& o, const Expected& e)
{
    EXPECT_EQ(o.subTotal().toString(), e.subTotal);
    EXPECT_EQ(o.serviceChargeAmount().toString(), e.serviceCharge);
    EXPECT_EQ(o.pb1ableAmount().toString(), e.pb1able);
    EXPECT_EQ(o.ppnableAmount().toString(), e.ppnable);
    EXPECT_EQ(o.pb1Amount().toString(), e.pb1);
    EXPECT_EQ(o.ppnAmount().toString(), e.ppn);
    EXPECT_EQ(o.total().toString(), e.total);
}

} // namespace

TEST_F(PricingTest, WorkedExampleAfterDiscountGives17458And17500WithRounding)
{
    Order o = workedOrder();
    ASSERT_TRUE(OrderExtension::calculate(o));
    // Worked: 10000 + 5000 = 15000, and the service charge is 5 % = 750. The full 750 is added to
    // both bases: 10750 for PB1 and 5750 for PPN. PB1 is 10 % = 1075, and PPN is 11 % of 5750 =
    // 632.5, which rounds to 633. The total is 15000 + 750 + 1075 + 633 = 17458.
    expectAmounts(o, {"15000", "750", "10750", "5750", "1075", "633", "17458"});
    EXPECT_EQ(o.rounding().toString(), "0");

    // Rounding is read when pricing runs, so o, priced before this line, keeps its rounding of 0.
    // Only r sees the setting.
    rounding(true);
    Order r = workedOrder();
    OrderExtension::calculate(r);
    // 17458 goes up to the next hundred, 17500, and the difference of 42 is kept as the rounding.
    EXPECT_EQ(r.rounding().toString(), "42");
    EXPECT_EQ(r.total().toString(), "17500");
}

TEST_F(PricingTest, PaymentDiscountBeforeAndAfterTheTaxPass)
{
    {
        SCOPED_TRACE("AFTER_DISCOUNT: 10 % off the sub-total, taxes on the reduced bases");
        Order o = workedOrder();
        OrderExtension::PricingInputs in;
        in.paymentTypes = {paymentType("10", QStringLiteral("%"))};
        OrderExtension::calculate(o, in);
        ASSERT_EQ(o.payments().size(), 1);
        // The payment discount is 10 % of the 15000 sub-total. The type name is copied from the
        // payment type onto the order payment.
        EXPECT_EQ(o.payments()[0].discountAmount().toString(), "1500");
        EXPECT_EQ(o.payments()[0].paymentTypeName(), "Kartu");
        EXPECT_EQ(o.payments()[0].temporaryId(), 5000);
        // The 1500 discount comes off the service-charge base and off each tax base. The service
        // charge is 5 % of 13500 = 675. PB1able is 10000 − 1500 + 675 = 9175, giving 917.5 → 918.
        // PPNable is 5000 − 1500 + 675 = 4175, giving 459.25 → 459. The total is 13500 + 675 + 918
        // + 459 = 15552.
        expectAmounts(o, {"15000", "675", "9175", "4175", "918", "459", "15552"});
    }
    {
        SCOPED_TRACE("BEFORE_DISCOUNT: taxes on the full bases, 10 % off 17458");
        // This changes the shared outlet, so it holds for the rest of this test and for both
        // blocks that follow it.
        session->outlet.taxCalculationType = QStringLiteral("BEFORE_DISCOUNT");
        Order o = workedOrder();
        OrderExtension::PricingInputs in;
        in.paymentTypes = {paymentType("10", QStringLiteral("%"))};
        OrderExtension::calculate(o, in);
        // The taxes stay at their undiscounted values, and the 10 % comes off the taxed total:
        // 1745.8 of 17458 rounds to 1746, leaving 15712.
        EXPECT_EQ(o.payments()[0].discountAmount().toString(), "1746");
        EXPECT_EQ(o.pb1Amount().toString(), "1075");
        EXPECT_EQ(o.ppnAmount().toString(), "633");
        EXPECT_EQ(o.total().toString(), "15712");
    }
}

TEST_F(PricingTest, TaxLinesFollowTheirExactTaxTypeAndExcludeTax)
{
    Order o = order();
    // The tax type is matched case-sensitively. Any value other than exactly "PPN" lands in the
    // PB1 base.
    o.details().append(line("10000", "ppn")); // not exactly "PPN": taxed as PB1
    OrderDetail excluded = line("4000", "PPN", 12);
    excluded.setExcludeTax(true);
    // An excludeTax line still counts in the sub-total (14000) but adds to neither tax base.
    o.details().append(excluded);
    noTaxes();
    OrderExtension::calculate(o);
    EXPECT_EQ(o.subTotal().toString(), "14000");
    EXPECT_EQ(o.pb1ableAmount().toString(), "10000");
    EXPECT_EQ(o.ppnableAmount().toString(), "0");
}

TEST_F(PricingTest, TheDepositTopUpLineAloneIsNeverChargedOrTaxed)
{
    Order deposit = order();
    // Priced alone, the line with item id 1 gets no service charge and no tax, so the total equals
    // its 50000.
    deposit.details().append(line("50000", "PB1", 1));
    OrderExtension::calculate(deposit);
    EXPECT_EQ(deposit.serviceChargeAmount().toString(), "0");
    EXPECT_EQ(deposit.pb1Amount().toString(), "0");
    EXPECT_EQ(deposit.total().toString(), "50000");

    deposit.details().append(line("10000", "PB1", 2));
    OrderExtension::calculate(deposit);
    // Once a second line exists, both lines are charged. The service charge is 5 % of 60000 =
    // 3000, and PB1 is 10 % of 63000 = 6300.
    EXPECT_EQ(deposit.serviceChargeAmount().toString(), "3000");
    EXPECT_EQ(deposit.pb1Amount().toString(), "6300");
}

TEST_F(PricingTest, AChannelCanTurnServiceChargeOrTaxOff)
{
    api::ChannelItem noCharge;
    noCharge.id = 2;
    noCharge.calculateServiceCharge = false;
    noCharge.calculateTax = true;
    // The channel list replaces the outlet's channels. Channel 2 skips the service charge but
    // keeps tax.
    session->outlet.channels = {noCharge};
    Order o = workedOrder();
    o.setChannel(OrderChannel(2, QStringLiteral("GOFOOD")));
    OrderExtension::calculate(o);
    EXPECT_EQ(o.serviceChargeAmount().toString(), "0");
    EXPECT_EQ(o.pb1Amount().toString(), "1000");
    EXPECT_EQ(o.ppnAmount().toString(), "550");
    // Without a service charge, PB1 is 10 % of 10000 = 1000 and PPN is 11 % of 5000 = 550. The
    // total is 15000 + 1000 + 550 = 16550.
    EXPECT_EQ(o.total().toString(), "16550");
}

TEST_F(PricingTest, ANegativePaymentDiscountIsAChargeOnTotalAndBothBases)
{
    noTaxes();
    Order o = order();
    o.details().append(line("10000", "PB1"));
    OrderExtension::PricingInputs in;
    // A plain-amount payment type with a negative value works as a surcharge instead of a
    // discount.
    in.paymentTypes = {paymentType("-2000", std::nullopt)};
    OrderExtension::calculate(o, in);
    EXPECT_EQ(o.payments()[0].discountAmount().toString(), "-2000");
    EXPECT_EQ(o.total().toString(), "12000");
    EXPECT_EQ(o.pb1ableAmount().toString(), "12000");
    // The PPN base was 0 before the surcharge, and it still rises by the 2000.
    EXPECT_EQ(o.ppnableAmount().toString(), "2000"); // a zero base is raised too
}

TEST_F(PricingTest, CouponsArePercentWithCapOrPlainAmountsAndNeverDriveTheTotalBelowZero)
{
    noTaxes();
    struct Case {
        double maximum;
        const char* expected;
    };
    // A cap of 5000 cuts 10 % of 100000 to 5000. A cap of 0 leaves the full 10000.
    for (const Case c : {Case{5000, "5000"}, Case{0, "10000"}}) {
        SCOPED_TRACE(c.maximum);
        Order o = order();
        o.details().append(line("100000"));
        OrderExtension::PricingInputs in;
        in.validateCouponResponses = {coupon("PERCENT", 10, c.maximum)};
        OrderExtension::calculate(o, in);
        ASSERT_EQ(o.coupons().size(), 1);
        EXPECT_EQ(o.coupons()[0].discountAmount().toString(), c.expected);
        EXPECT_EQ(o.coupons()[0].code(), "HEMAT");
    }
    Order big = order();
    big.details().append(line("100000", "PB1"));
    big.details().append(line("100", "PPN", 11));
    OrderExtension::PricingInputs in;
    in.validateCouponResponses = {coupon("AMOUNT", 250000, 0)};
    OrderExtension::calculate(big, in);
    // A 250000 coupon on a 100100 sub-total clamps the total and both bases at 0 rather than
    // letting them go negative.
    EXPECT_EQ(big.total().toString(), "0");
    EXPECT_EQ(big.pb1ableAmount().toString(), "0");
    EXPECT_EQ(big.ppnableAmount().toString(), "0");
}

TEST_F(PricingTest, RedeemedPointsAreRoundedAndSubtractedEverywhere)
{
    noTaxes();
    Order o = order();
    o.details().append(line("20000"));
    OrderExtension::PricingInputs in;
    // Expected values: 100 × 2 = 200 points, and 2500.4 × 2 = 5000.8, which rounds to 5001. The
    // second entry, whose last field is 0, adds nothing.
    in.loyaltyPoints = {LoyaltyPoint{100, QStringLiteral("AMOUNT"), 2500.4, 2}, LoyaltyPoint{50, QString(), 1000, 0}};
    OrderExtension::calculate(o, in);
    EXPECT_EQ(o.pointRedeemed().toString(), "200");
    EXPECT_EQ(o.pointRedeemedAmount().toString(), "5001");
    // The redeemed amount comes straight off the total: 20000 − 5001 = 14999.
    EXPECT_EQ(o.total().toString(), "14999");
}

TEST_F(PricingTest, ARunWithoutInputsRepeatsTheSameAmountsWhileInputsApplyAgain)
{
    Order o = workedOrder();
    OrderExtension::PricingInputs in;
    in.validateCouponResponses = {coupon("AMOUNT", 1000, 0)};
    OrderExtension::calculate(o, in);
    const Decimal128 total = o.total();
    // A run without inputs keeps the coupon already stored on the order and reproduces the same
    // total.
    OrderExtension::calculate(o);
    EXPECT_EQ(o.total(), total);
    EXPECT_EQ(o.coupons().size(), 1);

    // Inputs are appended again rather than merged, so calling twice with the same coupon
    // discounts twice.
    OrderExtension::calculate(o, in); // the same responses once more: stored and applied twice
    EXPECT_EQ(o.coupons().size(), 2);
    EXPECT_TRUE(o.total() < total);
}

TEST_F(PricingTest, RoundingGoesUpToTheNextHundredAndDropsASmallFraction)
{
    noTaxes();
    rounding(true);
    decimalPlaces(2);
    struct Case {
        const char* amount;
        const char* total;
        const char* rounding;
    };
    // With two decimal places: 15001 rises to 15100 (rounding 99), exact hundreds and zero stay as
    // they are, and the 0.5 fraction of 15000.5 is dropped (rounding −0.5) instead of rounding up
    // to 15100.
    const Case cases[]
        = {{"15001", "15100", "99"}, {"15000", "15000", "0"}, {"0", "0", "0"}, {"15000.5", "15000", "-0.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        Order o = order();
        o.details().append(line(c.amount));
        OrderExtension::calculate(o);
        EXPECT_EQ(o.total().toString(), c.total);
        EXPECT_EQ(o.rounding().toString(), c.rounding);
    }
}

TEST_F(PricingTest, AReturnThatSumsNegativeEndsAtZeroAndKeepsNegativeTaxesBeforeDiscount)
{
    session->outlet.taxCalculationType = QStringLiteral("BEFORE_DISCOUNT");
    Order o = order();
    o.details().append(line("-10000"));
    OrderExtension::calculate(o);
    EXPECT_EQ(o.total().toString(), "0");
    EXPECT_EQ(o.pb1ableAmount().toString(), "0");
    // The total and the PB1 base clamp at 0, but with BEFORE_DISCOUNT the service charge keeps its
    // negative 5 % of −10000.
    EXPECT_EQ(o.serviceChargeAmount().toString(), "-500");
}

TEST_F(PricingTest, WithoutAnOutletTheOrderIsLeftAsItWasAndListenersAreStillTold)
{
    Order o = workedOrder();
    OrderExtension::calculate(o);
    const Order before = o;
    // Without a signed-in session there is no outlet to price against, so calculate fails.
    session->signedIn = false;
    // The spy is attached before the failing call so that the single changed emission is counted.
    QSignalSpy changed(&Orders::getInstance(), &Orders::changed);
    o.details().append(line("999"));
    const Order withLine = o;
    EXPECT_FALSE(OrderExtension::calculate(o));
    EXPECT_EQ(o.total(), before.total());
    // The failed pricing leaves the totals as they were but keeps the line appended before it.
    EXPECT_EQ(o.details().size(), withLine.details().size());
    // Even the failed pricing emits Orders::changed once.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PricingTest, IncompleteInputsAreLeftOutAndThePricingCompletes)
{
    noTaxes();
    Order o = order();
    o.details().append(line("10000"));
    OrderExtension::PricingInputs in;
    api::ValidateCouponResponse noCode = coupon("AMOUNT", 500, 0);
    noCode.code.reset();
    // The coupon response has no code, so pricing leaves it out instead of failing.
    in.validateCouponResponses = {noCode};
    // A payment type without a name is not left out: it fails the pricing (see StoreTest).
    EXPECT_TRUE(OrderExtension::calculate(o, in));
    EXPECT_TRUE(o.coupons().isEmpty());
    // No payment types were passed, so no payment appears. The total is the untouched 10000.
    EXPECT_TRUE(o.payments().isEmpty());
    EXPECT_EQ(o.total().toString(), "10000");
}

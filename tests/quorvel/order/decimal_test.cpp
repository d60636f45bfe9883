/*
 * Pins down how Decimal128Extension arithmetic behaves, as each test's expected text shows. Each
 * result is formed on doubles and printed with the shortest digits that round-trip. normalize
 * rounds ties away from zero, judged on the binary value actually stored. Comparisons see only
 * double precision. A result past the double range throws DecimalOverflowError instead of reading
 * as zero. The last test also checks that OrderExtension::calculate reports failure on such an
 * overflow and leaves the order exactly as it was.
 */
#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_extension.h"

#include <functional>

using namespace enginetest;
using D = Decimal128Extension;

namespace {
class DecimalTest : public EngineTest {};
} // namespace

TEST_F(DecimalTest, ArithmeticKeepsTheDoublesShortestRoundTripDigits)
{
    EXPECT_EQ(D::add(dec("0.1"), dec("0.2")).toString(), "0.30000000000000004");
    // percentage turns 11 into the ratio that multiply applies, and the expected text carries no
    // trailing zeros or exponent.
    EXPECT_EQ(D::multiply(dec("15000"), D::percentage(dec("11"))).toString(), "1650");
    EXPECT_EQ(D::multiply(dec("12345"), D::percentage(dec("10"))).toString(), "1234.5");
    EXPECT_EQ(D::subtract(dec("0.3"), dec("0.1")).toString(), "0.19999999999999998");
    EXPECT_EQ(D::divide(dec("500"), dec("0")).toString(), "500"); // a zero divisor counts as 1
    EXPECT_EQ(D::divide(dec("10"), dec("4")).toString(), "2.5");
    EXPECT_EQ(D::negate(dec("7.25")).toString(), "-7.25");
}

TEST_F(DecimalTest, NormalizeRoundsTiesAwayFromZeroOnTheExactBinaryValue)
{
    struct Case {
        const char* value;
        int places;
        const char* expected;
    };
    // Ties are judged on the stored double. 0.125 is exact in binary, so it rounds up to 0.13.
    // 0.995 is stored slightly below its text, so it rounds down to 0.99.
    const Case cases[] = {
        {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},
        {"1234.5", 0, "1235"},
        {"1650.0000000000002", 0, "1650"},
        {"0.125", 2, "0.13"},
        {"1.005", 2, "1"}, // the double nearest 1.005 lies below it
        {"0.30000000000000004", 2, "0.3"},
        {"0.30000000000000004", 0, "0"},
        {"632.5", 0, "633"},
        {"-0.4", 0, "0"}, // "-0" reads back as 0
        {"999.5", 0, "1000"},
        {"0.995", 2, "0.99"},
        {"-1234.5678", 2, "-1234.57"},
        {"17.5", 1, "17.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
        EXPECT_EQ(D::normalize(dec(c.value), c.places).toString(), c.expected);
    }
}

TEST_F(DecimalTest, NormalizeReadsTheCurrencyDecimalPlacesAbsentMeaningZero)
{
    // With no decimal-place preference written, normalize uses 0 places, so 1234.5 becomes 1235.
    // Writing 2 and then 0 shows that the preference is read on each call.
    EXPECT_EQ(D::normalize(dec("1234.5")).toString(), "1235");
    decimalPlaces(2);
    EXPECT_EQ(D::normalize(dec("0.125")).toString(), "0.13");
    decimalPlaces(0);
    EXPECT_EQ(D::normalize(dec("0.125")).toString(), "0");
}

TEST_F(DecimalTest, SignsAndComparisonsWorkOnTheDouble)
{
    EXPECT_EQ(D::negative(dec("5")).toString(), "-5");
    EXPECT_EQ(D::negative(dec("-5")).toString(), "-5");
    EXPECT_EQ(D::negative(dec("0")).toString(), "0");
    EXPECT_EQ(D::negativeToZero(dec("-0.01")).toString(), "0");
    EXPECT_EQ(D::negativeToZero(dec("7")).toString(), "7");
    EXPECT_FALSE(D::isNotZero(dec("0.0")));
    EXPECT_FALSE(D::isNotZero(dec("-0.0")));
    EXPECT_FALSE(D::notEqual(dec("2"), dec("2.0")));
    EXPECT_TRUE(D::lessThan(dec("1.5"), dec("2")));
    EXPECT_TRUE(D::greaterThanOrEqualTo(dec("2"), dec("2.0")));
    // Beyond a double's precision two decimals compare as equal.
    EXPECT_FALSE(D::greaterThan(dec("0.10000000000000000001"), dec("0.1")));
}

TEST_F(DecimalTest, AResultBeyondTheRangeOfADoubleIsAnErrorNotZero)
{
    // 1.5e308 sits near the double maximum of about 1.8e308. Doubling it, multiplying by 10 or
    // dividing by 0.001 each leave the range.
    const Decimal128 big = Decimal128::fromDouble(1.5e308);
    const std::function<Decimal128()> operations[] = {
        [&] { return D::add(big, big); },
        [&] { return D::subtract(D::negate(big), big); },
        [&] { return D::multiply(big, dec("10")); },
        [&] { return D::divide(big, dec("0.001")); },
    };
    for (const auto& operation : operations)
        EXPECT_THROW(operation(), DecimalOverflowError);
    EXPECT_EQ(D::add(big, dec("1")), big); // near the edge but within range

    // Pricing such an order fails and leaves it as it was.
    Order o = order();
    OrderDetail huge = line("1");
    huge.setAmount(big);
    // Two lines of this amount sum past the double range, so calculate fails partway. Comparing
    // the serialised order before and after shows that nothing was written back.
    o.details() = {huge, huge};
    const QByteArray before = QByteArray::fromStdString(Order::toEJson(o).dump());
    EXPECT_FALSE(OrderExtension::calculate(o));
    EXPECT_EQ(QByteArray::fromStdString(Order::toEJson(o).dump()), before);
}

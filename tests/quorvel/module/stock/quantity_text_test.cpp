// How a typed count is read: Indonesian grouping and decimals, a plain decimal point, and the
// texts that must be refused rather than counted as 0.

#include "quorvel/module/stock/common/quantity_text.h"

#include <gtest/gtest.h>

namespace {

struct QuantityCase {
    const char* text;
    std::optional<double> value;
};

} // namespace

TEST(QuantityText, ReadsCountsAndRefusesWhatIsNoNumber)
{
    const QuantityCase cases[] = {
        {"12", 12.0},
        {"1.250", 1250.0}, // Indonesian grouping
        {"1.250.000", 1250000.0},
        {"2,5", 2.5}, // Indonesian decimals: a fractional unit (kg, litre)
        {"1.250,75", 1250.75},
        {"2.5", 2.5}, // a plain decimal point that cannot be grouping
        {" 7 ", 7.0},
        {"0", 0.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12kg", std::nullopt},
        {"1,2,3", std::nullopt},
        {"-3", std::nullopt}, // a count is never negative
        {"1.25.0", std::nullopt},
        {",5", std::nullopt},
    };
    for (const QuantityCase& c : cases) {
        const std::optional<double> read = stock::parseQuantity(QString::fromUtf8(c.text));
        EXPECT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (read && c.value) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.text;
        }
        // The field's message: required when empty, "not a number" when unreadable, none else.
        const std::optional<QString> problem = stock::quantityProblem(QString::fromUtf8(c.text));
        EXPECT_EQ(problem.has_value(), !c.value.has_value()) << c.text;
    }
    EXPECT_NE(stock::quantityProblem(QStringLiteral("abc")), stock::quantityProblem(QString()));
}

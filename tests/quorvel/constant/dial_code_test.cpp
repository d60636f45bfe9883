#include "quorvel/constant/dial_code.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

TEST(DialCode, TableKeepsItsOrderAndShape)
{
    const auto& all = enumValues<DialCode>();
    ASSERT_EQ(all.size(), 243);
    EXPECT_EQ(all.first(), DialCode::AF);
    EXPECT_EQ(all.last(), DialCode::ZW);
    for (DialCode d : all) {
        SCOPED_TRACE(enumName(d).toStdString());
        EXPECT_EQ(enumName(d).size(), 2);
        EXPECT_TRUE(dialCode(d).startsWith(u'+'));
    }
    EXPECT_EQ(label(DialCode::ID), "Indonesia (+62)");
    EXPECT_EQ(countryName(DialCode::CI), QString::fromUtf8("Côte d'Ivoire"));
}

TEST(DialCode, ParseTakesTheFirstCodeFoundAnywhere)
{
    struct Case {
        std::optional<QString> phone;
        DialCode expected;
    };
    const Case cases[] = {
        {QStringLiteral("+6281234567890"), DialCode::ID}, {std::nullopt, DialCode::ID},
        {QStringLiteral("081234567890"), DialCode::ID},  // no code at all
        {QStringLiteral("+12125550123"), DialCode::CA},  // "+1" is Canada's first
        {QStringLiteral("+16845551234"), DialCode::AS},  // American Samoa precedes "+1"
        {QStringLiteral("+447911123456"), DialCode::GG}, // Guernsey precedes the others on +44
        {QStringLiteral("+60123456789"), DialCode::MY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(DialCodes::parse(c.phone), c.expected);
    }
}

TEST(DialCode, TruncateRemovesOnlyALeadingDialCode)
{
    struct Case {
        std::optional<QString> phone;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("+6281234567890"), "81234567890"},
        {QStringLiteral("+12125550123"), "2125550123"},
        {std::nullopt, ""},
        {QStringLiteral(""), ""},
        // Numbers without their dial code keep every digit.
        {QStringLiteral("081234567890"), "081234567890"},
        {QStringLiteral("62"), "62"},
        // A code further into the text is not a prefix to cut.
        {QStringLiteral("0812 +62"), "0812 +62"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(DialCodes::truncate(c.phone), c.expected);
    }
}

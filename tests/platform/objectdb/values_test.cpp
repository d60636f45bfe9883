/*
 * Unit tests for the objectdb value types and the extended JSON codec. Decimal128 is checked for
 * text parsing and printing, conversion from double, comparison, arithmetic and truncation.
 * ObjectId is checked for its hex round trip and the time it carries, and Timestamp for
 * microsecond precision. toEJson and fromEJson<TItem> are tested for key order, a round trip of
 * every field kind, and the CodecError messages given for malformed or out-of-range input.
 */
#include "platform/objectdb/schema.h"
#include "platform/objectdb/values.h"
#include "tests/platform/objectdb/test_records.h"

#include <gtest/gtest.h>

using namespace objectdb;

TEST(Decimal128, ParsesAndPrintsPlainText)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Printing is canonical: trailing zeros after the point are dropped (12.50 gives 12.5) and
    // negative zero prints as 0. Exponents expand to plain digits (1.5E-2 gives 0.015), and a
    // leading plus sign and surrounding spaces are accepted.
    const Case cases[] = {
        {"0", "0"},          {"-0", "0"},
        {"12.5", "12.5"},    {"12.50", "12.5"},
        {"0.05", "0.05"},    {"-3", "-3"},
        {"100", "100"},      {"1e3", "1000"},
        {"1.5E-2", "0.015"}, {"  7 ", "7"},
        {"+4.25", "4.25"},   {"0.1", "0.1"},
        {"17458", "17458"},  {"99999999999999999999999999999999.99", "99999999999999999999999999999999.99"},
    };
    for (const auto& c : cases) {
        auto d = Decimal128::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.out)) << c.in;
    }
    // An empty string, a second point or sign, a missing exponent, a comma and NaN all make parse
    // return no value.
    for (const char* bad : {"", "abc", "1.2.3", "1e", "--1", "1,5", "NaN"})
        EXPECT_FALSE(Decimal128::parse(QString::fromLatin1(bad)).has_value()) << bad;
    // Unlike parse, the QString constructor throws Error on text it cannot read.
    EXPECT_THROW(Decimal128(QStringLiteral("x1")), Error);
}

TEST(Decimal128, FromDoubleUsesShortestRoundTripText)
{
    EXPECT_EQ(Decimal128::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal128::fromDouble(0.1 + 0.2).toString(), "0.30000000000000004");
    EXPECT_EQ(Decimal128::fromDouble(1.5).toString(), "1.5"); // never 15
    EXPECT_EQ(Decimal128::fromDouble(15552.0).toString(), "15552");
    // Large doubles print as plain digits, without an exponent.
    EXPECT_EQ(Decimal128::fromDouble(1e20).toString(), "100000000000000000000");
    EXPECT_DOUBLE_EQ(Decimal128(QStringLiteral("17458.25")).toDouble(), 17458.25);
    // NaN has no decimal value, so fromDouble throws.
    EXPECT_THROW(Decimal128::fromDouble(std::nan("")), Error);
}

TEST(Decimal128, ComparesNumerically)
{
    auto d = [](const char* s) { return Decimal128(QString::fromLatin1(s)); };
    // Equality ignores scale, so 1.50 equals 1.5. Ordering is numeric rather than textual, so 99 <
    // 100 and -100 < -99.999.
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_LT(d("-2"), d("-1.5"));
    EXPECT_LT(d("0.099"), d("0.1"));
    EXPECT_LT(d("99"), d("100"));
    EXPECT_GT(d("100"), d("99.999"));
    EXPECT_LT(d("-100"), d("-99.999"));
    EXPECT_EQ(d("-3").abs(), d("3"));
    // Decimal sums are exact here: 0.1 + 0.2 prints 0.3, unlike the double sum in the fromDouble
    // test. Results drop trailing zeros, so 12.5 times 4 prints 50.
    EXPECT_EQ((d("0.1") + d("0.2")).toString(), "0.3");
    EXPECT_EQ((d("12.5") * d("4")).toString(), "50");
    EXPECT_EQ((d("1") - d("1.25")).toString(), "-0.25");
}

TEST(Decimal128, TruncatesTowardZeroExactly)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The fraction is cut toward zero for both signs: -2.5 gives -2, and -0.9 gives 0, printed
    // without a sign.
    const Case cases[] = {
        {"1500.75", "1500"},
        {"2500.50", "2500"},
        {"-2.5", "-2"},
        {"-0.9", "0"},
        {"0.999", "0"},
        {"12", "12"},
        {"1e3", "1000"},
        {"1.5E-2", "0"},
        {"120.00", "120"},
        // 34 digits, all but one after the point: no double could hold this exactly.
        {"9.999999999999999999999999999999999", "9"},
        {"1234567890123456789012345678.987654", "1234567890123456789012345678"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decimal128(c.in).truncated().toString(), QString::fromLatin1(c.out)) << c.in;
    // Truncating each addend first gives 1500 + 2500 = 4000. Summing first would give 4001.25,
    // which truncates to 4001.
    EXPECT_EQ(Decimal128("1500.75").truncated() + Decimal128("2500.50").truncated(), Decimal128(4000));
}

TEST(ObjectIdValue, HexRoundTripAndCreationTime)
{
    // Two ids generated back to back must differ. toHex gives 24 characters, and fromHex returns
    // an optional that compares equal to the original.
    const ObjectId a = ObjectId::generate(), b = ObjectId::generate();
    EXPECT_NE(a, b);
    EXPECT_EQ(ObjectId::fromHex(a.toHex()), a);
    EXPECT_EQ(a.toHex().size(), 24);
    // The id's timestamp is its creation time, allowed to be up to two seconds away from now.
    EXPECT_LE(std::abs(a.timestamp().secsTo(QDateTime::currentDateTime())), 2);
    // A wrong length and a single non-hex character both make fromHex return no value.
    EXPECT_FALSE(ObjectId::fromHex(QStringLiteral("xyz")).has_value());
    EXPECT_FALSE(ObjectId::fromHex(QStringLiteral("0123456789abcdef0123456z")).has_value());
}

TEST(TimestampValue, KeepsMicrosecondsAndInstant)
{
    // fromMicros keeps the full microseconds, while millis() and toUtc() cut to milliseconds:
    // 1'700'000'000'123'456 µs gives 1'700'000'000'123 ms.
    const Timestamp t = Timestamp::fromMicros(1'700'000'000'123'456);
    EXPECT_EQ(t.millis(), 1'700'000'000'123);
    EXPECT_EQ(t.toUtc().toMSecsSinceEpoch(), 1'700'000'000'123);
    EXPECT_EQ(t.toLocal().timeSpec(), Qt::LocalTime);
    // -1 µs gives -1 ms, so millis() rounds toward negative infinity rather than toward zero.
    EXPECT_EQ(Timestamp::fromMicros(-1).millis(), -1);
}

TEST(ExtendedJson, RoundTripsEveryType)
{
    // The name holds quotes to exercise JSON escaping, and the image holds a zero byte, so the
    // bytes cannot be handled as a C string.
    TItem item(7, Decimal128(QStringLiteral("12.5")), true,
               {.name = QStringLiteral("Kopi \"susu\""),
                .date = Timestamp::fromMillis(1'700'000'000'123),
                .category = TCategory(3, QStringLiteral("Drinks")),
                .modifiers = {TModifier(1, Decimal128(2000)), TModifier(2, Decimal128(0), QStringLiteral("Less ice"))},
                .days = {1, 7},
                .tags = {QStringLiteral("hot")},
                .ref = ObjectId::generate(),
                .image = QByteArray("\x00\x01\xff", 3)});
    const json j = toEJson(item);
    // Every property is present, in schema order, also when it holds nothing.
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "name", "number", "price", "active", "date", "category", "modifiers",
                                        "days", "tags", "ref", "image"}));
    // An unset optional is written as JSON null, and a decimal as an object holding a
    // $numberDecimal string.
    EXPECT_TRUE(j.at("number").is_null());
    EXPECT_EQ(j.at("price").at("$numberDecimal"), "12.5");

    const TItem back = fromEJson<TItem>(j);
    EXPECT_EQ(back.id(), 7);
    EXPECT_EQ(back.name(), item.name());
    EXPECT_EQ(back.price(), item.price());
    EXPECT_EQ(back.date(), item.date());
    EXPECT_EQ(back.category()->name(), "Drinks");
    ASSERT_EQ(back.modifiers().size(), 2);
    EXPECT_EQ(back.modifiers()[1].name(), "Less ice");
    EXPECT_EQ(back.days(), item.days());
    EXPECT_EQ(back.ref(), item.ref());
    EXPECT_EQ(back.image(), item.image());
}

TEST(ExtendedJson, RefusesMalformedInputNamingTheClass)
{
    // Every malformed document must throw a CodecError whose message names both the class and the
    // given fragment. If the document is accepted, a failure is recorded instead.
    auto expectError = [](const json& j, const char* fragment) {
        try {
            fromEJson<TItem>(j);
            ADD_FAILURE() << "accepted " << j.dump();
        } catch (const CodecError& e) {
            EXPECT_NE(std::string(e.what()).find("TItem"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    };
    // A valid document that each case copies and changes at one key, so each case fails for a
    // single reason.
    json ok = toEJson(TItem(1, Decimal128(1), false));
    expectError(json::array(), "expected an object");
    json missing = ok;
    missing.erase("active");
    expectError(missing, "missing required key 'active'");
    json wrong = ok;
    wrong["id"] = "seven";
    expectError(wrong, "'id' expects an integer");
    json wrongFloat = ok;
    // 7.0 is a JSON float, and it is refused for an integer key even though its value is whole.
    wrongFloat["id"] = 7.0;
    expectError(wrongFloat, "'id' expects an integer");
    json badDecimal = ok;
    badDecimal["price"] = json{{"$numberDecimal", "1,5"}};
    expectError(badDecimal, "'price' expects a decimal");
    // Values beyond their type's range are refused, not wrapped or overflowed.
    const std::pair<const char*, json> outOfRange[] = {
        {"price", json{{"$numberDecimal", "1e2147483647"}}},
        {"price", json{{"$numberDecimal", "1.5e-2147483648"}}},
        {"price", json{{"$numberDecimal", "99999999999999999999999999999999999999e2147483600"}}},
        {"date", json{{"$date", json{{"$numberLong", "9223372036854775807"}}}}},
        {"date", json{{"$date", json{{"$numberLong", "-9223372036854775808"}}}}},
        {"date", json{{"$date", 9223372036854775807LL}}},
        {"date", json{{"$date", 18446744073709551615ULL}}},
        {"id", json(18446744073709551615ULL)},
        {"id", json(9223372036854775808ULL)},
        {"price", json(18446744073709551615ULL)},
        {"price", json(9223372036854775808ULL)},
        {"price", json{{"$numberDecimal", 18446744073709551615ULL}}},
        {"date", json(18446744073709551615ULL)},
        {"date", json(9223372036854775808ULL)},
    };
    // Each value replaces its key in a copy of ok, and the error must name that key followed by
    // "expects".
    for (const auto& [key, value] : outOfRange) {
        SCOPED_TRACE(value.dump());
        json bad = ok;
        bad[key] = value;
        expectError(bad, (std::string("'") + key + "' expects").c_str());
    }
    // The edges of the calendar and of 64 bits still read.
    json edge = ok;
    // A $numberLong under $date is read as milliseconds, and this value comes back from millis()
    // unchanged.
    edge["date"] = json{{"$date", json{{"$numberLong", "8640000000000000"}}}};
    EXPECT_EQ(fromEJson<TItem>(edge).date()->millis(), 8640000000000000LL);
    // A plain unsigned JSON integer at the signed 64-bit maximum is still accepted. As a price it
    // becomes that integer, and as a date it is read as microseconds, as micros() shows.
    edge["price"] = json(9223372036854775807ULL);
    edge["date"] = json(9223372036854775807ULL);
    const TItem atEdge = fromEJson<TItem>(edge);
    EXPECT_EQ(atEdge.price().toString(), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(atEdge.date()->micros(), 9223372036854775807LL);
    // A present key with null passes the presence check; an absent optional key is no value.
    json nullRequired = ok;
    nullRequired["active"] = nullptr;
    EXPECT_NO_THROW(fromEJson<TItem>(nullRequired));
    json noName = ok;
    noName.erase("name");
    EXPECT_FALSE(fromEJson<TItem>(noName).name().has_value());
}

TEST(Decimal128, ParsesStoredBytesWithTheSameGrammar)
{
    struct Case {
        const char* in;
        const char* out;
    }; // out null: refused
    // Leading and trailing zeros, a bare leading or trailing point, and an explicit exponent sign
    // are accepted. The two exponent cases at the end are refused.
    const Case cases[] = {
        {"0", "0"},
        {"-0.0", "0"},
        {"00012.3400", "12.34"},
        {".5", "0.5"},
        {"5.", "5"},
        {"+4.25", "4.25"},
        {"1e+5", "100000"},
        {"1.5E-2", "0.015"},
        // 34 digits are kept, rounded half away from zero; a carry through all nines adds a digit.
        {"1234567890123456789012345678901234567", "1234567890123456789012345678901235000"},
        {"0.1234567890123456789012345678901234449", "0.1234567890123456789012345678901234"},
        {"-9999999999999999999999999999999999.5", "-10000000000000000000000000000000000"},
        {"", nullptr},
        {".", nullptr},
        {"-", nullptr},
        {"e5", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"1.2.3", nullptr},
        {"1,5", nullptr},
        {"NaN", nullptr},
        {"1e6112", nullptr},
        {"1e-6177", nullptr},
    };
    // Each case goes through both overloads, the string_view one for stored bytes and the QString
    // one for text, and both must give the same result.
    for (const auto& c : cases) {
        for (const auto& d :
             {Decimal128::parse(std::string_view(c.in)), Decimal128::parse(QString::fromLatin1(c.in))}) {
            if (!c.out) {
                EXPECT_FALSE(d.has_value()) << c.in;
                continue;
            }
            ASSERT_TRUE(d.has_value()) << c.in;
            EXPECT_EQ(d->toString(), QString::fromLatin1(c.out)) << c.in;
        }
    }
    // Spaces are the text parser's to trim; a stored decimal never has them.
    EXPECT_FALSE(Decimal128::parse(std::string_view(" 7 ")).has_value());
    EXPECT_EQ(Decimal128::parse(QStringLiteral(" 7 "))->toString(), "7");
}

/*
 * Tests the formatting and parsing helpers under the Indonesian default locale. The cases cover
 * currency and short-hand numbers, lenient readers of numbers, booleans and dates from variants,
 * JSON and database values, date patterns, spelling chosen by the value's type, recursive
 * conversion of maps before JSON output, extraction of a server's error text, and a few string and
 * list utilities. The fixture sets the locale before every test, so no expectation depends on what
 * an earlier test left behind. Table-driven cases use SCOPED_TRACE so a failing row names its
 * input.
 */
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"

#include "quorvel/api/endpoint/api_types.h"

#include "platform/i18n/translator.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using objectdb::Decimal128;
using Json = nlohmann::ordered_json;

namespace {

// Builds a QDateTime with the default local time spec, which the expectations compare against.
// Hour, minutes and seconds default to zero, so local(2024, 1, 5) is midnight at the start of that
// day.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

class FormatsTest : public ::testing::Test {
protected:
    // The default locale is process-wide state, so it is reset to "id" before each test rather
    // than once.
    void SetUp() override { Jiffy::setDefaultLocale(QStringLiteral("id")); }
};

} // namespace

// Indonesian notation uses "." for thousands and "," for decimals. Values are rounded to two
// decimals and trailing zeros are dropped: 1234567.891 gives "1.234.567,89" and 12.10 gives
// "12,1". A tiny negative such as -0.001 rounds away and prints "0", without a minus sign.
TEST_F(FormatsTest, CurrencyWritesIndonesianGroupingAndAtMostTwoDecimals)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {1234567.891, "1.234.567,89"},
        {0, "0"},
        {0.5, "0,5"},
        {2.5, "2,5"},
        {-1500, "-1.500"},
        {1000, "1.000"},
        {999, "999"},
        {100000, "100.000"},
        {12.10, "12,1"},
        {-0.001, "0"},
        {15000.0, "15.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberExtension::currency(c.value), c.expected);
    }
}

// Each unit applies from its own threshold upward, with one decimal written with a ".": 1000 is
// "1K" and 1260000000 is "1.3B". 999999 stays below the million threshold, so it reads 999.999K,
// which rounds to "1000K". Values below 1000, including all negatives, fall back to the currency
// form with Indonesian separators.
TEST_F(FormatsTest, ShortHandThresholdsAreInclusive)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {999, "999"},         {1000, "1K"},      {1500, "1.5K"},    {2000, "2K"},
        {999999, "1000K"},    {1000000, "1M"},   {2500000, "2.5M"}, {1000000000, "1B"},
        {1260000000, "1.3B"}, {-5000, "-5.000"}, {999.5, "999,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberExtension::shortHand(c.value), c.expected);
    }
}

// Text is trimmed of surrounding whitespace, then read in Indonesian notation, then as a plain
// number, and anything left over gives 0. "1,2,3" fits neither reading and so gives 0. Integer and
// double variants convert directly, but booleans and lists are not numbers and give 0.
TEST_F(FormatsTest, TryParseNumberReadsIndonesianTextThenPlainThenZero)
{
    struct Case {
        QVariant value;
        double expected;
    };
    const Case cases[] = {
        {QVariant(), 0},
        {QStringLiteral("15.000"), 15000},
        {QStringLiteral("1.234,5"), 1234.5},
        {QStringLiteral("1234.5"), 12345}, // "." is always a thousands mark in this notation
        {QStringLiteral("-1.500"), -1500},
        {QStringLiteral(",5"), 0.5},
        {QStringLiteral("1e3"), 1000}, // not Indonesian, read as a plain number
        {QStringLiteral(" 42 "), 42},
        {QStringLiteral(" 15.000"), 15000},
        {QStringLiteral(" 1.234,5\t"), 1234.5},
        {QStringLiteral("\n-1.500 "), -1500},
        {QStringLiteral("abc"), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral("1,2,3"), 0},
        {QVariant(qint64(7)), 7},
        {QVariant(2.25), 2.25},
        {QVariant(true), 0},
        {QVariant(QStringList{QStringLiteral("1")}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_DOUBLE_EQ(Formats::tryParseNumber(c.value), c.expected);
    }
}

TEST_F(FormatsTest, DecimalsConvertThroughTheirOwnTextForm)
{
    // Read by the Indonesian rules, "1.5" would become 15.
    EXPECT_DOUBLE_EQ(Formats::tryParseNumber(Decimal128("1.5")), 1.5);
    EXPECT_DOUBLE_EQ(Formats::tryParseNumber(Decimal128("-1234.5678")), -1234.5678);
    EXPECT_DOUBLE_EQ(Formats::tryParseNumber(Decimal128("15000")), 15000);
    EXPECT_DOUBLE_EQ(Formats::tryParseNumber(std::optional<Decimal128>()), 0);
    EXPECT_DOUBLE_EQ(Formats::tryParseNumber(QVariant::fromValue(Decimal128("0.1"))), 0.1);

    // Each double is turned into a Decimal128 and read back, and must equal the starting value
    // exactly, even for 0.1 and 1e-7, which binary floating point cannot hold exactly.
    for (double v : {0.1, 1.5, 15000.0, 123456.78, -0.05, 1e-7}) {
        SCOPED_TRACE(v);
        const Decimal128 d = NumberExtension::decimal128(v);
        EXPECT_EQ(Formats::tryParseNumber(d), v); // exact round trip
    }
    // Decimal128 text carries no trailing ".0", so 15000 prints as "15000".
    EXPECT_EQ(NumberExtension::decimal128(0.1).toString(), "0.1");
    EXPECT_EQ(NumberExtension::decimal128(15000).toString(), "15000");
}

// Only three forms count as true: the lowercase text "true", an integer equal to exactly 1, and a
// real boolean true. "TRUE", the integer 2 and the double 1.0 are all false. JSON values follow
// the same rule, so a JSON true and the JSON number 1 are true and null is false.
TEST_F(FormatsTest, TryParseBoolAcceptsOnlyTheExactTrueForms)
{
    struct Case {
        QVariant value;
        bool expected;
    };
    const Case cases[] = {
        {QVariant(), false},
        {QStringLiteral("true"), true},
        {QStringLiteral("TRUE"), false},
        {QStringLiteral("false"), false},
        {QVariant(qint64(1)), true},
        {QVariant(2), false},
        {QVariant(0), false},
        {QVariant(true), true},
        {QVariant(1.0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(Formats::tryParseBool(c.value), c.expected);
    }
    EXPECT_TRUE(Formats::tryParseBool(Json::parse(R"({"q":true})")["q"]));
    EXPECT_TRUE(Formats::tryParseBool(Json(1)));
    EXPECT_FALSE(Formats::tryParseBool(Json(nullptr)));
}

// Texts without a zone are read as local time. Texts ending in "Z" or carrying an offset become
// the same instant in UTC: 14:05+07:00 minus seven hours gives 07:05 UTC.
TEST_F(FormatsTest, TryParseJiffyReadsIsoTextsMillisAndDateTimes)
{
    const auto plain = Formats::tryParseJiffy(QStringLiteral("2024-01-05T14:05:00.000"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->dateTime(), local(2024, 1, 5, 14, 5));

    EXPECT_EQ(Formats::tryParseJiffy(QStringLiteral("2024-01-05"))->dateTime(), local(2024, 1, 5));
    EXPECT_EQ(Formats::tryParseJiffy(QStringLiteral("2024-01-05 14:05:07"))->dateTime(), local(2024, 1, 5, 14, 5, 7));
    // Fractions finer than milliseconds are cut off: .123456 keeps 123 ms.
    EXPECT_EQ(Formats::tryParseJiffy(QStringLiteral("2024-01-05T14:05:07.123456"))->dateTime(),
              local(2024, 1, 5, 14, 5, 7, 123));

    const auto zoned = Formats::tryParseJiffy(QStringLiteral("2024-01-05T07:05:00Z"));
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->dateTime(), QDateTime(QDate(2024, 1, 5), QTime(7, 5), Qt::UTC));
    EXPECT_EQ(Formats::tryParseJiffy(QStringLiteral("2024-01-05T14:05:00+07:00"))->dateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(7, 5), Qt::UTC));

    // Milliseconds since the epoch are taken as an instant and shown in local time, so they
    // round-trip through local().
    const qint64 ms = local(2024, 3, 1, 9, 30).toMSecsSinceEpoch();
    EXPECT_EQ(Formats::tryParseJiffy(ms)->dateTime(), local(2024, 3, 1, 9, 30));
    // A UTC QDateTime comes back converted to local time, not with its UTC spec kept.
    EXPECT_EQ(Formats::tryParseJiffy(QDateTime(QDate(2024, 1, 5), QTime(7, 5), Qt::UTC))->dateTime().timeSpec(),
              Qt::LocalTime);
    EXPECT_EQ(Formats::tryParseJiffy(objectdb::Timestamp::fromMillis(ms))->millisecondsSinceEpoch(), ms);

    // Each of these must give no value: null, free text, the impossible date 30 February, a
    // boolean, a fractional double, and a millisecond count too large to be a valid date.
    for (const QVariant& bad :
         {QVariant(), QVariant(QStringLiteral("not a date")), QVariant(QStringLiteral("2024-02-30")), QVariant(true),
          QVariant(1.5), QVariant(qint64(9'000'000'000'000'000LL))}) {
        SCOPED_TRACE(bad.toString().toStdString());
        EXPECT_FALSE(Formats::tryParseJiffy(bad));
    }
    // tryParseDate returns a QDateTime converted to local time, unlike tryParseJiffy, which keeps
    // a UTC instant for zoned text.
    EXPECT_EQ(Formats::tryParseDate(QStringLiteral("2024-01-05T07:05:00Z")),
              QDateTime(QDate(2024, 1, 5), QTime(7, 5), Qt::UTC).toLocalTime());
}

// Patterns use letters in the style of ICU/Java date formats. Text between apostrophes is a
// literal, as with 'Pukul' and 'T', and "''" writes a single apostrophe. A lone apostrophe before
// "yy" that is never closed also prints as "'", so both spellings of the year suffix give "'24".
// Month and day names come from the given locale: "id" gives "Agu", "Sen" and "Senin", and "en"
// gives "Aug" and "PM".
TEST_F(FormatsTest, DatePatternsQuoteApostrophesAndUseIndonesianNames)
{
    const QDateTime dt = local(2024, 8, 5, 14, 5, 9);
    struct Case {
        const char* pattern;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {"d MMM 'yy HH:mm", "id", "5 Agu '24 14:05"},
        {"d MMM ''yy HH:mm", "id", "5 Agu '24 14:05"},
        {"d MMM ''yy", "id", "5 Agu '24"},
        {"d MMM 'yy • HH:mm", "id", "5 Agu '24 • 14:05"},
        {"dd/MM/yyyy HH:mm", "id", "05/08/2024 14:05"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSS", "id", "2024-08-05T14:05:09.000"},
        {"'Pukul' HH.mm", "id", "Pukul 14.05"},
        {"EEE, d MMMM yyyy", "id", "Sen, 5 Agustus 2024"},
        {"EEEE", "id", "Senin"},
        {"d MMM 'yy", "en", "5 Aug '24"},
        {"h:mm a", "en", "2:05 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(datePattern(dt, QString::fromUtf8(c.pattern), QString::fromLatin1(c.locale)),
                  QString::fromUtf8(c.expected));
    }
    QStringList months;
    // The short month names are collected for every month in "id", to catch names that differ from
    // English, such as "Mei", "Agu", "Okt" and "Des".
    for (int m = 1; m <= 12; ++m)
        months << datePattern(local(2024, m, 1), u"MMM", QStringLiteral("id"));
    EXPECT_EQ(months.join(u' '), "Jan Feb Mar Apr Mei Jun Jul Agu Sep Okt Nov Des");
}

// dateTime and dateTimeAlternative write day, short month, "'yy" and 24-hour time, while
// dateAlternative drops the time. An empty optional gives an empty text. toIso8601 always writes
// milliseconds and appends "Z" only for a UTC value.
TEST_F(FormatsTest, DateTextsOfJiffyAndPlatformValues)
{
    EXPECT_EQ(Formats::dateTime(Jiffy(local(2024, 1, 5, 14, 5))), "5 Jan '24 14:05");
    EXPECT_EQ(Formats::dateTime(std::nullopt), "");
    EXPECT_EQ(Formats::dateTimeAlternative(local(2024, 12, 31, 23, 59)), "31 Des '24 23:59");
    EXPECT_EQ(Formats::dateTimeAlternative(std::optional<QDateTime>()), "");
    EXPECT_EQ(Formats::dateAlternative(local(2024, 5, 1, 10)), "1 Mei '24");
    EXPECT_EQ(Formats::dateAlternative(objectdb::Timestamp::fromDateTime(local(2024, 5, 1, 10))), "1 Mei '24");
    EXPECT_EQ(JiffyExtension::dateFormat(Jiffy(local(2024, 1, 5, 14, 5))), "2024-01-05");
    EXPECT_EQ(Jiffy(local(2024, 1, 5, 14, 5)).toIso8601(), "2024-01-05T14:05:00.000");
    EXPECT_EQ(Jiffy(QDateTime(QDate(2024, 1, 5), QTime(7, 5), Qt::UTC)).toIso8601(), "2024-01-05T07:05:00.000Z");
}

// The text is chosen by the argument's type. A non-empty string is returned as it is. An empty or
// absent string gives the fallback, which defaults to empty. Numbers, including Decimal128, take
// the currency form. Booleans take the translated "yes" and "no". A Jiffy gives date and time,
// while QDateTime and Timestamp give the date only.
TEST_F(FormatsTest, SpellPicksTheTextByKind)
{
    EXPECT_EQ(Formats::spell(QStringLiteral("Meja 1")), "Meja 1");
    EXPECT_EQ(Formats::spell(QString(), QStringLiteral("-")), "-");
    EXPECT_EQ(Formats::spell(std::optional<QString>(), QStringLiteral("-")), "-");
    EXPECT_EQ(Formats::spell(std::nullopt), "");
    EXPECT_EQ(Formats::spell(1234567.891), "1.234.567,89");
    EXPECT_EQ(Formats::spell(15000), "15.000");
    EXPECT_EQ(Formats::spell(Decimal128("2500.5")), "2.500,5");
    EXPECT_EQ(Formats::spell(false), i18n::tr("no"));
    EXPECT_EQ(Formats::spell(true), i18n::tr("yes"));
    // If translations were missing, tr would return the key itself and the boolean checks above
    // would pass without testing anything.
    EXPECT_NE(i18n::tr("yes"), "yes");
    EXPECT_EQ(Formats::spell(Jiffy(local(2024, 1, 5, 14, 5))), "5 Jan '24 14:05");
    EXPECT_EQ(Formats::spell(local(2024, 1, 5, 14, 5)), "5 Jan '24");
    EXPECT_EQ(Formats::spell(objectdb::Timestamp::fromDateTime(local(2024, 1, 5, 14, 5))), "5 Jan '24");
    EXPECT_EQ(Formats::spell("plain"), "plain");
}

// The first letter of each of at most two words, uppercased. Runs of spaces are skipped, and an
// apostrophe also splits words, so "o'neil" gives "ON". Empty text gives empty initials.
TEST_F(FormatsTest, InitialsTakeTheFirstTwoWords)
{
    EXPECT_EQ(Formats::initials(QStringLiteral("budi santoso")), "BS");
    EXPECT_EQ(Formats::initials(QStringLiteral("andi")), "A");
    EXPECT_EQ(Formats::initials(QStringLiteral("")), "");
    EXPECT_EQ(Formats::initials(QStringLiteral("  siti  nur  aisyah")), "SN");
    EXPECT_EQ(Formats::initials(QStringLiteral("o'neil")), "ON");
}

// convert rewrites the map in place and returns the same object, walking nested maps and lists. A
// Jiffy becomes ISO text with its time. A QDateTime or Timestamp becomes a "yyyy-MM-dd" date. A
// Decimal128 becomes a double. Null and other plain values stay as they are. toJson can then
// serialise the result without any custom types.
TEST_F(FormatsTest, ConvertRewritesDatesAndDecimalsAtAnyDepth)
{
    const Jiffy jiffy(local(2024, 1, 5, 14, 5));
    QVariantMap inner{
        {QStringLiteral("lines"),
         QVariantList{QVariantMap{{QStringLiteral("at"), QVariant::fromValue(jiffy)},
                                  {QStringLiteral("amount"), QVariant::fromValue(Decimal128("1.5"))}},
                      QVariant::fromValue(jiffy), QVariant::fromValue(local(2024, 2, 3, 23, 30)),
                      QVariant::fromValue(Decimal128("2.25")), QStringLiteral("text")}},
    };
    QVariantMap map{
        {QStringLiteral("inner"), inner},
        {QStringLiteral("date"), QVariant::fromValue(objectdb::Timestamp::fromDateTime(local(2024, 7, 8, 1, 2)))},
        {QStringLiteral("total"), QVariant::fromValue(Decimal128("12500.75"))},
        {QStringLiteral("none"), QVariant()},
        {QStringLiteral("n"), 3},
    };
    QVariantMap& same = Formats::convert(map);
    EXPECT_EQ(&same, &map);

    const Json json = Formats::toJson(map);
    EXPECT_EQ(json["date"], "2024-07-08");
    EXPECT_EQ(json["total"], 12500.75);
    EXPECT_TRUE(json["none"].is_null());
    EXPECT_EQ(json["n"], 3);
    const Json& lines = json["inner"]["lines"];
    EXPECT_EQ(lines[0]["at"], "2024-01-05T14:05:00.000");
    EXPECT_EQ(lines[0]["amount"], 1.5);
    EXPECT_EQ(lines[1], "2024-01-05T14:05:00.000");
    EXPECT_EQ(lines[2], "2024-02-03");
    EXPECT_EQ(lines[3], 2.25);
    EXPECT_EQ(lines[4], "text");
    // The map itself holds only plain values afterwards.
    EXPECT_EQ(map.value(QStringLiteral("total")).metaType().id(), QMetaType::Double);
}

// For text input, a JSON object whose "error" is a string yields that string. Anything else,
// whether plain text, an array, or an object with a non-string error, comes back as the whole
// text. For an already decoded map, list or JSON value, only a string "error" yields text and
// every other shape gives "". An ApiResponse is read by its body kind, and a default response with
// no body gives "".
TEST_F(FormatsTest, SpellErrorFromResponseFindsTheServersText)
{
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QStringLiteral("Bad Gateway"))), "Bad Gateway");
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QStringLiteral(R"({"error":"Stok habis"})"))), "Stok habis");
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QStringLiteral(R"({"error":5})"))), R"({"error":5})");
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QStringLiteral("[1,2]"))), "[1,2]");
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QVariantMap{{QStringLiteral("error"), QStringLiteral("x")}})),
              "x");
    // A decoded map without a text error is unreadable: nothing to show, no failure.
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QVariantMap{{QStringLiteral("error"), 5}})), "");
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QVariantMap{})), "");
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant(QVariantList{1})), "");
    EXPECT_EQ(Formats::spellErrorFromResponse(QVariant()), "");

    EXPECT_EQ(Formats::spellErrorFromResponse(Json::parse(R"({"error":"Sesi habis"})")), "Sesi habis");
    EXPECT_EQ(Formats::spellErrorFromResponse(Json::parse(R"({"error":{"code":1}})")), "");
    EXPECT_EQ(Formats::spellErrorFromResponse(Json::parse(R"([{"error":"x"}])")), "");

    api::ApiResponse response;
    EXPECT_EQ(Formats::spellErrorFromResponse(response), "");
    response.bodyKind = api::ApiResponse::BodyKind::Text;
    response.text = QStringLiteral("Service Unavailable");
    EXPECT_EQ(Formats::spellErrorFromResponse(response), "Service Unavailable");
    response.bodyKind = api::ApiResponse::BodyKind::Json;
    response.json = Json::parse(R"({"error":"Kode salah"})");
    EXPECT_EQ(Formats::spellErrorFromResponse(response), "Kode salah");
}

// The text is cut into chunks of at most the given length, the last chunk holding the rest: 7
// characters at 3 give 3, 3 and 1. Empty text gives an empty list. A length of zero or below
// returns the text as one piece, so a bad setting cannot loop forever.
TEST_F(FormatsTest, SplitStringByMaxCharsAlwaysReturns)
{
    EXPECT_EQ(StringExtension::splitStringByMaxChars(QStringLiteral("abcdefg"), 3), (QStringList{"abc", "def", "g"}));
    EXPECT_EQ(StringExtension::splitStringByMaxChars(QStringLiteral("abcdef"), 3), (QStringList{"abc", "def"}));
    EXPECT_EQ(StringExtension::splitStringByMaxChars(QString(), 3), QStringList());
    // A label printer stored with 0 characters per line: the text comes back whole.
    EXPECT_EQ(StringExtension::splitStringByMaxChars(QStringLiteral("abc"), 0), QStringList{"abc"});
    EXPECT_EQ(StringExtension::splitStringByMaxChars(QStringLiteral("abc"), -4), QStringList{"abc"});
}

// The text is a ";"-separated list of decimal values. Whitespace around each entry is trimmed and
// empty entries are skipped. FormatException is thrown when no entry remains, when an entry is not
// a number, or when a value is above 255.
TEST_F(FormatsTest, DecimalToBytesReadsTheDrawerCommand)
{
    EXPECT_EQ(StringExtension::decimalToBytes(QStringLiteral("27;112;0;25;250")), (QList<int>{27, 112, 0, 25, 250}));
    EXPECT_EQ(StringExtension::decimalToBytes(QStringLiteral(" 27 ; 112 ")), (QList<int>{27, 112}));
    EXPECT_THROW(StringExtension::decimalToBytes(QStringLiteral("")), FormatException);
    // Empty entries are skipped; what cannot be sent as a byte is refused.
    EXPECT_EQ(StringExtension::decimalToBytes(QStringLiteral("27;;0;")), (QList<int>{27, 0}));
    EXPECT_THROW(StringExtension::decimalToBytes(QStringLiteral(";")), FormatException);
    EXPECT_THROW(StringExtension::decimalToBytes(QStringLiteral("27;x")), FormatException);
    EXPECT_THROW(StringExtension::decimalToBytes(QStringLiteral("27;256")), FormatException);
}

// unique keeps the first element of each key in the original order. By default it also rewrites
// the list passed in, and passing false as the third argument leaves that list untouched. A key
// function groups elements, here by first letter, so "avokad" and "brokoli" are dropped.
TEST_F(FormatsTest, UniqueKeepsTheFirstOfEachKey)
{
    QList<int> list{3, 1, 3, 2, 1};
    EXPECT_EQ(Unique::unique(list), (QList<int>{3, 1, 2}));
    EXPECT_EQ(list, (QList<int>{3, 1, 2}));

    QList<int> kept{3, 1, 3, 2, 1};
    EXPECT_EQ(Unique::unique(kept, Unique::Identity{}, false), (QList<int>{3, 1, 2}));
    EXPECT_EQ(kept, (QList<int>{3, 1, 3, 2, 1}));

    QStringList words{"apel", "avokad", "bayam", "brokoli", "ceri"};
    EXPECT_EQ(Unique::unique(words, [](const QString& w) { return w.left(1); }),
              (QStringList{"apel", "bayam", "ceri"}));
}

// Payload readers and writers: the kinds of value, the failure rule and the wire forms.

#include "quorvel/api/endpoint/cash_recapitulation/cash_recapitulation_payloads.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/api/endpoint/production/production.h"
#include "quorvel/api/endpoint/save_customer/save_customer_request.h"
#include "quorvel/api/endpoint/sign_in/sign_in_request.h"
#include "quorvel/api/endpoint/stock_opname/stock_opname.h"
#include "quorvel/api/endpoint/validate_coupon/validate_coupon_response.h"
#include "quorvel/api/endpoint/versioning/versioning_cash_recapitulation.h"
#include "quorvel/api/endpoint/versioning/versioning_item.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/api/endpoint/versioning/versioning_promotion.h"

#include <gtest/gtest.h>

#include <functional>

using namespace api;

namespace {

// Every JSON literal in this file goes through this parser, so a malformed literal fails the test
// itself rather than the reader under test.
Json j(const char* text)
{
    return Json::parse(text);
}

// A single item row that the reader accepts, because the "price as grouped text" case passes with
// only price changed; each itemWith case therefore differs from an accepted row in exactly one
// member.
const char* kItem = R"({"id":1,"categoryId":null,"name":"Teh","price":12000,"serialized":false,"customPrice":false,
  "forbidMinusStock":false,"excludeTax":false,"favorite":true,"version":4})";

// Wraps kItem with one member replaced, or erased when given missing(), into a one-row page; for
// example itemWith("id", 7.0) gives {"details":[row]} whose id is the float 7.0 instead of the
// integer 1.
Json itemWith(const char* key, const Json& value)
{
    Json item = j(kItem);
    // A discarded value marks "remove the key", since a null would instead be stored as JSON null,
    // which some members such as categoryId accept.
    if (value.is_discarded())
        item.erase(key);
    else
        item[key] = value;
    return Json{{"details", Json::array({item})}};
}

// The discarded kind is never produced by parsing these literals, so itemWith can use it as the
// erase marker without clashing with any real value.
Json missing()
{
    return Json(Json::value_t::discarded);
}

} // namespace

// One reader call and whether it must throw PayloadError; name labels the failure output and
// becomes the generated test name.
struct PageCase {
    const char* name;
    // The read is wrapped in a function so cases over different response types share one table.
    std::function<void()> read;
    bool fails;
};

class PageRules : public ::testing::TestWithParam<PageCase> {};

// Only throw or no throw is checked: a bad member in any row must make the whole parse throw, not
// yield a page with that row dropped.
TEST_P(PageRules, AcceptsOrFailsTheWholePage)
{
    const PageCase& c = GetParam();
    if (c.fails)
        EXPECT_THROW(c.read(), PayloadError) << c.name;
    else
        EXPECT_NO_THROW(c.read()) << c.name;
}

// Among the cases, integer members refuse floats even with a zero fraction (7.0), values past the
// signed 64-bit range, and texts that are not numbers; grouped text "12.000" and empty text for
// price are accepted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PageRules,
    ::testing::Values(
        PageCase{"item id 7.0", [] { VersioningItemResponse().parse(itemWith("id", 7.0)); }, true},
        PageCase{"item id missing", [] { VersioningItemResponse().parse(itemWith("id", missing())); }, true},
        PageCase{"favorite missing", [] { VersioningItemResponse().parse(itemWith("favorite", missing())); }, true},
        PageCase{"favorite 1", [] { VersioningItemResponse().parse(itemWith("favorite", 1)); }, true},
        PageCase{"name is a number", [] { VersioningItemResponse().parse(itemWith("name", 5)); }, true},
        PageCase{"version 7.0", [] { VersioningItemResponse().parse(itemWith("version", 7.0)); }, true},
        PageCase{"price an object", [] { VersioningItemResponse().parse(itemWith("price", Json::object())); }, true},
        // A value that would be read as 0 or wrap around is refused, not taken as a free item or id -1.
        PageCase{"price a word", [] { VersioningItemResponse().parse(itemWith("price", "harga")); }, true},
        PageCase{"price of 300 digits",
                 [] { VersioningItemResponse().parse(itemWith("price", std::string(300, '9'))); }, true},
        PageCase{"price 1e315 as text", [] { VersioningItemResponse().parse(itemWith("price", "1e315")); }, true},
        PageCase{"price as grouped text", [] { VersioningItemResponse().parse(itemWith("price", "12.000")); }, false},
        PageCase{"price empty text", [] { VersioningItemResponse().parse(itemWith("price", "")); }, false},
        PageCase{"item id 2^64-1",
                 [] { VersioningItemResponse().parse(itemWith("id", Json(18446744073709551615ULL))); }, true},
        PageCase{"outlet id 2^64-1", [] { OutletItem().parse(j(R"({"id":18446744073709551615,"version":1})")); }, true},
        PageCase{"outlet lastQueueNumber 2^64-1",
                 [] { OutletItem().parse(j(R"({"id":1,"version":1,"lastQueueNumber":18446744073709551615})")); }, true},
        PageCase{"coupon amount 1e22",
                 [] { ValidateCouponResponse().parse(j(R"({"id":1,"amountType":"AMOUNT","amount":1e22})")); }, true},
        PageCase{"modifier group a string",
                 [] { VersioningItemResponse().parse(itemWith("modifierGroups", Json::array({"x"}))); }, true},
        PageCase{"details not a list", [] { VersioningItemResponse().parse(j(R"({"details":{}})")); }, true},
        PageCase{"deleted without version", [] { VersioningItemResponse().parse(j(R"({"deleteds":[{"id":3}]})")); },
                 true},
        PageCase{"body not an object", [] { VersioningItemResponse().parse(j("[]")); }, true},
        PageCase{"days of texts",
                 [] {
                     // days must hold integers; the text "1" is refused rather than converted.
                     VersioningPromotionResponse().parse(
                         j(R"({"details":[{"id":1,"memberOnly":false,"version":1,"days":["1"]}]})"));
                 },
                 true},
        PageCase{"channel ids 3.0",
                 [] {
                     // An id list follows the same rule as a single id: 3.0 is refused although it
                     // has no fraction.
                     VersioningPromotionResponse().parse(
                         j(R"({"details":[{"id":1,"memberOnly":false,"version":1,"channelIds":[3.0]}]})"));
                 },
                 true},
        PageCase{"quantity rule without appliedOnTotal",
                 [] {
                     // A discountQuantity object lacking appliedOnTotal fails the page, so that
                     // member is required within the rule.
                     VersioningPromotionResponse().parse(
                         j(R"({"details":[{"id":1,"memberOnly":false,"version":1,"discountQuantity":{"id":2}}]})"));
                 },
                 true},
        PageCase{"customer localVersion text",
                 [] {
                     // localVersion given as text fails, while the next case shows the version may
                     // be left out entirely.
                     VersioningCustomerResponse().parse(
                         j(R"({"details":[{"id":1,"membership":false,"localVersion":"2"}]})"));
                 },
                 true},
        PageCase{"customer without version",
                 [] { VersioningCustomerResponse().parse(j(R"({"details":[{"id":1,"membership":false}]})")); }, false},
        PageCase{"customer without membership",
                 [] { VersioningCustomerResponse().parse(j(R"({"details":[{"id":1}]})")); }, true},
        PageCase{"staff deletion with a number id",
                 [] { VersioningStaffResponse().parse(j(R"({"deleteds":[{"id":17,"version":1}]})")); }, true},
        PageCase{"staff row without id", [] { VersioningStaffResponse().parse(j(R"({"details":[{"version":1}]})")); },
                 false},
        PageCase{"table status text",
                 [] { VersioningTableResponse().parse(j(R"({"details":[{"id":1,"status":"true","version":1}]})")); },
                 true},
        PageCase{"running text without version",
                 [] { VersioningRunningTextResponse().parse(j(R"({"details":[{"id":1}]})")); }, true},
        PageCase{"cash recap body an object", [] { VersioningCashRecapitulation::parseList(j(R"({"details":[]})")); },
                 true},
        PageCase{"cash recap table number 12",
                 [] {
                     // parseList takes a top-level array, so the object body of the case above
                     // fails; here a numeric tableNumber inside autos fails the list.
                     VersioningCashRecapitulation::parseList(
                         j(R"([{"id":1,"version":1,"autos":[{"tableNumber":12}]}])"));
                 },
                 true},
        PageCase{"outlet without version", [] { OutletItem().parse(j(R"({"id":1})")); }, true},
        PageCase{"outlet lastQueueNumber text",
                 [] { OutletItem().parse(j(R"({"id":1,"version":1,"lastQueueNumber":"3"})")); }, true},
        PageCase{
            "channel calculateTax text",
            [] {
                // calculateTax as the text "true" fails, unlike the outlet's queueNumber, which
                // LooseNumbersAndFlagsOfTheOutlet shows accepting that text.
                OutletItem().parse(j(
                    R"({"id":1,"version":1,"channels":[{"id":1,"calculateTax":"true","calculateServiceCharge":false}]})"));
            },
            true}),
    [](const auto& info) {
        // Turns each case name into a test name by replacing every non-alphanumeric character with
        // '_', so "item id 7.0" becomes "item_id_7_0"; names must stay distinct after this
        // mapping.
        std::string n = info.param.name;
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// Checks what accepted but unusual values turn into, as opposed to the refusals above.
TEST(PayloadReaders, ValuesKeepTheirKinds)
{
    // price 12000.5 must stay a non-integer number, and the null categoryId, channelId and
    // deleteds must be accepted.
    auto page = VersioningItemResponse().parse(j(R"({"details":[{"id":1,"categoryId":null,"price":12000.5,
      "serialized":false,"customPrice":false,"forbidMinusStock":false,"excludeTax":false,"favorite":false,"version":9,
      "modifierGroups":[{"id":3,"minSelection":1.9,"maxSelection":-2.5,"modifiers":[]}],
      "channels":[{"channelId":null,"price":5000}]}],"deleteds":null})"));
    ASSERT_EQ(page.details.size(), 1u);
    const auto& item = page.details[0];
    EXPECT_FALSE(item.categoryId);
    EXPECT_FALSE(item.price.isInteger());
    EXPECT_DOUBLE_EQ(item.price.toDouble(), 12000.5);
    // 1.9 becomes 1 and -2.5 becomes -2, so the selections are truncated toward zero; flooring
    // would give -3 for the second.
    EXPECT_EQ(item.modifierGroups[0].minSelection, 1);
    EXPECT_EQ(item.modifierGroups[0].maxSelection, -2);
    EXPECT_FALSE(item.channels[0].channelId);
    EXPECT_EQ(item.channels[0].price.toInteger(), 5000);
    // A null deleteds list reads as empty, not as a failure.
    EXPECT_TRUE(page.deleteds.empty());

    // The row under "details" is accepted yet fills nothing.
    auto empty = VersioningPriceGroupResponse().parse(j(R"({"details":[{"id":1,"version":1}]})"));
    EXPECT_TRUE(empty.priceGroups.empty()); // price groups stand under "priceGroups"

    // A deletion with a null version reads as version 0, with temporaryId absent.
    auto customers = VersioningCustomerResponse().parse(j(R"({"deleteds":[{"id":5,"version":null}]})"));
    EXPECT_EQ(customers.deleteds[0].version, 0);
    EXPECT_FALSE(customers.deleteds[0].temporaryId);

    // capacity given as the text "4" is read as the integer 4, while a text status fails in
    // PageRules.
    auto tables
        = VersioningTableResponse().parse(j(R"({"details":[{"id":1,"capacity":"4","status":false,"version":2}]})"));
    EXPECT_EQ(tables.details[0].capacity.toInteger(), 4);

    // A null buyGet reads as absent, days keep their order, and discountAmount without
    // maximumDiscount reads it as 0.
    auto promo = VersioningPromotionResponse().parse(j(R"({"details":[{"id":1,"memberOnly":false,"version":1,
      "type":"BUY_GET","buyGet":null,"days":[1,7],"discountAmount":{"id":4,"amount":100000,"value":10}}]})"));
    EXPECT_FALSE(promo.details[0].buyGet);
    EXPECT_EQ(promo.details[0].days, (std::vector<qint64>{1, 7}));
    ASSERT_TRUE(promo.details[0].discountAmount);
    EXPECT_EQ(promo.details[0].discountAmount->maximumDiscount.toInteger(), 0);
}

// A page read straight from its bytes, element by element: whatever is wrong anywhere in the
// bytes fails the whole page; members it does not know are passed over.
struct StreamedPageCase {
    const char* name;
    std::string body;
    bool fails;
    std::vector<std::string> names = {}; // the names read, in order, when it does not fail
    // Expected count of entries in deleteds after a successful read.
    std::size_t deleted = 0;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes in failure messages.
void PrintTo(const StreamedPageCase& c, std::ostream* os)
{
    *os << c.name;
}

class StreamedPages : public ::testing::TestWithParam<StreamedPageCase> {};

namespace {

// Builds one complete item row whose name is raw JSON, so callers can pass a quoted string or a
// bare number such as 17; version equals id, and extra is inserted before the closing brace, so it
// must start with a comma.
std::string row(int id, const char* name, const char* extra = "")
{
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"name":)" + name
        + R"(,"price":1000,"serialized":false,"customPrice":false,"forbidMinusStock":false,"excludeTax":false,)"
        + R"("favorite":false,"version":)" + std::to_string(id) + extra + "}";
}

// Two rows and one deletion; the cut cases slice this text at positions found in it, so they
// follow any change to row().
const std::string kTwoRows
    = R"({"details":[)" + row(1, R"("Teh")") + "," + row(2, R"("Kopi")") + R"(],"deleteds":[{"id":9,"version":3}]})";

} // namespace

// read works from raw bytes rather than a parsed Json; on success the names are compared in row
// order along with the deletion count.
TEST_P(StreamedPages, ReadWholeOrNotAtAll)
{
    const StreamedPageCase& c = GetParam();
    VersioningItemResponse page;
    if (c.fails) {
        // The view spans the string's bytes with the size cast to qsizetype.
        EXPECT_THROW(page.read(QByteArrayView(c.body.data(), qsizetype(c.body.size()))), PayloadError);
        return;
    }
    ASSERT_NO_THROW(page.read(QByteArrayView(c.body.data(), qsizetype(c.body.size()))));
    std::vector<std::string> names;
    // An absent name is recorded as an empty string, so it shows up as a mismatch instead of a
    // throw.
    for (const auto& d : page.details)
        names.push_back(d.name.value_or(QString()).toStdString());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(page.deleteds.size(), c.deleted);
}

// The cut cases show that no partial page is kept: ending right after the first complete row, or
// before the final brace, still fails. A repeated "details" keeps only the last list, and the byte
// 0xff inside a string is replaced by U+FFFD, encoded as EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Bytes, StreamedPages,
    ::testing::Values(
        StreamedPageCase{"whole", kTwoRows, false, {"Teh", "Kopi"}, 1},
        StreamedPageCase{"cut inside the second row", kTwoRows.substr(0, kTwoRows.find("Kopi")), true},
        StreamedPageCase{"cut after the rows", kTwoRows.substr(0, kTwoRows.find(R"(,"deleteds")")), true},
        StreamedPageCase{"cut before the last brace", kTwoRows.substr(0, kTwoRows.size() - 1), true},
        StreamedPageCase{"empty", "", true}, StreamedPageCase{"trailing bytes", kTwoRows + "x", true},
        StreamedPageCase{"wrong type in the second row",
                         R"({"details":[)" + row(1, R"("Teh")") + "," + row(2, "17") + "]}", true},
        StreamedPageCase{"row that is no object", R"({"details":[)" + row(1, R"("Teh")") + R"(,[1]]})", true},
        StreamedPageCase{"details an object", R"({"details":{"id":1}})", true},
        StreamedPageCase{"unknown members passed over",
                         R"({"meta":{"details":5,"deleteds":[1]},"details":[)"
                             + row(1, R"("Teh")", R"(,"brandNew":{"details":[{"x":[true,null]}]})")
                             + R"(],"more":[{}]})",
                         false,
                         {"Teh"}},
        StreamedPageCase{"details given twice, the last counts",
                         R"({"details":[)" + row(1, R"("Teh")") + R"(],"details":[)" + row(2, R"("Kopi")") + "]}",
                         false,
                         {"Kopi"}},
        StreamedPageCase{"null lists", R"({"details":null,"deleteds":null})", false},
        StreamedPageCase{
            "bad UTF-8 replaced as before", R"({"details":[)" + row(1, "\"T\xff\"") + "]}", false, {"T\xef\xbf\xbd"}}),
    [](const auto& info) {
        // The same renaming rule as the PageRules names.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// Outlet numbers and flags are read more loosely than item members.
TEST(PayloadReaders, LooseNumbersAndFlagsOfTheOutlet)
{
    // Builds an outlet from raw JSON text for taxRatio and queueNumber, so quoted and bare forms
    // can be compared.
    auto outlet = [](const char* taxRatio, const char* flag) {
        return OutletItem().parse(Json::parse(std::string(R"({"id":1,"version":3,"taxRatio":)") + taxRatio
                                              + R"(,"queueNumber":)" + flag + "}"));
    };
    EXPECT_DOUBLE_EQ(outlet("11", "1").taxRatio.toDouble(), 11);
    EXPECT_DOUBLE_EQ(outlet("\"11\"", "\"true\"").taxRatio.toDouble(), 11);
    // In text, a dot groups thousands and a comma marks the decimal: "1.000" reads as 1000 and
    // "2,5" as 2.5; the number 11 and the text "11" both give 11, and null gives 0.
    EXPECT_DOUBLE_EQ(outlet("\"1.000\"", "true").taxRatio.toDouble(), 1000);
    EXPECT_DOUBLE_EQ(outlet("\"2,5\"", "true").taxRatio.toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(outlet("null", "true").taxRatio.toDouble(), 0);
    // queueNumber is true for true, 1 and the exact text "true"; "TRUE", 2 and null give false, so
    // the text match is case-sensitive and only 1 counts among numbers.
    EXPECT_TRUE(outlet("0", "1").queueNumber);
    EXPECT_TRUE(outlet("0", "\"true\"").queueNumber);
    EXPECT_FALSE(outlet("0", "\"TRUE\"").queueNumber);
    EXPECT_FALSE(outlet("0", "2").queueNumber);
    EXPECT_FALSE(outlet("0", "null").queueNumber);
    // Null lists read as empty containers rather than failing.
    const auto o = OutletItem().parse(
        j(R"({"id":1,"version":3,"channels":null,"fulfillmentStatuses":null,"lastQueueNumber":4})"));
    EXPECT_TRUE(o.channels.empty());
    EXPECT_TRUE(o.fulfillmentStatuses.isEmpty());
}

// Compares serialized requests, often as exact dump text, so member order and the spelling of
// unset values are fixed.
TEST(PayloadWriters, WireForms)
{
    SignInRequest signIn;
    signIn.email = QStringLiteral("a@b.id");
    signIn.password = QStringLiteral("p");
    signIn.fingerprintId = QStringLiteral("f");
    signIn.version = QStringLiteral("3.1.21");
    // Unset optional members still appear as null, in the listed order.
    EXPECT_EQ(
        signIn.toJson().dump(),
        R"({"email":"a@b.id","password":"p","fingerprintId":"f","tokenId":null,"longitude":null,"latitude":null,"version":"3.1.21"})");

    SaveCustomerRequest customer;
    customer.name = QStringLiteral("Budi");
    // An unset birthDate is written as null; once set, it is written as a year-month-day text.
    EXPECT_EQ(customer.toJson()["birthDate"], Json());
    customer.birthDate = QDate(1990, 5, 17);
    EXPECT_EQ(customer.toJson()["birthDate"], "1990-05-17");

    Production kit;
    kit.date = QDateTime(QDate(2026, 2, 1), QTime(9, 30));
    kit.unkitting = false;
    // Three details with quantities 2, 4 and 6; only the first detail keeps its sign apart from
    // the others.
    for (int q : {2, 4, 6}) {
        ProductionDetail d;
        d.id = QString::number(q);
        d.quantity = Number(q);
        kit.productionViewResponseDetails.push_back(d);
    }
    auto quantities = [](const Json& body) {
        std::vector<Json> out;
        for (const auto& d : body["productionRequestDetails"])
            out.push_back(d["quantity"]);
        return out;
    };
    // With unkitting false the first quantity keeps its sign and the rest are negated, giving
    // {2,-4,-6}; with unkitting true it is the reverse, {-2,4,6}.
    EXPECT_EQ(quantities(kit.toJson()), (std::vector<Json>{2, -4, -6}));
    kit.unkitting = true;
    EXPECT_EQ(quantities(kit.toJson()), (std::vector<Json>{-2, 4, 6}));
    // Only the date part is written; the time set above does not appear.
    EXPECT_EQ(kit.toJson()["date"], "2026-02-01");
    // With the first quantity absent, the negated form writes 0 and the unflipped form writes
    // null.
    kit.productionViewResponseDetails[0].quantity.reset();
    EXPECT_EQ(quantities(kit.toJson())[0], Json(0)); // flipped: absent counts as 0
    kit.unkitting = false;
    EXPECT_EQ(quantities(kit.toJson())[0], Json()); // not flipped: null
    // With unkitting unset the signs cannot be chosen, and toJson throws PayloadError.
    kit.unkitting.reset();
    EXPECT_THROW(kit.toJson(), PayloadError);

    StockOpname so;
    // A StockOpname without a date throws PayloadError on writing.
    EXPECT_THROW(so.toJson(), PayloadError);
    so.date = QDateTime(QDate(2026, 2, 1), QTime(0, 0));
    StockOpnameItem item;
    // An id read as the number 15 is written back as the text "15", and serialNumbers defaults to
    // an empty array.
    item.parse(j(R"({"id":15})"));
    StockOpnameDetail detail;
    detail.itemId = item.id;
    so.details.push_back(detail);
    EXPECT_EQ(so.toJson()["details"][0]["itemId"], "15");
    EXPECT_EQ(so.toJson()["details"][0]["serialNumbers"], Json::array());

    AddCashRecapitulationRequest closing;
    closing.start = QDateTime(QDate(2026, 2, 1), QTime(8, 0));
    closing.end = QDateTime(QDate(2026, 2, 1), QTime(16, 0, 5, 250));
    // Times carry milliseconds and no zone offset, and an empty detail list is still written as
    // [].
    EXPECT_EQ(closing.toJson().dump(),
              R"({"start":"2026-02-01T08:00:00.000","end":"2026-02-01T16:00:05.250","details":[]})");
    AddCashRecapitulationDetail out;
    out.type = QStringLiteral("KELUAR");
    out.amount = Number(50000);
    closing.details.push_back(out);
    // An unset note is written as an empty string, while an unset date is written as null.
    EXPECT_EQ(closing.toJson()["details"][0].dump(), R"({"type":"KELUAR","amount":50000,"note":"","date":null})");
}

TEST(PayloadReaders, CouponText)
{
    // The same object is parsed three times; each parse replaces amountType and amount from the
    // previous one.
    ValidateCouponResponse c;
    c.parse(j(R"({"amountType":"PERCENT","amount":10})"));
    // Percentages use a decimal comma (2.5 gives "2,5%"), while amounts group thousands with a dot
    // (15000 gives "15.000").
    EXPECT_EQ(c.spell(QStringLiteral("Diskon")), QStringLiteral("Diskon 10%"));
    c.parse(j(R"({"amountType":"PERCENT","amount":2.5})"));
    EXPECT_EQ(c.spell(QStringLiteral("Diskon")), QStringLiteral("Diskon 2,5%"));
    c.parse(j(R"({"amountType":"AMOUNT","amount":15000})"));
    EXPECT_EQ(c.spell(QStringLiteral("Diskon")), QStringLiteral("Diskon 15.000"));
    // An absent minimumAmount reads as 0.
    EXPECT_EQ(c.minimumAmount.toInteger(), 0);
}

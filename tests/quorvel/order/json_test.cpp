/*
 * Exercises the JSON form of orders and related records: readers and writers such as OrderJ,
 * OrderDetailJ and PaymentTypeJ. It covers a full round trip and what the form drops, how a new
 * cart is written, and the lenient reading of line fields and decimal texts. It also covers the
 * strict rejection of a whole order over one missing or out-of-range required value, and how held
 * dates are written and read across time zones. Whole orders are compared through Order::toEJson,
 * so every stored field counts, not just those the JSON form carries.
 */
#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/order_json.h"

#include <ctime>

using namespace enginetest;
using Json = nlohmann::ordered_json;

namespace {

// Adds a helper for timestamps on the fixture's day and one for an order with every optional part
// set.
class OrderJsonTest : public EngineTest {
protected:
    // Returns microseconds since the epoch for a local time on the fixed day. The extra micro part
    // lets a test check that six fractional digits are kept.
    static objectdb::Timestamp at(int h, int m, int s, int micro)
    {
        return objectdb::Timestamp::fromMicros(QDateTime(QDate(2024, 1, 5), QTime(h, m, s)).toMSecsSinceEpoch() * 1000
                                               + micro);
    }

    // An order with every part filled.
    static Order fullOrder()
    {
        Order o(objectdb::ObjectId::generate(), dec("10750"), dec("5750"), dec("15000"), dec("250"), dec("5"),
                dec("750"), dec("10"), dec("1075"), dec("11"), dec("632.5"), dec("42"), dec("17500"), dec("100"),
                dec("0.1"), 9,
                {.date = at(13, 45, 10, 123456),
                 .number = QStringLiteral("TRX-ABC"),
                 .status = QStringLiteral("CLOSED"),
                 .note = QStringLiteral("tanpa es"),
                 .queueNumber = 12,
                 .payLaterDue = at(0, 0, 0, 0),
                 .taxCalculationType = QStringLiteral("AFTER_DISCOUNT"),
                 .channel = OrderChannel(2, QStringLiteral("GOFOOD")),
                 .facility = OrderFacility(4, QStringLiteral("Meja 4"), {.validUntil = at(14, 15, 10, 0)}),
                 .customer = OrderCustomer(QStringLiteral("Ani"), {.temporaryId = 77, .serverId = 70})});
        o.promotions().append(OrderPromotion(1, QStringLiteral("promo"), QStringLiteral("DISC_MIN_PRICE"),
                                             QStringLiteral("%"), dec("10"), dec("250")));
        // Unlike the customer's, this line's temporaryId of 111 survives the round trip, since the
        // expected order leaves it as it is.
        OrderDetail l(
            true, dec("3"), dec("18000"), dec("2000"), dec("60000"), dec("20000"), true, QStringLiteral("PPN"),
            {.temporaryId = 111,
             .referenceId = 110,
             .note = QStringLiteral("pedas"),
             .item = OrderDetailItem(10, QStringLiteral("Nasi"), 100, QStringLiteral("Makanan")),
             .pricing = OrderDetailPricing(5, QStringLiteral("CATEGORY"), 100),
             .serialNumbers = {QStringLiteral("SN1"), QStringLiteral("SN2")},
             .modifiers
             = {OrderDetailModifier(1, QStringLiteral("Keju"), 5, QStringLiteral("Topping"), dec("2000"), dec("1"))},
             .staffs = {OrderDetailStaff(QStringLiteral("s1"), QStringLiteral("Budi"),
                                         {.commission = OrderDetailStaffCommission(
                                              QStringLiteral("c1"), QStringLiteral("Komisi"), dec("500"))})},
             .promotions = {OrderDetailPromotion(2, QStringLiteral("line promo"), QStringLiteral("DISC_MIN_QTY"),
                                                 {.discountType = QStringLiteral("%"),
                                                  .discountValue = dec("10"),
                                                  .discountAmount = dec("2000"),
                                                  .discountAppliedOnTotal = true})}});
        o.details().append(l);
        o.payments().append(OrderPayment(9001, 1, QStringLiteral("Tunai"), dec("20000"), dec("17500"), dec("0"),
                                         dec("0"),
                                         {.refundMethodId = 3,
                                          .refundMethodName = QStringLiteral("Tunai"),
                                          .reference = QStringLiteral("REF-1"),
                                          .discountType = QStringLiteral("%"),
                                          .date = at(13, 50, 0, 5)}));
        o.staffs().append(OrderStaff(
            QStringLiteral("s2"), QStringLiteral("Citra"),
            {.commission = OrderStaffCommission(QStringLiteral("c2"), QStringLiteral("Komisi"), dec("1000"))}));
        o.coupons().append(OrderCoupon(8, QStringLiteral("Hemat"), QStringLiteral("HEMAT"), QStringLiteral("PERCENT"),
                                       dec("10"), dec("50000"), dec("1500"), dec("5000")));
        // The fulfilment's time of day is lost in the form, and it comes back as midnight of its
        // date.
        o.fulfillments().append(OrderFulfillment(QStringLiteral("DONE"), QStringLiteral("ok"), at(15, 30, 0, 0),
                                                 QStringLiteral("kitchen")));
        // This delivery record is not written, so it comes back empty.
        o.setGrabFood(OrderGrabFood({.number = QStringLiteral("G-1")}));
        return o;
    }
};

} // namespace

TEST_F(OrderJsonTest, AFullOrderSurvivesTheRoundTripButForWhatTheFormLeavesOut)
{
    const Order original = fullOrder();
    const Json json = OrderJ::toJson(original);

    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // The writer emits keys in a fixed order and leaves out id, version and the delivery records.
    EXPECT_EQ(keys.join(','),
              "date,number,status,note,queueNumber,payLaterDue,pb1ableAmount,ppnableAmount,subTotal,discount,"
              "serviceChargeRatio,serviceChargeAmount,pb1Ratio,pb1Amount,ppnRatio,ppnAmount,"
              "taxCalculationType,rounding,total,pointRedeemed,pointRedeemedAmount,channel,facility,customer,"
              "promotions,details,payments,staffs,coupons,fulfillments");
    // Timestamps keep six fractional digits, so the 123456 microseconds survive; payLaterDue is
    // written as a date only.
    EXPECT_EQ(json["date"], "2024-01-05T13:45:10.123456");
    EXPECT_EQ(json["payLaterDue"], "2024-01-05");
    // The customer id written is the server id, 70, not the device's temporary id of 77.
    EXPECT_EQ(json["customer"]["id"], 70);
    // A line promotion's discountAppliedOnTotal is not written at all.
    EXPECT_EQ(json["details"][0]["promotions"][0].contains("discountAppliedOnTotal"), false);

    // Through text, as the server client and the display channel send it.
    const Order back = OrderJ::fromJson(Json::parse(json.dump()));
    // Neither id nor version is in the form, so the reader makes a new id and starts the version
    // at 0.
    EXPECT_NE(back.id(), original.id());
    EXPECT_EQ(back.version(), 0);
    EXPECT_FALSE(back.grabFood().has_value());
    EXPECT_FALSE(back.customer()->temporaryId().has_value());
    EXPECT_FALSE(back.details()[0].promotions()[0].discountAppliedOnTotal().has_value());
    EXPECT_EQ(back.fulfillments()[0].date().toLocal(), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));

    // Everything else, compared through the form itself.
    Order expected = original;
    expected.setId(back.id());
    expected.setVersion(0);
    expected.setGrabFood(std::nullopt);
    expected.customer()->setTemporaryId(std::nullopt);
    expected.details()[0].promotions()[0].setDiscountAppliedOnTotal(std::nullopt);
    // The date is taken from the read-back order because its time of day was cut to midnight.
    expected.fulfillments()[0].setDate(back.fulfillments()[0].date());
    EXPECT_EQ(Order::toEJson(back), Order::toEJson(expected));
}

TEST_F(OrderJsonTest, ANewCartWithADeviceCustomerIsWrittenWithANullCustomerId)
{
    // A customer known only by a temporary id gets a null server id. A new order writes a null
    // date and an empty array for its lines rather than leaving those keys out.
    Order o = order();
    o.setCustomer(OrderCustomer(QStringLiteral("Baru"), {.temporaryId = 5}));
    const Json json = OrderJ::toJson(o);
    EXPECT_TRUE(json["customer"]["id"].is_null());
    EXPECT_TRUE(json["date"].is_null());
    EXPECT_EQ(json["details"], Json::array());
}

TEST_F(OrderJsonTest, LenientLineFieldsAndDecimalTexts)
{
    // Line fields are read leniently. waste takes 1 as true, a missing taxType reads as PB1, a
    // boolean where a decimal belongs reads as 0, and a null list reads as empty.
    const Json j = Json::parse(R"({"waste": 1, "quantity": "12.5", "price": "12.500", "amount": "1.234,5",
                                   "discount": true, "serialNumbers": null})");
    const OrderDetail l = OrderDetailJ::fromJson(j);
    EXPECT_TRUE(l.waste());
    EXPECT_EQ(l.taxType(), "PB1");
    EXPECT_EQ(l.quantity().toString(), "12.5"); // a plain decimal text is that number
    EXPECT_EQ(l.price().toString(), "12500");   // Indonesian grouping
    // "1.234,5" reads with the dot as grouping and the comma as the fraction, giving 1234.5.
    EXPECT_EQ(l.amount().toString(), "1234.5");
    EXPECT_EQ(l.discount().toString(), "0");
    EXPECT_TRUE(l.serialNumbers().isEmpty());
    // The text "yes" does not read as true for waste, while the number 1 did.
    EXPECT_FALSE(OrderDetailJ::fromJson(Json::parse(R"({"waste": "yes"})")).waste());
    // taxType must be a text when present, so a number throws OrderJsonError instead of falling
    // back to PB1.
    EXPECT_THROW(OrderDetailJ::fromJson(Json::parse(R"({"taxType": 5})")), OrderJsonError);
}

TEST_F(OrderJsonTest, MissingOrMistypedRequiredValuesRejectTheWholeOrder)
{
    // Each case starts from a valid written order and breaks exactly one value. The reader must
    // refuse the whole order with OrderJsonError.
    const Json good = OrderJ::toJson(fullOrder());
    struct Case {
        const char* what;
        Json order;
    };
    std::vector<Case> cases;
    Json noTemporaryId = good;
    noTemporaryId["payments"][0].erase("temporaryId");
    cases.push_back({"payment without temporaryId", noTemporaryId});
    Json noCategoryName = good;
    noCategoryName["details"][0]["item"].erase("categoryName");
    cases.push_back({"line item without categoryName", noCategoryName});
    Json textQueue = good;
    // The queue number must be a JSON number; the same digits given as text are refused.
    textQueue["queueNumber"] = "12";
    cases.push_back({"queue number as text", textQueue});
    Json badDate = good;
    badDate["fulfillments"][0]["date"] = "yesterday";
    cases.push_back({"fulfilment date unreadable", badDate});
    Json serialNumber = good;
    serialNumber["details"][0]["serialNumbers"] = Json::array({1});
    cases.push_back({"serial number not a text", serialNumber});
    Json listAsObject = good;
    // A list field given as an object is refused, unlike the null serial numbers that read as
    // empty.
    listAsObject["details"] = Json::object();
    cases.push_back({"details not a list", listAsObject});
    // Values that would overflow, wrap around or read as a zero amount.
    const std::pair<const char*, Json> outOfRange[] = {
        {"date", Json(9200000000000000LL)},
        {"date", Json(18446744073709551615ULL)},
        {"version", Json(1e300)},
        {"version", Json("1e300")},
        {"queueNumber", Json(18446744073709551615ULL)},
        {"total", Json("1e315")},
        {"total", Json(std::string(300, '9'))},
        {"subTotal", Json("harga")},
    };
    // Each bad value goes under a top-level key, and that key doubles as the case name so the
    // error text can be checked for it. For example, "1e315" lies beyond a double's range.
    for (const auto& [key, value] : outOfRange) {
        Json bad = good;
        bad[key] = value;
        cases.push_back({key, bad});
    }
    Json badPrice = good;
    badPrice["details"][0]["price"] = "harga";
    cases.push_back({"line price a word", badPrice});
    for (const auto& c : cases) {
        // The trace shows the case name and the value under it when the name is a key; otherwise
        // it shows null.
        SCOPED_TRACE(c.what + std::string(" ") + c.order.value(c.what, Json()).dump());
        try {
            OrderJ::fromJson(c.order);
            // Reaching this line means the reader accepted the broken order.
            ADD_FAILURE() << "accepted";
        } catch (const OrderJsonError& e) {
            // The error names what was refused.
            if (c.order.contains(c.what)) {
                EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
            }
        }
    }
}

TEST_F(OrderJsonTest, PromotionValuesTimesAndVersions)
{
    const OrderDetailPromotion line
        = OrderDetailPromotionJ::fromJson(Json::parse(R"({"id":1,"name":"a","type":"BUY_GET"})"));
    // A line promotion keeps a missing discountValue absent, while an order promotion reads a
    // missing one as 0.
    EXPECT_FALSE(line.discountValue().has_value());
    const OrderPromotion order
        = OrderPromotionJ::fromJson(Json::parse(R"({"id":1,"name":"a","type":"T","discountType":"%"})"));
    EXPECT_EQ(order.discountValue().toString(), "0");

    // At top level, a number date is milliseconds since the epoch and a version given as the text
    // "3" is accepted. A delivery record in the input is read even though the writer never emits
    // one.
    const Order o = OrderJ::fromJson(Json::parse(R"({"date": 1704437110000, "version": "3", "payLaterDue": "2024-02-01",
                                                    "grabFood": {"number": "G-7"}})"));
    EXPECT_EQ(o.date()->millis(), 1704437110000);
    EXPECT_EQ(o.version(), 3);
    EXPECT_EQ(o.payLaterDue()->toLocal(), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(o.grabFood()->number(), QStringLiteral("G-7"));
    // An unreadable top-level date is dropped to absent, while an unreadable fulfilment date
    // rejects the whole order.
    EXPECT_FALSE(OrderJ::fromJson(Json::parse(R"({"date": "not a date"})")).date().has_value());
}

TEST_F(OrderJsonTest, PaymentTypeAndQrisAnswer)
{
    // A missing version reads as 1 and a null inputable as false. A date-only start is midnight
    // local time.
    const PaymentType t
        = PaymentTypeJ::fromJson(Json::parse(R"({"id": 4, "name": "QRIS", "inputable": null, "start": "2024-01-01"})"));
    EXPECT_EQ(t.version(), 1);
    EXPECT_FALSE(t.inputable());
    EXPECT_EQ(t.start()->toLocal(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // A text for inputable and a missing id are both refused.
    EXPECT_THROW(PaymentTypeJ::fromJson(Json::parse(R"({"id": 4, "inputable": "yes"})")), OrderJsonError);
    EXPECT_THROW(PaymentTypeJ::fromJson(Json::parse(R"({"name": "no id"})")), OrderJsonError);

    const Json written = PaymentTypeJ::toJson(t);
    // Written payment types list every key in a fixed order. Absent texts and dates are written as
    // null, and a missing discount value as 0.0.
    EXPECT_EQ(written.dump(),
              R"({"id":4,"name":"QRIS","discountType":null,"discountValue":0.0,"inputable":false,)"
              R"("referenceNumberMandatory":false,"start":"2024-01-01","end":null,"version":1})");

    // The paid flag here accepts the text "true", and an absent deepLinkUrl stays absent.
    const auto qris = PayWithQrisResponseJ::fromJson(Json::parse(R"({"paid": "true", "qris": "000201"})"));
    EXPECT_TRUE(qris.paid);
    EXPECT_EQ(qris.qris, QStringLiteral("000201"));
    EXPECT_FALSE(qris.deepLinkUrl.has_value());
}

// Fulfilment dates and a payment type's start and end are the calendar date of the time as the
// store holds it (UTC), whatever the zone of the device; the strict reader takes ISO-8601 only.
TEST_F(OrderJsonTest, HeldDatesAreWrittenAsTheirUtcDateAndReadOnlyAsIso)
{
    // TZ is saved, overridden and applied with tzset() so that local-time conversion uses Jakarta.
    // The saved value is restored before the parsing checks.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Jakarta");
    tzset();
    // 20:00 UTC on 5 January is already 6 January in Jakarta.
    const auto evening = objectdb::Timestamp::fromDateTime(QDateTime(QDate(2024, 1, 5), QTime(20, 0), Qt::UTC));
    ASSERT_EQ(evening.toLocal().date(), QDate(2024, 1, 6)); // the zone took effect

    Order o = fullOrder();
    o.fulfillments()[0].setDate(evening);
    o.setPayLaterDue(evening);
    const Json json = OrderJ::toJson(o);
    // Fulfilment dates follow the UTC date, while payLaterDue follows the device-local date. So
    // the same instant is written as two days one apart.
    EXPECT_EQ(json["fulfillments"][0]["date"], "2024-01-05");
    EXPECT_EQ(json["payLaterDue"], "2024-01-06"); // the local date, as before

    PaymentType t = PaymentTypeJ::fromJson(Json::parse(R"({"id": 4, "name": "QRIS"})"));
    t.setStart(evening);
    t.setEnd(evening);
    const Json type = PaymentTypeJ::toJson(t);
    // A payment type's start and end follow the UTC date as well.
    EXPECT_EQ(type["start"], "2024-01-05");
    EXPECT_EQ(type["end"], "2024-01-05");

    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();

    // Formats other than ISO-8601 are refused by both readers, and so is a valid date followed by
    // trailing text.
    for (const char* text : {"2024/01/05", "05-01-2024", "5 Jan 2024", "2024-01-05 trailing"}) {
        SCOPED_TRACE(text);
        // Each attempt starts from a fresh copy of the written fulfilment, so only its date
        // differs.
        Json fulfilment = json["fulfillments"][0];
        fulfilment["date"] = text;
        EXPECT_THROW(OrderFulfillmentJ::fromJson(fulfilment), OrderJsonError);
        EXPECT_THROW(PaymentTypeJ::fromJson(Json{{"id", 4}, {"name", "QRIS"}, {"start", text}}), OrderJsonError);
    }
    // A bare date, a UTC time and a time with a fraction and an offset are all accepted for a
    // fulfilment.
    for (const char* text : {"2024-01-05", "2024-01-05T13:45:10Z", "2024-01-05T13:45:10.5+07:00"}) {
        SCOPED_TRACE(text);
        Json fulfilment = json["fulfillments"][0];
        fulfilment["date"] = text;
        EXPECT_NO_THROW(OrderFulfillmentJ::fromJson(fulfilment));
    }
}

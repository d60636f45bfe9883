// Promotions: pages from the server, and the reasons a promotion does not apply to an order yet.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/promotion_dao.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

// Each case starts from the base fixture state plus stored items 11 (Tea) and 12 (Cake) and two
// customers. The customer with server id 500 counts as a member in the cases below, and 501 does
// not.
class PromotionDaoTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        VersionDao::all();
        store(item(11, "Tea", 3, "Drinks"));
        store(item(12, "Cake", 7, "Cakes"));
        Customer member(ObjectId::generate(), 1, true, {.serverId = 500});
        Customer guest(ObjectId::generate(), 1, false, {.serverId = 501});
        store(member);
        store(guest);
    }
    // Parses the page as a promotion response and stores it under the promotion version key. The
    // tests therefore drive insertOrUpdate with a parsed response, the way a download hands it
    // over. serverLatestVersion defaults to 0 for pages that do not need it.
    static void download(const Json& page, qint64 serverLatestVersion = 0)
    {
        api::VersioningPromotionResponse response;
        response.parse(page);
        PromotionDao::insertOrUpdate(VersionKey::PROMOTION, response, serverLatestVersion);
    }
    QStringList messagesFor(const Json& promotion, const Order& order)
    {
        // Stored promotions are cleared first, so the promotion just downloaded is the only
        // candidate and listed[0] is that promotion.
        db().write([&] { db().removeAll<Promotion>(); });
        download({{"details", Json::array({promotion})}});
        const auto listed = PromotionDao::all(order);
        // Returns a marker rather than an empty list. A promotion that was filtered out then fails
        // the comparison visibly, instead of passing as "no messages" in the eligible cases.
        if (listed.isEmpty())
            return {"(not listed)"};
        // The listed promotion stays applied even when reasons come back; only the messages carry
        // why it does not fit the order yet.
        EXPECT_TRUE(listed[0].applied);
        return listed[0].messages;
    }
};

// The expected messages: each key with its arguments, in the active language.
QString member()
{
    return i18n::tr("eligible_for_member_only");
}
// The shortfall is passed already formatted, with dots grouping thousands, as in 37.500.
QString minimum(const char* shortfall)
{
    return i18n::tr("not_yet_met_minimum_order_amount", {shortfall});
}
QString today()
{
    return i18n::tr("not_eligible_for_today");
}
QString channel(const char* name)
{
    return i18n::tr("not_eligible_for_channel", {name});
}
// The quantity text uses a decimal comma, as in 1,5.
QString quantity(const QString& subject, const char* missing)
{
    return i18n::tr("not_yet_met_item_quantity", {subject, missing});
}

// Friday 17 May 2024 is day 6 (Sunday 1 … Saturday 7).
Json promo(std::initializer_list<std::pair<const char*, Json>> fields)
{
    // The base promotion is a DISC_MIN_PRICE with no minimum and a 10 percent discountAmount. It
    // is not member-only and has no days, channels or window, so every case begins from a
    // promotion that fits.
    Json p
        = {{"id", 1},
           {"type", "DISC_MIN_PRICE"},
           {"memberOnly", false},
           {"minimumAmount", 0},
           {"version", 1},
           {"discountAmount", {{"id", 1}, {"amount", 0}, {"type", "PERCENT"}, {"value", 10}, {"maximumDiscount", 0}}}};
    // Each override replaces a whole top-level key. A nested object such as discountAmount must
    // therefore be given complete; none of its fields are merged from the base.
    for (const auto& [k, v] : fields)
        p[k] = v;
    return p;
}

Order cart(const char* subTotal, std::optional<qint64> customerServerId, std::optional<OrderChannel> channel,
           QList<OrderDetail> lines = {})
{
    // A customer is attached only when a server id is given. The channel is set even when empty,
    // so the no-channel case really carries none.
    Order o = newOrder();
    o.setSubTotal(Decimal128(subTotal));
    if (customerServerId)
        o.setCustomer(OrderCustomer("Budi", {.serverId = *customerServerId}));
    o.setChannel(channel);
    // The given lines replace whatever details the new order had.
    o.details() = lines;
    return o;
}

OrderDetail freeLine(qint64 id, qint64 itemId, const char* quantity)
{
    OrderDetail d = line(id, itemId, QStringLiteral("Tea"), quantity);
    // The BUY_GET detail promotion marks the line as a free item, which the quantity rules must
    // leave out of the count.
    d.promotions().append(OrderDetailPromotion(1, "Buy 1 get 1", "BUY_GET"));
    return d;
}

TEST_F(PromotionDaoTest, EligibilityMessages)
{
    const OrderChannel instore(1, "INSTORE");
    const Json minQtyTea = {{"id", 2},
                            {"itemId", 11},
                            {"quantity", 3},
                            {"type", "PERCENT"},
                            {"value", 5},
                            {"appliedOnTotal", false},
                            {"maximumDiscount", 0}};
    // It names both item 12 and category 3. The expected message names the category Drinks, so the
    // category decides which lines count.
    const Json minQtyDrinks = {{"id", 2}, {"itemId", 12}, {"categoryId", 3}, {"quantity", 3}, {"value", 5}};
    struct Case {
        const char* name;
        Json promotion;
        Order order;
        QStringList expected;
    };
    // Worked amounts: a minimum of 50000 against a subtotal of 12500 leaves 37500, written 37.500.
    // The discountAmount rule with amount 20000 against 15000 gives 5.000, and 2000 against 1000
    // gives 1.000. Tea lines of 1 and 0.5 against a required 3 give the text 1,5. When several
    // rules fail, the messages come in the order member, minimum, day, channel.
    const Case cases[] = {
        {"eligible", promo({}), cart("1000", 500, instore), {}},
        {"member only, no customer", promo({{"memberOnly", true}}), cart("1000", std::nullopt, instore), {member()}},
        {"member only, not a member", promo({{"memberOnly", true}}), cart("1000", 501, instore), {member()}},
        {"member only, member", promo({{"memberOnly", true}}), cart("1000", 500, instore), {}},
        {"minimum amount", promo({{"minimumAmount", 50000}}), cart("12500", 500, instore), {minimum("37.500")}},
        {"other day", promo({{"days", {1, 7}}}), cart("1000", 500, instore), {today()}},
        {"today", promo({{"days", {6}}}), cart("1000", 500, instore), {}},
        {"other channel", promo({{"channelIds", {2}}}), cart("1000", 500, instore), {channel("INSTORE")}},
        {"no channel", promo({{"channelIds", {2}}}), cart("1000", 500, std::nullopt), {channel("")}},
        {"minimum price rule",
         promo({{"discountAmount", {{"id", 1}, {"amount", 20000}, {"value", 10}}}}),
         cart("15000", 500, instore),
         {minimum("5.000")}},
        {"item quantity short",
         promo({{"type", "DISC_MIN_QTY"}, {"discountQuantity", minQtyTea}}),
         cart("1000", 500, instore, {line(1, 11, "Tea", "1"), line(2, 11, "Tea", "0.5")}),
         {quantity(QStringLiteral("Tea"), "1,5")}},
        {"two lines of the item add up",
         promo({{"type", "DISC_MIN_QTY"}, {"discountQuantity", minQtyTea}}),
         cart("1000", 500, instore, {line(1, 11, "Tea", "1"), line(2, 11, "Tea", "2")}),
         {}},
        {"returns and free items do not count",
         promo({{"type", "DISC_MIN_QTY"}, {"discountQuantity", minQtyTea}}),
         cart("1000", 500, instore, {line(1, 11, "Tea", "2"), freeLine(2, 11, "1"), returnLine(3, 1, 11, "-1")}),
         {quantity(QStringLiteral("Tea"), "2")}},
        {"a category counts the whole category",
         promo({{"type", "DISC_TRX_QTY"}, {"discountTransactionQuantity", minQtyDrinks}}),
         cart("1000", 500, instore, {line(1, 11, "Tea", "1"), line(2, 13, "Lemonade", "1")}),
         {quantity(i18n::tr("with_category") + " Drinks", "1")}},
        {"buy-get source",
         promo({{"type", "BUY_GET"},
                {"buyGet",
                 {{"id", 3},
                  {"sourceQuantity", 2},
                  {"sourceItemId", 12},
                  {"destinationQuantity", 1},
                  {"notMultiple", true}}}}),
         cart("1000", 500, instore),
         {quantity(QStringLiteral("Cake"), "2")}},
        {"everything at once, in order",
         promo({{"memberOnly", true}, {"minimumAmount", 2000}, {"days", {2}}, {"channelIds", {9}}}),
         cart("1000", std::nullopt, instore),
         {member(), minimum("1.000"), today(), channel("INSTORE")}},
        {"a type without its rule adds nothing", promo({{"type", "DISC_MIN_QTY"}}), cart("1000", 500, instore), {}},
    };
    for (const Case& c : cases) {
        // All cases share one assertion, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messagesFor(c.promotion, c.order), c.expected);
    }
}

TEST_F(PromotionDaoTest, OnlyPromotionsWhoseWindowHoldsNowAreListed)
{
    // Promotions 1 and 4 start or end exactly at t and are listed. Promotions 2 and 3 miss t by
    // one millisecond and are not, so both window bounds count as inside. Promotion 5 has no
    // window and is listed.
    const Timestamp t = now();
    // Converts to local time with milliseconds, so the one-millisecond offsets survive into the
    // text.
    const auto iso = [](const Timestamp& ts) { return ts.toLocal().toString(Qt::ISODateWithMs).toStdString(); };
    download({{"details",
               Json::array({promo({{"id", 1}, {"start", iso(t)}}),
                            promo({{"id", 2}, {"end", iso(Timestamp::fromMillis(t.millis() - 1))}}),
                            promo({{"id", 3}, {"start", iso(Timestamp::fromMillis(t.millis() + 1))}}),
                            promo({{"id", 4}, {"end", iso(t)}}), promo({{"id", 5}})})}});
    QList<qint64> ids;
    for (const Promotion& p : PromotionDao::all(cart("1000", 500, std::nullopt)))
        ids << p.id();
    EXPECT_EQ(ids, (QList<qint64>{1, 4, 5}));
}

TEST_F(PromotionDaoTest, AChangedRuleKindReplacesTheOldRule)
{
    // Version 3 stores promotion 8 with the base discountAmount rule. The next page brings version
    // 4, with the kind changed to BUY_GET and discountAmount sent as null.
    download({{"details", Json::array({promo({{"id", 8}, {"version", 3}})})}});
    const Json buyGet = {{"id", 3}, {"sourceQuantity", 2}, {"destinationQuantity", 1}, {"notMultiple", false}};
    download({{"details",
               Json::array({promo({{"id", 8},
                                   {"version", 4},
                                   {"type", "BUY_GET"},
                                   {"memberOnly", true},
                                   {"minimumAmount", 7500},
                                   {"discountAmount", nullptr},
                                   {"buyGet", buyGet}})})}});
    // The stored record must drop the old discountAmount part and hold only the new buyGet, taking
    // over the other changed fields. The promotion version key follows the page's version, 4.
    const Promotion p = *db().find<Promotion>(qint64(8));
    EXPECT_FALSE(p.discountAmount());
    ASSERT_TRUE(p.buyGet());
    EXPECT_EQ(p.buyGet()->sourceQuantity(), dec("2"));
    EXPECT_TRUE(p.memberOnly());
    EXPECT_EQ(p.minimumAmount(), dec("7500"));
    EXPECT_EQ(VersionDao::last(VersionKey::PROMOTION), 4);

    // A deletion entry removes the promotion and still raises the version key, here to 6.
    download({{"deleteds", Json::array({{{"id", 8}, {"version", 6}}})}});
    EXPECT_EQ(db().count<Promotion>(), 0);
    EXPECT_EQ(VersionDao::last(VersionKey::PROMOTION), 6);
}

} // namespace

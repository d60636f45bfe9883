/*
 * Tests promotion rules applied through OrderExtension::calculatePromotion and calculate: buy-get
 * free lines, minimum-quantity discounts on the unit price or the line amount, caps, item and
 * category matching, transaction discounts, and skipped records. It also covers the helpers on
 * promotions, items, lines and customers. SetUp zeroes every outlet ratio, so totals show
 * discounts only, and it adds item 20 to the database as the free item. calculatePromotion takes
 * the promotions by pointer, so a test can read the messages written onto them afterwards.
 */
#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/display_texts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_promotions.h"

using namespace enginetest;

namespace {

class PromotionsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Zero ratios keep service charge and taxes out of every total in these tests.
        session->outlet.serviceChargeRatio = api::Number(qint64(0));
        session->outlet.taxRatio = api::Number(qint64(0));
        session->outlet.ppnRatio = api::Number(qint64(0));
        // The free item of the buy-get rules.
        Realms::get().write([] {
            Realms::get().add(
                Item(20, dec("8000"), 1, false, false, false, false, false,
                     {.categoryId = 200, .name = QStringLiteral("Es Teh"), .categoryName = QStringLiteral("Minuman")}));
        });
    }

    // Buying item 10 triggers the rule, and item 20 (category 200) is given. The two quantity
    // arguments are 2 and 1, and notMultiplied stops the free quantity from scaling with the
    // amount bought.
    static Promotion buyGet(bool notMultiplied, std::optional<qint64> destinationItem = 20)
    {
        return Promotion(
            1, 1, false, Decimal128(),
            {.type = QStringLiteral("BUY_GET"),
             .buyGet = PromotionBuyGet(
                 1, dec("2"), dec("1"), notMultiplied,
                 {.sourceItemId = 10, .destinationItemId = destinationItem, .destinationCategoryId = 200})});
    }
    // Builds a DISC_MIN_QTY rule that matches item 10 by default, or a category. The type is "%"
    // or std::nullopt for a plain amount, onTotal moves the discount from the unit price to the
    // line amount, and a maximum of "0" means no cap.
    static Promotion minQuantity(const char* value, std::optional<QString> type, bool onTotal,
                                 const char* maximum = "0", std::optional<qint64> itemId = 10,
                                 std::optional<qint64> categoryId = std::nullopt)
    {
        return Promotion(2, 1, false, Decimal128(),
                         {.type = QStringLiteral("DISC_MIN_QTY"),
                          .discountQuantity
                          = PromotionDiscountQuantity(2, dec("1"), dec(value), onTotal, dec(maximum),
                                                      {.itemId = itemId, .categoryId = categoryId, .type = type})});
    }
    // A line of price 20000 with one modifier of 2000, quantity 3 (amount 66000).
    static OrderDetail modifiedLine()
    {
        OrderDetail l = line("20000", "PB1", 10, 100, "3");
        l.modifiers().append(
            OrderDetailModifier(1, QStringLiteral("Keju"), 5, QStringLiteral("Topping"), dec("2000"), dec("1")));
        // The amount is set by hand: (20000 + 2000) × 3 = 66000.
        l.setAmount(dec("66000"));
        return l;
    }
};

} // namespace

TEST_F(PromotionsTest, BuyGetAddsAFreeLineOfTheMultipleNotCutToWholeUnits)
{
    struct Case {
        bool notMultiplied;
        const char* quantity;
    };
    // With 5 bought and a rule of 2 and 1, the multiplied case gives 5 / 2 × 1 = 2.5 free units,
    // not cut to 2. The notMultiplied case gives 1.
    for (const Case c : {Case{false, "2.5"}, Case{true, "1"}}) {
        SCOPED_TRACE(c.notMultiplied);
        Order o = order();
        o.details().append(line("10000", "PB1", 10, 100, "5"));
        QList<Promotion> promotions{buyGet(c.notMultiplied)};
        OrderExtension::calculatePromotion(o, &promotions, {PromotionType::BUY_GET});
        ASSERT_EQ(o.details().size(), 2);
        const OrderDetail& free = o.details()[1];
        EXPECT_EQ(free.quantity().toString(), c.quantity);
        EXPECT_EQ(free.price().toString(), "0");
        EXPECT_EQ(free.amount().toString(), "0");
        EXPECT_EQ(free.normalPrice().toString(), "0");
        EXPECT_EQ(free.item()->name(), "Es Teh");
        // The free line is expected to carry PB1, the same tax type as the source line.
        EXPECT_EQ(free.taxType(), "PB1");
        ASSERT_EQ(free.promotions().size(), 1);
        EXPECT_EQ(free.promotions()[0].type(), "BUY_GET");
        // A buy-get line records its promotion with no discountAmount, because the gift is the
        // zero-priced line itself.
        EXPECT_FALSE(free.promotions()[0].discountAmount().has_value());
        EXPECT_EQ(free.promotions()[0].name(), PromotionExtension::spell(promotions[0]));
    }
}

TEST_F(PromotionsTest, BuyGetAgainAddsAnotherLineAndWithoutAFreeItemNothing)
{
    Order o = order();
    o.details().append(line("10000", "PB1", 10, 100, "5"));
    OrderExtension::PricingInputs in;
    in.promotions = {buyGet(false)};
    OrderExtension::calculate(o, in);
    OrderExtension::calculate(o, in);
    // Each call that passes the promotion adds another free line: 1 sold line plus 2 free lines
    // makes 3.
    EXPECT_EQ(o.details().size(), 3);

    Order categoryOnly = order();
    categoryOnly.details().append(line("10000", "PB1", 10, 100, "5"));
    // The first rule has no destination item and the second names an item that is not in the
    // database.
    QList<Promotion> promotions{buyGet(false, std::nullopt), buyGet(false, 999)}; // no item / unknown item
    OrderExtension::calculatePromotion(categoryOnly, &promotions, {PromotionType::BUY_GET});
    EXPECT_EQ(categoryOnly.details().size(), 1);
    // A rule with no destination item adds nothing and writes no message.
    EXPECT_TRUE(promotions[0].messages.isEmpty());
}

TEST_F(PromotionsTest, MinimumQuantityDiscountsTheUnitPriceOrTheLineAmount)
{
    {
        SCOPED_TRACE("10 % on the unit price");
        Order o = order();
        o.details().append(modifiedLine());
        QList<Promotion> promotions{minQuantity("10", QStringLiteral("%"), false)};
        OrderExtension::calculatePromotion(o, &promotions, {PromotionType::DISC_MIN_QTY});
        const OrderDetail& l = o.details()[0];
        EXPECT_EQ(l.discount().toString(), "2000");
        EXPECT_EQ(l.price().toString(), "18000");
        // 10 % comes off the 20000 unit price only, not the 2000 modifier, so the discount is
        // 2000. The amount becomes (18000 + 2000) × 3 = 60000.
        EXPECT_EQ(l.amount().toString(), "60000");
        EXPECT_EQ(OrderDetailExtension::priceDiscount(l).toString(), "2000");
        EXPECT_EQ(OrderDetailExtension::totalDiscount(l).toString(), "0");
        ASSERT_EQ(l.promotions().size(), 1);
        EXPECT_EQ(l.promotions()[0].discountType(), QStringLiteral("%"));
        EXPECT_EQ(l.promotions()[0].discountAppliedOnTotal(), false);
    }
    {
        SCOPED_TRACE("5000 on the line amount");
        Order o = order();
        o.details().append(modifiedLine());
        QList<Promotion> promotions{minQuantity("5000", std::nullopt, true)};
        OrderExtension::calculatePromotion(o, &promotions, {PromotionType::DISC_MIN_QTY});
        const OrderDetail& l = o.details()[0];
        // 5000 comes off the line amount, 66000 → 61000. The unit price stays put, and the
        // per-unit discount is 5000 / 3 = 1666.67 → 1667.
        EXPECT_EQ(l.discount().toString(), "1667");
        EXPECT_EQ(l.amount().toString(), "61000");
        EXPECT_EQ(l.price().toString(), "20000");
        EXPECT_EQ(OrderDetailExtension::totalDiscount(l).toString(), "5000");
        EXPECT_EQ(OrderDetailExtension::priceDiscount(l).toString(), "0");
    }
}

TEST_F(PromotionsTest, APositiveMaximumCapsTheDiscountAndZeroMeansNoCap)
{
    struct Case {
        const char* maximum;
        const char* discount;
    };
    // The uncapped discount is 10 % of 20000 = 2000. A maximum of 1000 cuts it to 1000, and 0
    // leaves it at 2000.
    for (const Case c : {Case{"1000", "1000"}, Case{"0", "2000"}}) {
        SCOPED_TRACE(c.maximum);
        Order o = order();
        o.details().append(modifiedLine());
        QList<Promotion> promotions{minQuantity("10", QStringLiteral("%"), false, c.maximum)};
        OrderExtension::calculatePromotion(o, &promotions, {PromotionType::DISC_MIN_QTY});
        EXPECT_EQ(o.details()[0].discount().toString(), c.discount);
    }
}

TEST_F(PromotionsTest, ARuleNamingCategoryAndItemMatchesBoth)
{
    Order o = order();
    o.details().append(line("10000", "PB1", 10, 100)); // the item
    o.details().append(line("30000", "PB1", 11, 300)); // the category
    o.details().append(line("50000", "PB1", 12, 400)); // neither
    // The rule names item 10 and category 300, so a line qualifies if it matches either one.
    QList<Promotion> promotions{minQuantity("10", QStringLiteral("%"), false, "0", 10, 300)};
    OrderExtension::calculatePromotion(o, &promotions, {PromotionType::DISC_MIN_QTY});
    EXPECT_EQ(o.details()[0].promotions()[0].discountAmount()->toString(), "1000");
    EXPECT_EQ(o.details()[1].promotions()[0].discountAmount()->toString(), "3000");
    // Lines of item 10 and category 300 each get 10 %. Item 12 in category 400 matches neither and
    // gets no promotion.
    EXPECT_TRUE(o.details()[2].promotions().isEmpty());
}

TEST_F(PromotionsTest, TransactionPromotionAddsToTheDiscountAndEveryRunSubtractsItAgain)
{
    Order o = order();
    o.details().append(line("100000"));
    OrderExtension::PricingInputs in;
    in.promotions = {Promotion(4, 1, false, Decimal128(),
                               {.type = QStringLiteral("DISC_MIN_PRICE"),
                                .discountAmount = PromotionDiscountAmount(4, dec("50000"), dec("10"), dec("5000"),
                                                                          {.type = QStringLiteral("%")})})};
    OrderExtension::calculate(o, in);
    // The transaction promotion's 5000 goes into the order discount and becomes one order
    // promotion, leaving 100000 − 5000 = 95000.
    EXPECT_EQ(o.discount().toString(), "5000");
    ASSERT_EQ(o.promotions().size(), 1);
    EXPECT_EQ(o.promotions()[0].discountAmount().toString(), "5000");
    EXPECT_EQ(o.promotions()[0].discountType(), "%");
    EXPECT_EQ(o.total().toString(), "95000");

    Order held = order();
    held.details().append(line("10000"));
    held.setDiscount(dec("3000"));
    OrderExtension::calculate(held);
    // A discount already stored on the order is subtracted from the sub-total on each run, not on
    // top of the last result, so pricing twice still gives 10000 − 3000 = 7000.
    EXPECT_EQ(held.total().toString(), "7000");
    OrderExtension::calculate(held);
    EXPECT_EQ(held.total().toString(), "7000");
}

TEST_F(PromotionsTest, APromotionWithoutItsRuleRecordIsSkippedWithAMessage)
{
    Order o = order();
    o.details().append(line("10000"));
    OrderExtension::PricingInputs in;
    in.promotions = {Promotion(5, 1, false, Decimal128(), {.type = QStringLiteral("DISC_TRX_QTY")}),
                     Promotion(6, 1, false, Decimal128(), {.type = QStringLiteral("SOMETHING_ELSE")})};
    EXPECT_TRUE(OrderExtension::calculate(o, in));
    // A known type whose rule record is missing writes the promotion_cannot_be_applied key onto
    // the promotion, and pricing still succeeds.
    EXPECT_EQ(in.promotions[0].messages, QStringList{QStringLiteral("promotion_cannot_be_applied")});
    EXPECT_TRUE(in.promotions[1].messages.isEmpty()); // unknown types are passed over silently
    EXPECT_EQ(o.total().toString(), "10000");
    EXPECT_TRUE(o.promotions().isEmpty());
}

TEST_F(PromotionsTest, LineAndRecordHelpers)
{
    Promotion saturday(7, 1, false, Decimal128(), {.days = {7}});
    // A days list of {7} makes only the Saturday check pass.
    EXPECT_TRUE(PromotionExtension::saturdayValid(saturday));
    EXPECT_FALSE(PromotionExtension::fridayValid(saturday));
    Promotion everyDay(8, 1, false, Decimal128());
    // With no days given, every weekday check passes.
    EXPECT_TRUE(PromotionExtension::sundayValid(everyDay) && PromotionExtension::wednesdayValid(everyDay));

    Item item(30, dec("15000"), 1, false, false, false, false, false,
              {.channels = {ItemChannel(dec("17000"), {.channelId = 2})}});
    EXPECT_EQ(ItemExtension::itemPrice(item, 2).toString(), "17000");
    // A channel with its own price uses that price. Any other channel falls back to the item's
    // price.
    EXPECT_EQ(ItemExtension::itemPrice(item, 3).toString(), "15000");

    OrderDetail returned = line("10000", "PB1", 10, 100, "-1");
    OrderDetail free = line("0");
    free.promotions().append(OrderDetailPromotion(1, QStringLiteral("x"), QStringLiteral("BUY_GET")));
    EXPECT_FALSE(OrderDetailExtension::notReturnOrFreeItem(returned));
    EXPECT_FALSE(OrderDetailExtension::notReturnOrFreeItem(free));
    // Negative quantities (returns) and lines carrying a BUY_GET promotion are excluded, and an
    // ordinary line is not.
    EXPECT_TRUE(OrderDetailExtension::notReturnOrFreeItem(line("10000")));
}

TEST_F(PromotionsTest, TheCustomerCopyFindsItsPriceGroupByTemporaryIdFirst)
{
    Realms::get().write([] {
        Realms::get().add(
            Customer(objectdb::ObjectId::generate(), 1, false, {.temporaryId = 11, .serverId = 1, .priceGroupId = 3}));
        Realms::get().add(
            Customer(objectdb::ObjectId::generate(), 1, false, {.temporaryId = 12, .serverId = 2, .priceGroupId = 4}));
    });
    // The temporary id is tried first: 12 picks price group 4 even though server id 1 belongs to
    // the other customer.
    EXPECT_EQ(
        OrderCustomerExtension::priceGroupId(OrderCustomer(QStringLiteral("A"), {.temporaryId = 12, .serverId = 1})),
        4);
    EXPECT_EQ(OrderCustomerExtension::priceGroupId(OrderCustomer(QStringLiteral("A"), {.serverId = 1})), 3);
    // When neither id matches a stored customer, no price group is returned.
    EXPECT_EQ(OrderCustomerExtension::priceGroupId(OrderCustomer(QStringLiteral("A"), {.serverId = 9})), std::nullopt);
}

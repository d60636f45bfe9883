/*
 * Checks the texts built from orders and catalogue data: a line's price and amount labels, the
 * structured line view, channel badges, and the spelled-out rules of promotions, price rules,
 * payment types and delivery statuses. The fixture's translator has no tables, so every expected
 * text is a bare key. Numbers appear grouped with dots, so 15000 shows as 15.000. The tests build
 * their values in memory. The item stored in SetUp supplies the item and category names that
 * promotion and price-rule texts look up by id.
 */
#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/display_texts.h"
#include "quorvel/order/order_line_display.h"

using namespace enginetest;

namespace {

// Adds one catalogue item to the base fixture: id 10 in category 100, with its own item and
// category names. The names that promotion and price-rule texts print for id 10 and category 100
// come from this item.
class DisplayTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Realms::get().write([] {
            Realms::get().add(
                Item(10, dec("5000"), 1, false, false, false, false, false,
                     {.categoryId = 100, .name = QStringLiteral("Es Teh"), .categoryName = QStringLiteral("Minuman")}));
        });
    }
    // Builds a line promotion that carries only a discount amount and whether the discount applies
    // to the line total. The tests use it to see where the discount shows up.
    static OrderDetailPromotion discounted(const char* amount, bool onTotal)
    {
        return OrderDetailPromotion(1, QStringLiteral("promo"), QStringLiteral("DISC_MIN_QTY"),
                                    {.discountAmount = dec(amount), .discountAppliedOnTotal = onTotal});
    }
};

} // namespace

TEST_F(DisplayTest, AmountAndPriceLabels)
{
    OrderDetail l = line("15000");
    EXPECT_EQ(OrderDetailExtension::priceLabel(l), "@15.000");
    // A promotion not applied on the total adds its discount to the price label as " (disc.
    // 1.500)".
    l.promotions().append(discounted("1500", false));
    EXPECT_EQ(OrderDetailExtension::priceLabel(l), "@15.000 (disc. 1.500)");
    // A modifier's price follows as "(+2.000)" with no space, and it remains after the promotion
    // is cleared.
    l.modifiers().append(
        OrderDetailModifier(1, QStringLiteral("Keju"), 5, QStringLiteral("Topping"), dec("2000"), dec("1")));
    EXPECT_EQ(OrderDetailExtension::priceLabel(l), "@15.000 (disc. 1.500)(+2.000)");
    l.promotions().clear();
    EXPECT_EQ(OrderDetailExtension::priceLabel(l), "@15.000(+2.000)");

    // amountLabel prints a zero amount as "free" and a negative amount in parentheses without its
    // sign.
    EXPECT_EQ(OrderDetailExtension::amountLabel(line("12500")), "12.500");
    EXPECT_EQ(OrderDetailExtension::amountLabel(line("0")), "free");
    EXPECT_EQ(OrderDetailExtension::amountLabel(line("-5000")), "(5.000)");
}

TEST_F(DisplayTest, LineViewLeavesOutAbsentPartsAndGroupsModifiersByFirstAppearance)
{
    // With quantity -1, the title shows the quantity as written, "-1 x Item 10". line() sets the
    // amount to 5000 × -1 = -5000, which shows as "(5.000)".
    OrderDetail l = line("5000", "PB1", 10, 100, "-1");
    // A null note leaves the view with no note at all, not an empty one.
    l.setNote(QString());
    EXPECT_EQ(OrderDetailExtension::lineView(l).title, "-1 x Item 10");
    EXPECT_EQ(OrderDetailExtension::lineView(l).amountLabel, "(5.000)");
    EXPECT_FALSE(OrderDetailExtension::lineView(l).note.has_value());

    OrderDetail free = line("0");
    // With the price reset to a default-constructed Decimal128, the view has no price label.
    free.setPrice(Decimal128());
    free.promotions().append(OrderDetailPromotion(1, QStringLiteral("promo"), QStringLiteral("BUY_GET")));
    const auto freeView = OrderDetailExtension::lineView(free);
    EXPECT_FALSE(freeView.priceLabel.has_value());
    EXPECT_EQ(freeView.amountLabel, "free");
    EXPECT_FALSE(freeView.savingMark.has_value()); // promotions, but no saving
    EXPECT_EQ(freeView.promotions, QStringList{"promo"});

    // Modifiers group by their group id (5 or 6 here) in order of first appearance, and each group
    // takes the name of its first modifier. So Coklat joins "Topping" even though it carries the
    // group name "Renamed".
    OrderDetail m = line("20000");
    m.modifiers().append(
        OrderDetailModifier(1, QStringLiteral("Keju"), 5, QStringLiteral("Topping"), dec("0"), dec("1")));
    m.modifiers().append(
        OrderDetailModifier(2, QStringLiteral("Pedas"), 6, QStringLiteral("Level"), dec("0"), dec("1")));
    m.modifiers().append(
        OrderDetailModifier(3, QStringLiteral("Coklat"), 5, QStringLiteral("Renamed"), dec("0"), dec("1")));
    // A promotion applied on the total shows as the saving mark "**saving 3.000" rather than in
    // the price label.
    m.promotions().append(discounted("3000", true));
    m.setExcludeTax(true);
    // Serial numbers are joined with ", ", and the single staff entry shows by name.
    m.serialNumbers() = {QStringLiteral("A"), QStringLiteral("B")};
    m.staffs().append(OrderDetailStaff(QStringLiteral("s"), QStringLiteral("Budi")));
    const auto v = OrderDetailExtension::lineView(m);
    ASSERT_EQ(v.modifierGroups.size(), 2);
    EXPECT_EQ(v.modifierGroups[0].name, "Topping");
    EXPECT_EQ(v.modifierGroups[0].modifiers, (QStringList{"Keju", "Coklat"}));
    EXPECT_EQ(v.modifierGroups[1].name, "Level");
    EXPECT_EQ(v.savingMark, QStringLiteral("**saving 3.000"));
    EXPECT_EQ(v.excludeTaxMark, QStringLiteral("**exclude_tax"));
    EXPECT_EQ(v.serialNumbers, QStringLiteral("A, B"));
    EXPECT_EQ(v.staff, QStringLiteral("Budi"));
}

TEST_F(DisplayTest, ChannelBadges)
{
    // The fixture's order, with no channel set here, gets the INSTORE text badge in blue.
    Order o = order();
    EXPECT_EQ(OrderExtension::channelBadge(o).text, "INSTORE");
    EXPECT_EQ(OrderExtension::channelBadge(o).swatch, OrderExtension::ChannelBadge::Swatch::Blue);
    // A channel with id 3 named "Instore" gets the purple swatch instead of the blue one; only the
    // swatch is checked.
    o.setChannel(OrderChannel(3, QStringLiteral("Instore")));
    EXPECT_EQ(OrderExtension::channelBadge(o).swatch, OrderExtension::ChannelBadge::Swatch::Purple);
    // This id-4 channel switches the badge to a picture with a fixed asset path.
    o.setChannel(OrderChannel(4, QStringLiteral("GRABFOOD")));
    EXPECT_EQ(OrderExtension::channelBadge(o).kind, OrderExtension::ChannelBadge::Kind::Picture);
    EXPECT_EQ(OrderExtension::channelBadge(o).picture, "assets/image/grabfood_50px.png");
}

TEST_F(DisplayTest, PromotionTexts)
{
    // A per-item percentage discount with a cap. The text lists, in this order: the quantity, the
    // stored item name, the percentage, the cap, the applied-on-total key and the promotion's
    // minimum amount.
    Promotion minQty(1, 1, false, dec("50000"),
                     {.type = QStringLiteral("DISC_MIN_QTY"),
                      .discountQuantity = PromotionDiscountQuantity(1, dec("2"), dec("10"), true, dec("5000"),
                                                                    {.itemId = 10, .type = QStringLiteral("%")})});
    EXPECT_EQ(PromotionExtension::spell(minQty),
              "buy 2 Es Teh discount 10% (max 5.000) (applied_on_total_amount) with_minimum_amount 50.000");

    Promotion amountRule(2, 1, false, Decimal128(),
                         {.type = QStringLiteral("DISC_MIN_PRICE"),
                          .discountAmount = PromotionDiscountAmount(2, dec("100000"), dec("5000"), dec("1000"))});
    EXPECT_EQ(PromotionExtension::spell(amountRule), "discount 5.000 minimum_transaction_nominal 100.000");

    // Category 999 is not in the store, so its name is empty and leaves the double space in "buy 2
    // discount 10%". With the flag false and a zero cap, neither the cap nor the applied-on-total
    // part is written.
    Promotion goneCategory(
        3, 1, false, Decimal128(),
        {.type = QStringLiteral("DISC_MIN_QTY"),
         .discountQuantity = PromotionDiscountQuantity(3, dec("2"), dec("10"), false, dec("0"),
                                                       {.categoryId = 999, .type = QStringLiteral("%")})});
    EXPECT_EQ(PromotionExtension::spell(goneCategory), "buy 2  discount 10%");

    // An unknown type spells no rule but still adds the minimum amount, keeping its leading space.
    // A known type with no rule and no minimum gives an empty text.
    Promotion other(4, 1, false, dec("50000"), {.type = QStringLiteral("SOMETHING")});
    EXPECT_EQ(PromotionExtension::spell(other), " with_minimum_amount 50.000");
    Promotion noRule(5, 1, false, Decimal128(), {.type = QStringLiteral("BUY_GET")});
    EXPECT_EQ(PromotionExtension::spell(noRule), "");

    // Days run 1 to 7 with 2 as monday, so {2, 4, 6} reads "monday, wednesday, friday". All seven
    // days read "everyday". A 0 has no name and leaves an empty item before the comma.
    Promotion days(6, 1, false, Decimal128(), {.days = {2, 4, 6}});
    EXPECT_EQ(PromotionExtension::spellDay(days), "monday, wednesday, friday");
    days.days() = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(PromotionExtension::spellDay(days), "everyday");
    days.days() = {0, 2};
    EXPECT_EQ(PromotionExtension::spellDay(days), ", monday");

    // Channel names come from the session outlet's channel list, and ids missing from it are
    // skipped. So {9} alone gives an empty text, while an empty id list reads "all_channel".
    api::ChannelItem dineIn;
    dineIn.id = 3;
    dineIn.name = QStringLiteral("Dine In");
    session->outlet.channels = {dineIn};
    Promotion channels(7, 1, false, Decimal128(), {.channelIds = {3, 9}});
    EXPECT_EQ(PromotionExtension::spellChannel(channels), "Dine In");
    channels.channelIds() = {9};
    EXPECT_EQ(PromotionExtension::spellChannel(channels), "");
    channels.channelIds().clear();
    EXPECT_EQ(PromotionExtension::spellChannel(channels), "all_channel");
}

TEST_F(DisplayTest, PriceRulePaymentTypeAndDeliveryTexts)
{
    // A CATEGORY reference appends the stored category's name, while an ITEM reference appends
    // nothing.
    EXPECT_EQ(PriceExtension::spell(
                  Price(1, dec("3"), dec("9000"), {.referenceType = QStringLiteral("CATEGORY"), .referenceId = 100})),
              "get_a_price_of 9.000 for_a_minimum_purchase_of 3 item with_category Minuman");
    EXPECT_EQ(PriceExtension::spell(
                  Price(1, dec("3"), dec("9000"), {.referenceType = QStringLiteral("ITEM"), .referenceId = 10})),
              "get_a_price_of 9.000 for_a_minimum_purchase_of 3 item");

    // A negative value reads as an additional charge of its magnitude, and a "%" discount type
    // adds the percent sign. A positive value without a type reads as a grouped discount, and zero
    // gives no text.
    EXPECT_EQ(
        PaymentTypeExtension::spell(PaymentType(1, dec("-10"), false, false, 1, {.discountType = QStringLiteral("%")})),
        "additional_charge 10%");
    EXPECT_EQ(PaymentTypeExtension::spell(PaymentType(1, dec("5000"), false, false, 1)), "discount 5.000");
    EXPECT_EQ(PaymentTypeExtension::spell(PaymentType(1, dec("0"), false, false, 1)), "");

    // The upper-case status and type map to their texts. The same status in lower case gives
    // "order_is_created" instead.
    OrderGrabFood grab({.status = QStringLiteral("DELIVERED"), .type = QStringLiteral("DeliveredByGrab")});
    EXPECT_EQ(OrderGrabFoodExtension::spellStatus(grab), "driver_has_delivered_items");
    EXPECT_EQ(OrderGrabFoodExtension::spellType(grab), "delivered_by_grab");
    grab.setStatus(QStringLiteral("delivered"));
    EXPECT_EQ(OrderGrabFoodExtension::spellStatus(grab), "order_is_created");
    // A "FAILED" status on the other delivery record reads as "status_is_undetermined".
    EXPECT_EQ(OrderGoFoodExtension::spellStatus(OrderGoFood({.status = QStringLiteral("FAILED")})),
              "status_is_undetermined");
}

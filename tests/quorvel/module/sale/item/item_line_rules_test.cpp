// The order-line editor's rules without widgets: the price a line takes, its amount, the bounds
// of modifier groups and when a line may go into the cart.

#include "quorvel/module/sale/item/item_line_rules.h"
#include "quorvel/module/sale/item/item_route.h"
#include "quorvel/order/orders.h"

#include "platform/i18n/translator.h"

#include <gtest/gtest.h>

using objectdb::Decimal128;

namespace {

Price rule(qint64 id, const char* type, qint64 reference, double minimum, double price)
{
    return Price(id, Decimal128::fromDouble(minimum), Decimal128::fromDouble(price),
                 {.referenceType = QString::fromLatin1(type), .referenceId = reference});
}

ItemModifierGroup group(qint64 id, qint64 min, qint64 max, QList<double> prices)
{
    ItemModifierGroup g(id, min, max, {.name = QStringLiteral("G%1").arg(id)});
    for (int i = 0; i < prices.size(); ++i)
        g.modifiers().append(
            ItemModifier(id * 10 + i, Decimal128::fromDouble(prices[i]), {.name = QStringLiteral("M%1").arg(i)}));
    return g;
}

Item itemWith(QList<ItemModifierGroup> groups = {})
{
    Item item(7, Decimal128(10000), 1, false, false, false, false, false);
    item.modifierGroups() = groups;
    return item;
}

} // namespace

// Rules as the price list hands them over: category rules first, each kind largest minimum first.
TEST(ItemLineRules, UnitPriceFollowsTheFirstRuleMetThenTheCustomPriceThenTheChannelPrice)
{
    const QList<Price> itemRules{rule(1, "ITEM", 7, 10, 8000), rule(2, "ITEM", 7, 5, 9000)};
    const QList<Price> bothKinds{rule(3, "CATEGORY", 2, 3, 7000), rule(2, "ITEM", 7, 5, 9000)};
    struct Case {
        const char* name;
        QList<Price> rules;
        double quantity;
        bool custom;
        bool percent;
        const char* typed;
        double expected;
        std::optional<qint64> ruleId;
    };
    const QList<Case> cases{
        {"largest minimum met wins", itemRules, 7, false, false, "", 9000, 2},
        {"ten reaches the larger rule", itemRules, 10, false, false, "", 8000, 1},
        {"no minimum met: channel price", itemRules, 4, false, false, "", 12000, std::nullopt},
        {"no minimum met: custom price", itemRules, 4, true, false, "11.500", 11500, std::nullopt},
        {"a rule beats the custom price", itemRules, 5, true, false, "11.500", 9000, 2},
        {"category rule before item rule", bothKinds, 6, false, false, "", 7000, 3},
        {"percentage of the channel price", {}, 1, true, true, "80", 9600, std::nullopt},
        {"custom price left empty is zero", {}, 1, true, false, "", 0, std::nullopt},
        {"typed price ignored while off", {}, 1, false, false, "5.000", 12000, std::nullopt},
        {"decimal comma", {}, 1, true, false, "1.250,5", 1250.5, std::nullopt},
    };
    for (const Case& c : cases) {
        ItemLineRules::PriceInput input{12000, c.quantity, c.custom, c.percent, QString::fromUtf8(c.typed)};
        EXPECT_DOUBLE_EQ(ItemLineRules::unitPrice(c.rules, input), c.expected) << c.name;
        const auto matched = ItemLineRules::specialPrice(c.rules, c.quantity);
        EXPECT_EQ(matched ? std::optional<qint64>(matched->id()) : std::nullopt, c.ruleId) << c.name;
    }
}

TEST(ItemLineRules, PercentageOfAChannelPriceOfTenThousand)
{
    ItemLineRules::PriceInput input{10000, 1, true, true, QStringLiteral("80")};
    EXPECT_DOUBLE_EQ(ItemLineRules::unitPrice({}, input), 8000);
}

TEST(ItemLineRules, LineAmountCountsEverySelectedModifierOncePerUnit)
{
    Item item = itemWith({group(1, 0, 0, {2000, 0, 750}), group(2, 0, 1, {1500})});
    item.modifierGroups()[0].modifiers()[0].selected = true;
    item.modifierGroups()[0].modifiers()[1].selected = true;
    EXPECT_DOUBLE_EQ(ItemLineRules::lineAmount(10000, item, 3), 36000);
    item.modifierGroups()[1].modifiers()[0].selected = true;
    EXPECT_DOUBLE_EQ(ItemLineRules::lineAmount(10000, item, 3), 40500);
    EXPECT_DOUBLE_EQ(ItemLineRules::lineAmount(10000, item, 0), 0);
}

TEST(ItemLineRules, GroupBoundsAndTheirRuleTexts)
{
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    struct Case {
        qint64 min;
        qint64 max;
        int chosen;
        bool valid;
        const char* text;
    };
    const QList<Case> cases{
        {0, 0, 0, true, "Free to choose"},     {0, 0, 4, true, "Free to choose"},
        {0, 1, 0, true, "Select up to 1"},     {0, 1, 1, true, "Select up to 1"},
        {1, 1, 0, false, "Select at least 1"}, {1, 1, 1, true, "Select at least 1"},
        {1, 0, 3, true, "Select at least 1"},  {2, 3, 1, false, "Select 2 to 3"},
        {2, 3, 2, true, "Select 2 to 3"},      {2, 3, 3, true, "Select 2 to 3"},
        {2, 3, 4, false, "Select 2 to 3"},     {-1, 2, 3, false, "Select up to 2"},
    };
    for (const Case& c : cases) {
        ItemModifierGroup g = group(1, c.min, c.max, {0, 0, 0, 0});
        for (int i = 0; i < c.chosen; ++i)
            g.modifiers()[i].selected = true;
        const QString label = QStringLiteral("min %1 max %2 chosen %3").arg(c.min).arg(c.max).arg(c.chosen);
        EXPECT_EQ(ItemLineRules::groupValid(g), c.valid) << label.toStdString();
        EXPECT_EQ(ItemLineRules::ruleText(g), QString::fromUtf8(c.text)) << label.toStdString();
        EXPECT_EQ(ItemLineRules::modifierValid(itemWith({g})), c.valid) << label.toStdString();
    }
    EXPECT_TRUE(ItemLineRules::modifierValid(itemWith()));
}

TEST(ItemLineRules, ToggleKeepsAMandatorySingleChoiceAndClearsAnOptionalOne)
{
    const auto chosen = [](const ItemModifierGroup& g) {
        QList<bool> flags;
        for (const ItemModifier& m : g.modifiers())
            flags << m.selected;
        return flags;
    };
    ItemModifierGroup mandatory = group(1, 1, 1, {0, 0});
    ItemLineRules::toggleModifier(mandatory, 10);
    EXPECT_EQ(chosen(mandatory), (QList<bool>{true, false}));
    ItemLineRules::toggleModifier(mandatory, 11);
    EXPECT_EQ(chosen(mandatory), (QList<bool>{false, true}));
    ItemLineRules::toggleModifier(mandatory, 11); // the chosen one stays chosen
    EXPECT_EQ(chosen(mandatory), (QList<bool>{false, true}));

    ItemModifierGroup optional = group(2, 0, 1, {0, 0});
    ItemLineRules::toggleModifier(optional, 20);
    ItemLineRules::toggleModifier(optional, 20);
    EXPECT_EQ(chosen(optional), (QList<bool>{false, false}));

    // Several allowed: flips without enforcing the maximum; the group then fails.
    ItemModifierGroup several = group(3, 2, 3, {0, 0, 0, 0});
    for (qint64 id : {30, 31, 32, 33})
        ItemLineRules::toggleModifier(several, id);
    EXPECT_EQ(chosen(several), (QList<bool>{true, true, true, true}));
    EXPECT_FALSE(ItemLineRules::groupValid(several));
    ItemLineRules::toggleModifier(several, 33);
    EXPECT_TRUE(ItemLineRules::groupValid(several));
}

TEST(ItemLineRules, ModifierPriceTextIsFreeBelowOneWholeUnit)
{
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    for (double price : {0.0, 0.5, 0.99})
        EXPECT_EQ(ItemLineRules::modifierPriceText(ItemModifier(1, Decimal128::fromDouble(price))),
                  QStringLiteral("Free"))
            << price;
    EXPECT_NE(ItemLineRules::modifierPriceText(ItemModifier(1, Decimal128(1500))), QStringLiteral("Free"));
    EXPECT_TRUE(ItemLineRules::modifierPriceText(ItemModifier(1, Decimal128(1500))).contains(QStringLiteral("1.500")));
}

TEST(ItemLineRules, ALineIsValidOnlyWithinQuantityStockSerialNumbersAndModifiers)
{
    Item plain = itemWith();
    Item stocked = itemWith();
    stocked.setForbidMinusStock(true);
    Item serialised = itemWith();
    serialised.setSerialized(true);
    Item needsChoice = itemWith({group(1, 1, 1, {0, 0})});
    struct Case {
        const char* name;
        const Item* item;
        double quantity;
        double stock;
        qsizetype serials;
        bool valid;
    };
    const QList<Case> cases{
        {"one unit", &plain, 1, 0, 0, true},
        {"zero quantity", &plain, 0, 0, 0, false},
        {"negative quantity", &plain, -1, 0, 0, false},
        {"stock 2, quantity 2", &stocked, 2, 2, 0, true},
        {"stock 2, quantity 3", &stocked, 3, 2, 0, false},
        {"no stock answer", &stocked, 1, 0, 0, false},
        {"stock ignored without the flag", &plain, 5, 0, 0, true},
        {"two numbers for two", &serialised, 2, 0, 2, true},
        {"one number short", &serialised, 2, 0, 1, false},
        {"one number too many", &serialised, 2, 0, 3, false},
        {"a fraction never matches", &serialised, 1.5, 0, 1, false},
        {"choice missing", &needsChoice, 1, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemLineRules::itemValid(*c.item, c.quantity, c.stock, c.serials), c.valid) << c.name;
}

// The editor is opened by several screens; each may name the line to edit in its own way.
TEST(ItemRoute, TheLineToEditIsFoundInTheOpenOrderHoweverItIsNamed)
{
    const Decimal128 z;
    Order cart(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
    const auto line = [](const char* quantity) {
        return OrderDetail(false, Decimal128::fromDouble(QByteArray(quantity).toDouble()), Decimal128(1000),
                           Decimal128(), Decimal128(1000), Decimal128(1000), false, QStringLiteral("PB1"));
    };
    cart.details() = {line("1"), line("2"), line("3")};
    Orders::getInstance().setCurrentOrder(cart);
    const Order* held = Orders::getInstance().currentOrder();
    ASSERT_TRUE(held);

    const auto lineOf = [](std::any value) {
        router::Extra extra;
        extra.set(QStringLiteral("orderDetail"), std::move(value));
        return ItemRoute::lineOf(extra);
    };
    EXPECT_EQ(lineOf(qsizetype(1)), 1);
    EXPECT_EQ(lineOf(int(2)), 2);
    EXPECT_EQ(lineOf(const_cast<OrderDetail*>(&held->details()[2])), 2);
    EXPECT_EQ(lineOf(held->details()[1]), 1);
    EXPECT_EQ(lineOf(std::make_shared<OrderDetail>(held->details()[0])), 0);
    // Not a line of the open order: a new line.
    EXPECT_EQ(lineOf(qsizetype(3)), std::nullopt);
    EXPECT_EQ(lineOf(int(-1)), std::nullopt);
    EXPECT_EQ(lineOf(line("9")), std::nullopt);
    EXPECT_EQ(ItemRoute::lineOf(router::Extra{}), std::nullopt);

    // The extra a caller makes carries item, channel and line through.
    api::ChannelItem channel;
    channel.id = 3;
    const router::Extra extra = ItemRoute::extraOf(itemWith(), channel, 1);
    ASSERT_TRUE(ItemRoute::itemOf(extra));
    EXPECT_EQ(ItemRoute::itemOf(extra)->id(), 7);
    EXPECT_EQ(ItemRoute::channelOf(extra).id, 3);
    EXPECT_EQ(ItemRoute::lineOf(extra), 1);
    Orders::getInstance().setCurrentOrder(std::nullopt);
}

/*
 * Implements the order-line editor's arithmetic and validation as static functions over item,
 * price and modifier records. unitPrice picks the price source and relies on specialPrice.
 * lineAmount then adds the selected modifiers and multiplies by the quantity. itemValid ends with
 * modifierValid, which checks each group through groupValid and selectedCount. toggleModifier is
 * the only function that changes a record, and it edits the selection flags in place.
 */
#include "quorvel/module/sale/item/item_line_rules.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"

#include "platform/i18n/translator.h"

#include <cmath>

using D = Decimal128Extension;
using objectdb::Decimal128;

// Returns the first rule whose minimum the quantity reaches, so the list's order decides. With
// minimums 10 then 5 and quantity 7, the 10 is skipped and the 5 is returned. An empty list, or no
// rule reached, gives nullopt.
std::optional<Price> ItemLineRules::specialPrice(const QList<Price>& rules, double quantity)
{
    for (const Price& rule : rules)
        if (D::numValue(rule.minimalQuantity()) <= quantity)
            return rule;
    return std::nullopt;
}

// The checks run in priority order: a special price beats the custom price, and the custom price
// beats the channel price. In percentage mode the typed figure is a share of the channel price, so
// 50 on 20000 gives 10000.
double ItemLineRules::unitPrice(const QList<Price>& rules, const PriceInput& input)
{
    if (const auto rule = specialPrice(rules, input.quantity))
        return D::numValue(rule->price());
    if (!input.customPriceOn)
        return input.channelPrice;
    const Decimal128 typed = D::fromNumber(Formats::tryParseNumber(input.customPriceText));
    if (input.percentage)
        return D::numValue(D::multiply(D::fromNumber(input.channelPrice), D::percentage(typed)));
    return D::numValue(typed);
}

// Only selected modifiers are added, across all groups, before multiplying. Unit 10000 with
// modifiers 2000 and 1500 at quantity 3 gives 13500 × 3 = 40500.
double ItemLineRules::lineAmount(double unitPrice, const Item& item, double quantity)
{
    Decimal128 each = D::fromNumber(unitPrice);
    for (const ItemModifierGroup& group : item.modifierGroups())
        for (const ItemModifier& modifier : group.modifiers())
            if (modifier.selected)
                each = D::add(each, modifier.price());
    return D::numValue(D::multiply(each, D::fromNumber(quantity)));
}

int ItemLineRules::selectedCount(const ItemModifierGroup& group)
{
    int count = 0;
    for (const ItemModifier& modifier : group.modifiers())
        count += modifier.selected ? 1 : 0;
    return count;
}

// A bound below 1 counts as met. With min 1 and max 3, zero choices fail and two pass; with min 0,
// any count meets the minimum.
bool ItemLineRules::groupValid(const ItemModifierGroup& group)
{
    const int count = selectedCount(group);
    const bool minimumMet = group.minSelection() < 1 || count >= group.minSelection();
    const bool maximumKept = group.maxSelection() < 1 || count <= group.maxSelection();
    return minimumMet && maximumKept;
}

bool ItemLineRules::modifierValid(const Item& item)
{
    for (const ItemModifierGroup& group : item.modifierGroups())
        if (!groupValid(group))
            return false;
    return true;
}

void ItemLineRules::toggleModifier(ItemModifierGroup& group, qint64 modifierId)
{
    // The loop clears every other modifier while it visits the tapped one. An id that is not in
    // the group therefore clears every choice. A chosen modifier stays chosen when the group
    // requires a selection.
    if (group.maxSelection() == 1) {
        for (ItemModifier& modifier : group.modifiers()) {
            if (modifier.id() != modifierId) {
                modifier.selected = false;
            } else if (modifier.selected) {
                if (group.minSelection() < 1)
                    modifier.selected = false;
            } else {
                modifier.selected = true;
            }
        }
        return;
    }
    // In multi-choice groups each modifier whose id matches flips, and an unknown id changes
    // nothing.
    for (ItemModifier& modifier : group.modifiers())
        if (modifier.id() == modifierId)
            modifier.selected = !modifier.selected;
}

QString ItemLineRules::ruleText(const ItemModifierGroup& group)
{
    const qint64 min = group.minSelection();
    const qint64 max = group.maxSelection();
    const QString minText = QString::number(min);
    const QString maxText = QString::number(max);
    // With min 0 and max 3 the text is select_max. With min 2 and max 2, or max 0, it is
    // select_min. With min 1 and max 3 it is select_min_max. Negative bounds count as no bound.
    if (min < 1 && max < 1)
        return i18n::tr(QStringLiteral("free_to_choose"));
    if (min < 1)
        return i18n::tr(QStringLiteral("select_max"), {}, {{QStringLiteral("maxSelection"), maxText}});
    if (max < 1 || max == min)
        return i18n::tr(QStringLiteral("select_min"), {}, {{QStringLiteral("minSelection"), minText}});
    return i18n::tr(QStringLiteral("select_min_max"), {},
                    {{QStringLiteral("minSelection"), minText}, {QStringLiteral("maxSelection"), maxText}});
}

QString ItemLineRules::modifierPriceText(const ItemModifier& modifier)
{
    // The price is truncated before the comparison, so 0.75 and any negative price show as free.
    if (std::trunc(D::numValue(modifier.price())) < 1)
        return i18n::tr(QStringLiteral("free"));
    return Formats::spell(modifier.price());
}

bool ItemLineRules::itemValid(const Item& item, double quantity, double stockLeft, qsizetype serialNumberCount)
{
    // Written as a negation so that a NaN quantity fails too.
    if (!(quantity > 0))
        return false;
    if (item.forbidMinusStock() && quantity > stockLeft)
        return false;
    // The serial count is compared exactly with the quantity, so a serialised line with a
    // fractional quantity such as 2.5 can never pass.
    if (item.serialized() && double(serialNumberCount) != quantity)
        return false;
    return modifierValid(item);
}

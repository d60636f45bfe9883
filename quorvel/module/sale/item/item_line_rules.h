#pragma once
// The order-line editor's rules, apart from its widgets: which price a line takes, what the line
// amounts to, when the modifier choice is complete and when the line may go into the cart.
// Arithmetic goes through the order engine's decimal operations, so the editor shows the same
// figures the engine stores.

#include "quorvel/realm/schemas_item.h"
#include "quorvel/realm/schemas_pricing.h"

#include <QList>
#include <QString>

#include <optional>

struct ItemLineRules {
    // What the unit price is read from.
    struct PriceInput {
        double channelPrice = 0;
        double quantity = 0;
        bool customPriceOn = false;
        bool percentage = false;
        QString customPriceText; // as typed, Indonesian notation
    };

    // The rule of a customer's price list that applies at this quantity: the first one whose
    // minimal quantity the quantity reaches. The list comes ordered category rules first, each
    // kind with the largest minimum first, so that order decides between rules that all apply.
    static std::optional<Price> specialPrice(const QList<Price>& rules, double quantity);
    // The special price when one applies; else the custom price when it is on (in percentage
    // mode that share of the channel price); else the channel price.
    static double unitPrice(const QList<Price>& rules, const PriceInput& input);
    // (unit price + every selected modifier's price) × quantity.
    static double lineAmount(double unitPrice, const Item& item, double quantity);

    // Selected modifiers of one group.
    static int selectedCount(const ItemModifierGroup& group);
    // The group's count lies within its bounds (a bound below 1 is no bound).
    static bool groupValid(const ItemModifierGroup& group);
    // Every group within its bounds; an item without groups is valid.
    static bool modifierValid(const Item& item);
    // A tap on a modifier: in a single-choice group (maximum 1) it becomes the only choice, and a
    // chosen one is let go only when the group is optional; elsewhere the choice flips, with no
    // bound enforced (a count above the maximum only fails the group).
    static void toggleModifier(ItemModifierGroup& group, qint64 modifierId);
    // The translated rule text of a group's bounds.
    static QString ruleText(const ItemModifierGroup& group);
    // "free" for a price below 1 once cut to a whole number, else the spelled price.
    static QString modifierPriceText(const ItemModifier& modifier);

    // Whether the line may be added or updated: a positive quantity, within the stock left for
    // an item that forbids negative stock, exactly as many serial numbers as the quantity for a
    // serialised item, and a complete modifier choice.
    static bool itemValid(const Item& item, double quantity, double stockLeft, qsizetype serialNumberCount);
};

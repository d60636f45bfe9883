#pragma once
// One line of readable text for stored rules: what a promotion gives, on which channels and days
// it runs, what a price rule gives, what a payment type adds or takes off, and the state of a
// delivery-platform order. Words are translation keys of the current language; figures go
// through Formats::spell (15.000, 2,5).
//
// The promotion text is also stored as the name of every promotion entry that pricing puts on a
// line or an order, so orders carry it in the language active when they were priced.

#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_pricing.h"
#include "quorvel/realm/schemas_promotion.h"

#include <QString>

namespace PromotionExtension {
// "buy 2 Es Teh discount 10% (max 5.000) (applied on total amount) with minimum amount 50.000"
// and its siblings by type; empty for a type outside the four or a missing rule record. A name
// the rule needs but does not give (no item or category id) reads as empty text.
QString spell(const Promotion& promotion);
// "all channel", else the names of the current outlet's channels listed, joined by ", ".
QString spellChannel(const Promotion& promotion);
// "everyday" for no days or all seven, else the day names joined by ", ".
QString spellDay(const Promotion& promotion);

// Whether the promotion runs on that day (days numbered 1 Sunday … 7 Saturday; none: every day).
bool sundayValid(const Promotion& promotion);
bool mondayValid(const Promotion& promotion);
bool tuesdayValid(const Promotion& promotion);
bool wednesdayValid(const Promotion& promotion);
bool thursdayValid(const Promotion& promotion);
bool fridayValid(const Promotion& promotion);
bool saturdayValid(const Promotion& promotion);
} // namespace PromotionExtension

namespace PriceExtension {
// "get a price of 9.000 for a minimum purchase of 3 item", plus the category for a category rule.
QString spell(const Price& price);
} // namespace PriceExtension

namespace PaymentTypeExtension {
// "discount 5.000", "additional charge 2%"; empty when the type has no discount value.
QString spell(const PaymentType& paymentType);
} // namespace PaymentTypeExtension

namespace OrderGrabMartExtension {
QString spellStatus(const OrderGrabMart& part);
QString spellType(const OrderGrabMart& part);
} // namespace OrderGrabMartExtension

namespace OrderGrabFoodExtension {
QString spellStatus(const OrderGrabFood& part);
QString spellType(const OrderGrabFood& part);
} // namespace OrderGrabFoodExtension

namespace OrderGoFoodExtension {
QString spellStatus(const OrderGoFood& part);
} // namespace OrderGoFoodExtension

#pragma once
// The outlet's promotions applied to an order, and the small line and record operations that
// pricing and the line display build on.
//
// Whether a promotion may apply (dates, days, channels, membership, minimums) is judged before,
// by PromotionDao::all; what is handed to pricing is applied. Nothing here is undone by a later
// pricing run: a run with promotions adds to what the order holds, so promotions are only ever
// given for a fresh copy of an order.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_item.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_promotion.h"

#include <QList>

#include <initializer_list>
#include <optional>

namespace OrderExtension {
// Applies every promotion of the list whose type is one of the pass types, in list order, then
// subtracts the order's whole discount from its total and both tax bases (never below zero).
// "BUY_GET" adds a free line of the destination item; "DISC_MIN_QTY" lowers matching lines;
// "DISC_MIN_PRICE" and "DISC_TRX_QTY" add to the order's discount. A promotion whose rule record
// is missing (or whose free item cannot become a line) is passed over and a translated
// "promotion_cannot_be_applied" is added to its messages. Never throws.
void calculatePromotion(Order& order, QList<Promotion>* promotions, std::initializer_list<PromotionType> pass);
} // namespace OrderExtension

namespace OrderDetailExtension {
// The per-unit promotion discount: discountAmount of the line's promotion entries not applied on
// the total.
objectdb::Decimal128 priceDiscount(const OrderDetail& line);
// The promotion discount taken off the line amount: the entries applied on the total.
objectdb::Decimal128 totalDiscount(const OrderDetail& line);
// The sum of the modifier prices, each counted once.
objectdb::Decimal128 modifierPrice(const OrderDetail& line);
// A line with a positive quantity that is not a free buy-get line.
bool notReturnOrFreeItem(const OrderDetail& line);
} // namespace OrderDetailExtension

namespace ItemExtension {
// The item's price on the channel: its channel entry's price, else its own price.
objectdb::Decimal128 itemPrice(const Item& item, qint64 channelId);
} // namespace ItemExtension

namespace OrderCustomerExtension {
// The price group of the stored customer found by temporary id, else by server id.
std::optional<qint64> priceGroupId(const OrderCustomer& customer);
} // namespace OrderCustomerExtension

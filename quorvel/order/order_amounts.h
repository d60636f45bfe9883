#pragma once
// What an order has cost and what has been paid: paid, unpaid, change, refunded and remaining
// amounts, the cost summary rows from sub-total to rounding, the test before payment, whether an
// upload of the order still waits, and whether it is the cart. None of them changes the order.
//
// A refund payment is a payment whose paymentTypeName is exactly "Pengembalian"; the paid,
// change and remaining amounts leave refunds out.

#include "quorvel/realm/schemas_order.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace OrderExtension {

// Label → amount text, in display order.
using CostSummaries = QList<QPair<QString, QString>>;

// Sum of `amount` over the ordinary payments.
objectdb::Decimal128 amountPaid(const Order& order);
// total - amountPaid; negative when more was handed over than is due.
objectdb::Decimal128 amountUnpaid(const Order& order);
// amountPaid - the ordinary payments' orderAmount, never below zero.
objectdb::Decimal128 amountChange(const Order& order);
// Sum of the absolute amounts of the refund payments.
objectdb::Decimal128 amountRefunded(const Order& order);
// The ordinary payments' orderAmount - amountRefunded, never below zero.
objectdb::Decimal128 amountRemaining(const Order& order);
// What a return refunds: the fall of the total from `before` (the stored order) to `after` (the
// same order with the return lines), at most what was paid less what was refunded earlier
// (amountRemaining of `before`), never below zero.
objectdb::Decimal128 refundAmount(const Order& before, const Order& after);
// The refund payments, in payment order.
QList<OrderPayment> refunds(const Order& order);
// An "ORDER" upload of this order still waits in the sync queue.
bool pending(const Order& order);
// The order is the very object held as the cart (a copy of the cart is not).
bool current(const Order& order);
// Why the order may not go to payment yet (the first reason only), or none when it may. Needs a
// current outlet.
std::optional<QString> invalidReason(const Order& order);
// Whether the order may go to payment; when not, hands the reason to the screens port's error
// overlay (without waiting for it) and answers false.
bool valid(const Order& order);
// The summary rows: sub-total, taxes (here when the order says "BEFORE_DISCOUNT"), points,
// coupons, promotions, payment discounts and charges, taxes (otherwise), rounding. With
// brackets a negative amount reads "(1.500)", else "-1.500". A label met again replaces the
// earlier row's amount in place.
CostSummaries costSummaries(const Order& order, bool brackets = true);

} // namespace OrderExtension

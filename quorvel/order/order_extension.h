#pragma once
// OrderExtension::calculate: the single pricing routine of the system.
//
// It recomputes in place the order's sub-total, its PB1 and PPN tax bases, service charge and
// taxes (before or after the discounts, as the outlet says), the discounts of redeemed points,
// coupons, transaction promotions and payment types, the rounding and the total; the line
// promotions change line prices and amounts and add free lines. All arithmetic is that of
// Decimal128Extension (doubles, shortest round-trip decimals), so the figures equal those of the
// server and the other devices of the outlet to the last digit.
//
// The inputs are ADDED to what the order already holds and every discount the order holds is
// subtracted again on each run: a run without inputs reproduces the same amounts, a run with
// inputs applies them once more. Pass inputs only to a fresh detached copy of an order.
//
// It ends with Orders::touch(order) (listeners notified; an emptied cart dropped). It never
// touches the database except to read the catalogue for a free item.

#include "quorvel/api/endpoint/validate_coupon/validate_coupon_response.h"
#include "quorvel/realm/loyalty_program_dao.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_promotion.h"

#include <QList>

namespace OrderExtension {

struct PricingInputs {
    // The redemption options with the uses chosen; the amount is always money here (the amount
    // type is not read).
    QList<LoyaltyPoint> loyaltyPoints;
    QList<PaymentType> paymentTypes;
    // Applied as given (eligibility is PromotionDao::all's business). A promotion that cannot be
    // applied gets a message added to its `messages`.
    QList<Promotion> promotions;
    QList<api::ValidateCouponResponse> validateCouponResponses;
};

// Prices the order. Answers false when the run could not complete (no current outlet, or an
// unexpected failure): the order is then left exactly as it was before the call, never
// half-priced. Listeners are notified either way.
bool calculate(Order& order);
bool calculate(Order& order, PricingInputs& inputs);

} // namespace OrderExtension

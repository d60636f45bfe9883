/*
 * Lists every state the payment controller can report to the payment screen as one std::variant,
 * so a state holds exactly one of these alternatives at a time. Coupon validation, loyalty-program
 * loading, promotion loading and QRIS generation each have a Loading, a Success and a Finished
 * state, and the point check has only a Success. Only the coupon, point and QRIS successes carry
 * data. PaymentInitial comes first, so a default-constructed PaymentState holds it.
 */
#pragma once
// What the payment controller tells the payment screen.

#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/api/endpoint/validate_coupon/validate_coupon_response.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include <variant>

struct PaymentInitial {};
struct PaymentValidateCouponLoading {};
struct PaymentValidateCouponSuccess {
    api::ValidateCouponResponse coupon;
};
struct PaymentValidateCouponFinished {};
// The balance is a double, the same type as the page's point balance, and it is 0 unless set.
struct PaymentCheckPointSuccess {
    double point = 0;
};
struct PaymentLoyaltyProgramLoadLoading {};
struct PaymentLoyaltyProgramLoadSuccess {};
struct PaymentLoyaltyProgramLoadFinished {};
struct PaymentPromotionLoadLoading {};
struct PaymentPromotionLoadSuccess {};
struct PaymentPromotionLoadFinished {};
struct PaymentGenerateQrisLoading {};
// Carries the same four values, in the same order, that PaymentPage::showQris takes.
struct PaymentGenerateQrisSuccess {
    Order order;
    double amount = 0;
    PaymentType paymentType;
    api::PayWithQrisResponse response;
};
struct PaymentGenerateQrisFinished {};

using PaymentState
    = std::variant<PaymentInitial, PaymentValidateCouponLoading, PaymentValidateCouponSuccess,
                   PaymentValidateCouponFinished, PaymentCheckPointSuccess, PaymentLoyaltyProgramLoadLoading,
                   PaymentLoyaltyProgramLoadSuccess, PaymentLoyaltyProgramLoadFinished, PaymentPromotionLoadLoading,
                   PaymentPromotionLoadSuccess, PaymentPromotionLoadFinished, PaymentGenerateQrisLoading,
                   PaymentGenerateQrisSuccess, PaymentGenerateQrisFinished>;

#pragma once
// What the payment screen and its sections ask of the payment controller.

#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include <QString>

#include <variant>

struct PaymentValidateCoupon {
    QString code; // as typed
    Order order;  // the order being paid, as priced now
};
struct PaymentCheckPoint {
    qint64 customerServerId = 0;
};
struct PaymentLoyaltyProgramLoad {};
struct PaymentPromotionLoad {};
struct PaymentGenerateQris {
    Order order;
    double amount = 0;
    PaymentType paymentType;
};

using PaymentEvent = std::variant<PaymentValidateCoupon, PaymentCheckPoint, PaymentLoyaltyProgramLoad,
                                  PaymentPromotionLoad, PaymentGenerateQris>;

#pragma once
// The server's JSON form of an order and its parts: the body of the order upload, the rows of
// the order download, the answer to a scanned web or kiosk order, and the customer display's
// order, payment type and QRIS messages.
//
// toJson writes the wire form directly (nlohmann ordered_json keeps the key order): timestamps
// as local ISO-8601 date-time text without zone (milliseconds, and microseconds when the time
// has them), plain dates as "yyyy-MM-dd", decimals as JSON numbers (their double), absent values
// as null. The order's id and version and the delivery-platform parts are never written.
//
// fromJson reads a decoded object into new detached records, strictly where the table says so:
// a required integer or text that is missing or of another type, an optional one of another
// type, a part that is not an object, a list that is not a list, an unreadable strict date…
// throws OrderJsonError and the whole order is refused. Decimals are lenient: a number, or a
// text ("12.5", or Indonesian notation such as "12.500" or "1.234,5"), a flag or "" reads 0;
// a text that is no number, or a value beyond ±2^53, is refused like a missing value (read as 0
// it would be a free item). Integers beyond 64 bits and dates beyond the calendar are refused.
// Reading makes a new order id and neither prices the order nor checks its sums.

#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

class OrderJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace orderjson {
using Json = nlohmann::ordered_json;

// The decimal value of a JSON value as the order JSON reads it: a number as it is; a text in
// Indonesian notation when it is written that way ("12.500" → 12500, "1.234,5" → 1234.5), else
// as a plain number ("12.5" → 12.5); anything else 0.
double number(const Json& value);
} // namespace orderjson

#define QUORVEL_ORDER_PART_MAPPER(Name, Record)                                                                        \
    struct Name {                                                                                                      \
        static orderjson::Json toJson(const Record& record);                                                           \
        static Record fromJson(const orderjson::Json& json);                                                           \
    };

QUORVEL_ORDER_PART_MAPPER(OrderChannelJ, OrderChannel)
QUORVEL_ORDER_PART_MAPPER(OrderFacilityJ, OrderFacility)
QUORVEL_ORDER_PART_MAPPER(OrderCustomerJ, OrderCustomer)
QUORVEL_ORDER_PART_MAPPER(OrderFulfillmentJ, OrderFulfillment)
QUORVEL_ORDER_PART_MAPPER(OrderCouponJ, OrderCoupon)
QUORVEL_ORDER_PART_MAPPER(OrderStaffJ, OrderStaff)
QUORVEL_ORDER_PART_MAPPER(OrderStaffCommissionJ, OrderStaffCommission)
QUORVEL_ORDER_PART_MAPPER(OrderPaymentJ, OrderPayment)
QUORVEL_ORDER_PART_MAPPER(OrderPromotionJ, OrderPromotion)
QUORVEL_ORDER_PART_MAPPER(OrderDetailJ, OrderDetail)
QUORVEL_ORDER_PART_MAPPER(OrderDetailItemJ, OrderDetailItem)
QUORVEL_ORDER_PART_MAPPER(OrderDetailPricingJ, OrderDetailPricing)
QUORVEL_ORDER_PART_MAPPER(OrderDetailModifierJ, OrderDetailModifier)
QUORVEL_ORDER_PART_MAPPER(OrderDetailStaffJ, OrderDetailStaff)
QUORVEL_ORDER_PART_MAPPER(OrderDetailStaffCommissionJ, OrderDetailStaffCommission)
QUORVEL_ORDER_PART_MAPPER(OrderDetailPromotionJ, OrderDetailPromotion)
QUORVEL_ORDER_PART_MAPPER(OrderJ, Order)
QUORVEL_ORDER_PART_MAPPER(PaymentTypeJ, PaymentType)

#undef QUORVEL_ORDER_PART_MAPPER

// The delivery-platform parts are only ever read.
struct OrderGoFoodJ {
    static OrderGoFood fromJson(const orderjson::Json& json);
};
struct OrderGrabFoodJ {
    static OrderGrabFood fromJson(const orderjson::Json& json);
};
struct OrderGrabMartJ {
    static OrderGrabMart fromJson(const orderjson::Json& json);
};

// The QRIS answer as the customer display reads it back ("paid", "qris", "deepLinkUrl").
struct PayWithQrisResponseJ {
    static api::PayWithQrisResponse fromJson(const orderjson::Json& json);
};

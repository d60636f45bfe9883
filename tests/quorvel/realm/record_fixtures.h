/*
 * Builds the order records shared by the realm tests. newOrder gives an order as it is first
 * created: every amount zero, version 0, and every optional part absent. Tests then add only what
 * they need. saleLine fills every part an order line can carry, and fullOrder combines two such
 * lines with a customer, facility, payment, staff, coupon, promotion and fulfillment at fixed
 * times. Tests compare against these exact values, such as number TRX-1A2B, customer server id 123
 * and line commission 1500.5, so changing a value here changes what they expect.
 */
#pragma once
// Records shared by the realm tests: a new order as the counter makes it, and an order that
// carries every kind of part.

#include "quorvel/realm/schemas.h"
#include "tests/support/decimal_text.h"
#include "tests/support/qstring_printer.h"

#include <ostream>

// Readable texts in assertion messages.
namespace fixtures {

using objectdb::Decimal128;
using objectdb::ObjectId;
using objectdb::Timestamp;

using testsupport::dec;

inline Order newOrder(ObjectId id = ObjectId::generate())
{
    const Decimal128 z = Decimal128::zero();
    // Sixteen positional arguments, the id, fourteen zero amounts and version 0; no named values
    // are given.
    return Order(id, z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
}

inline OrderDetail saleLine(qint64 temporaryId, const QString& itemName)
{
    return OrderDetail(false, dec("2"), dec("15000"), dec("0"), dec("30000"), dec("15000"), false, "PB1",
                       {.temporaryId = temporaryId,
                        .note = "less ice",
                        .item = OrderDetailItem(10 + temporaryId, itemName, 3, "Drinks"),
                        .pricing = OrderDetailPricing(77, "ITEM", 10 + temporaryId),
                        .serialNumbers = {"SN-1", "SN-2"},
                        .modifiers = {OrderDetailModifier(5, "Large", 2, "Size", dec("2000"), dec("1"))},
                        .staffs = {OrderDetailStaff(
                            "s1", "Ayu", {.commission = OrderDetailStaffCommission("c1", "Barista", dec("1500.5"))})},
                        .promotions = {OrderDetailPromotion(9, "Disc 10%", "DISC_MIN_QTY",
                                                            {.discountType = "%",
                                                             .discountValue = dec("10"),
                                                             .discountAmount = dec("1500"),
                                                             .discountAppliedOnTotal = false})}});
}

// A closed order as a download delivers it: two lines, a payment, staff with commissions and
// every link set.
inline Order fullOrder(ObjectId id = ObjectId::generate())
{
    // A fixed timestamp with microseconds keeps dates comparable across encoding, storing and
    // reading.
    const Timestamp when = Timestamp::fromMicros(1700000000123456);
    return Order(
        id, dec("60000"), dec("0"), dec("60000"), dec("3000"), dec("5"), dec("2850"), dec("10"), dec("5985"), dec("11"),
        dec("0"), dec("-35"), dec("65800"), dec("0"), dec("0"), 4,
        {.date = when,
         .number = "TRX-1A2B",
         .status = "CLOSED",
         .note = "table by the window",
         .queueNumber = 12,
         .taxCalculationType = "AFTER_DISCOUNT",
         .channel = OrderChannel(1, "INSTORE"),
         .facility = OrderFacility(4, "T4", {.validUntil = Timestamp::fromMillis(1700005400000)}),
         .customer = OrderCustomer("Budi", {.temporaryId = 1700000000000, .serverId = 123}),
         .grabFood
         = OrderGrabFood({.number = "GF-1", .shortNumber = "1", .status = "DELIVERED", .type = "DeliveredByGrab"}),
         .details = {saleLine(1, "Iced tea"), saleLine(2, "Lemonade")},
         .promotions = {OrderPromotion(3, "Min purchase", "DISC_MIN_PRICE", "%", dec("5"), dec("3000"))},
         .payments = {OrderPayment(1, 2, "Tunai", dec("100000"), dec("65800"), dec("0"), dec("0"),
                                   {.reference = "ref-1", .date = when})},
         .staffs = {OrderStaff("s1", "Ayu", {.commission = OrderStaffCommission("c9", "Sales", dec("2500"))})},
         .coupons = {OrderCoupon(8, "New year", "NY24", "PERCENT", dec("10"), dec("50000"), dec("5000"), dec("15000"))},
         .fulfillments = {OrderFulfillment("READY", "", when, "kitchen")}});
}

} // namespace fixtures

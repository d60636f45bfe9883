/*
 * Prices an order in place. It sums the lines into a sub-total and the PB1 and PPN tax bases, then
 * applies service charge and taxes, redeemed points, coupons, promotions, payment-type discounts
 * and rounding to the total in a fixed order. run() holds that order, and taxes apply in whichever
 * of two passes the outlet's tax calculation type selects. Each discount goes through
 * subtractEverywhere, so it lowers the total and both tax bases together. calculateImpl wraps
 * run() so that any exception restores the order as it was, and calculate then answers false.
 */
#include "quorvel/order/order_extension.h"

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/order/order_promotions.h"
#include "quorvel/order/orders.h"

#include "platform/prefs/store.h"

#include <QDebug>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

using objectdb::Decimal128;
using D = Decimal128Extension;

namespace {

const QString beforeDiscount = QStringLiteral("BEFORE_DISCOUNT");
const QString afterDiscount = QStringLiteral("AFTER_DISCOUNT");

Decimal128 decimalOfOrderExtension(const api::Number& n)
{
    // Numbers from the API pass through a double, so they get the same shortest round-trip text as
    // every other figure.
    return D::fromNumber(n.toDouble());
}

// Subtracts a discount in full from the total and from each tax base, none below zero.
void subtractEverywhere(Order& order, const Decimal128& discount)
{
    // Each figure is clamped on its own, so a discount larger than a base leaves that base at zero
    // while the others still fall by the full discount.
    order.setTotal(D::negativeToZero(D::subtract(order.total(), discount)));
    order.setPb1ableAmount(D::negativeToZero(D::subtract(order.pb1ableAmount(), discount)));
    order.setPpnableAmount(D::negativeToZero(D::subtract(order.ppnableAmount(), discount)));
}

void sumLines(Order& order)
{
    for (const OrderDetail& line : order.details()) {
        order.setSubTotal(D::add(order.subTotal(), line.amount()));
        // An excluded line still counts in the sub-total; it just joins neither tax base.
        if (line.excludeTax())
            continue;
        // Only the exact text "PPN" is PPN; anything else ("ppn" included) is taxed as PB1.
        if (line.taxType() == QLatin1String("PPN"))
            order.setPpnableAmount(D::add(order.ppnableAmount(), line.amount()));
        else
            order.setPb1ableAmount(D::add(order.pb1ableAmount(), line.amount()));
    }
}

void calculateTaxAndServiceCharge(Order& order, const api::OutletItem& outlet, const QString& pass)
{
    // The deposit top-up line of the sale screen is the only line: no charge and no tax on it.
    if (order.details().size() == 1 && order.details().constFirst().item()
        && order.details().constFirst().item()->id() == 1)
        return;
    // Each of the two calls works only when its pass matches the outlet's setting, with an absent
    // setting read as AFTER_DISCOUNT. A setting with any other text matches neither pass.
    if (outlet.taxCalculationType.value_or(afterDiscount) != pass)
        return;

    // With no channel on the order, or a channel the outlet does not list, settings stays null,
    // and then both service charge and tax are computed.
    const api::ChannelItem* settings = nullptr;
    if (order.channel()) {
        for (const auto& c : outlet.channels) {
            if (c.id == order.channel()->id()) {
                settings = &c;
                break;
            }
        }
    }

    // Example: a total of 100000 with ratio 5 gives a service charge of 5000. A PB1 base of 100000
    // becomes 105000, so a tax ratio of 10 gives 10500 and a total of 115500.
    if (!settings || settings->calculateServiceCharge) {
        order.setServiceChargeRatio(decimalOfOrderExtension(outlet.serviceChargeRatio));
        order.setServiceChargeAmount(
            D::normalize(D::multiply(order.total(), D::percentage(order.serviceChargeRatio()))));
    }
    // A channel without service charge or tax still adds what the order holds (zero on a cart).
    order.setTotal(D::add(order.total(), order.serviceChargeAmount()));
    // The service charge joins a base only when that base is already above zero, so an order with
    // no PPN lines gets no PPN on the charge.
    if (D::isPositive(order.pb1ableAmount()))
        order.setPb1ableAmount(D::add(order.pb1ableAmount(), order.serviceChargeAmount()));
    if (D::isPositive(order.ppnableAmount()))
        order.setPpnableAmount(D::add(order.ppnableAmount(), order.serviceChargeAmount()));

    if (!settings || settings->calculateTax) {
        order.setPb1Ratio(decimalOfOrderExtension(outlet.taxRatio));
        order.setPb1Amount(D::normalize(D::multiply(order.pb1ableAmount(), D::percentage(order.pb1Ratio()))));
        order.setPpnRatio(decimalOfOrderExtension(outlet.ppnRatio));
        order.setPpnAmount(D::normalize(D::multiply(order.ppnableAmount(), D::percentage(order.ppnRatio()))));
    }
    order.setTotal(D::add(order.total(), order.pb1Amount()));
    order.setTotal(D::add(order.total(), order.ppnAmount()));
}

void calculateRedeemedPoint(Order& order, const QList<LoyaltyPoint>& points)
{
    for (const auto& p : points) {
        // Points are multiplied in their own type before conversion, while the money amount is
        // multiplied as a double; only the money amount is cut to currency places.
        order.setPointRedeemed(D::add(order.pointRedeemed(), Decimal128(p.point * p.quantity)));
        order.setPointRedeemedAmount(D::add(order.pointRedeemedAmount(), D::fromNumber(p.amount * double(p.quantity))));
    }
    order.setPointRedeemedAmount(D::normalize(order.pointRedeemedAmount()));
    subtractEverywhere(order, order.pointRedeemedAmount());
}

void calculateCoupon(Order& order, const QList<api::ValidateCouponResponse>& responses)
{
    for (const auto& r : responses) {
        if (!r.id || !r.name || !r.code || !r.amountType) {
            // An incomplete answer cannot become a coupon of the order; pricing goes on without it.
            qWarning() << "coupon left out of pricing: the validation answer is incomplete";
            continue;
        }
        order.coupons().append(OrderCoupon(*r.id, *r.name, *r.code, *r.amountType, decimalOfOrderExtension(r.amount),
                                           decimalOfOrderExtension(r.minimumAmount), Decimal128(),
                                           decimalOfOrderExtension(r.maximumDiscount)));
    }
    // Every coupon the order holds is recomputed in list order, each against the total left by the
    // coupons before it. Example: a total of 100000 with a PERCENT coupon of 10 and maximum 5000
    // gives 10000, capped to 5000.
    for (OrderCoupon& coupon : order.coupons()) {
        if (coupon.amountType() == QLatin1String("PERCENT")) {
            Decimal128 d = D::multiply(order.total(), D::divide(coupon.amount(), D::hundred()));
            if (D::isPositive(coupon.maximumDiscount()) && D::greaterThan(d, coupon.maximumDiscount()))
                d = coupon.maximumDiscount();
            coupon.setDiscountAmount(d);
        } else {
            coupon.setDiscountAmount(coupon.amount());
        }
        subtractEverywhere(order, coupon.discountAmount());
    }
}

void calculatePaymentDiscount(Order& order, const QList<PaymentType>& types)
{
    for (const auto& type : types) {
        // Leaving it out would price the order as if paid and let it be closed without a
        // payment: the whole run fails instead.
        if (!type.name())
            throw std::runtime_error("payment type " + std::to_string(type.id()) + " has no name");
        order.payments().append(OrderPayment(OrderPorts::session().uniqueId(), type.id(), *type.name(), Decimal128(),
                                             Decimal128(), type.discountValue(), Decimal128(),
                                             {.discountType = type.discountType()}));
    }
    for (OrderPayment& payment : order.payments()) {
        // Percentage values apply to the total as it stands after earlier payments' discounts, and
        // every payment already on the order is recomputed too.
        const Decimal128 d = payment.discountType() == QStringLiteral("%")
            ? D::multiply(order.total(), D::divide(payment.discountValue(), D::hundred()))
            : payment.discountValue();
        payment.setDiscountAmount(D::normalize(d));
        // A negative value is an additional charge: it raises the total and both bases.
        subtractEverywhere(order, payment.discountAmount());
    }
}

bool companyRounding()
{
    try {
        // An absent setting and a preference error both mean no rounding.
        return Preferences::getBool(PreferenceKey::COMPANY_ROUNDING).value_or(false);
    } catch (const prefs::Error&) {
        return false;
    }
}

void calculateRounding(Order& order)
{
    if (!companyRounding())
        return;
    const double t = D::numValue(order.total());
    // Rounds whole totals up to the next multiple of 100. For 12345, trunc(12444 / 100) is 124, so
    // the rounding is 12400 - 12345 = 55; for 12300 the rounding is 0.
    const double c = std::trunc((t + 99) / 100);
    order.setRounding(D::fromNumber(c * 100 - t));
    order.setTotal(D::add(order.total(), order.rounding()));
}

void run(Order& order, OrderExtension::PricingInputs* inputs)
{
    const api::OutletItem& outlet = OrderPorts::session().currentOutlet();
    QList<Promotion>* promotions = inputs ? &inputs->promotions : nullptr;

    // These three are built by adding, so they must start from zero; the total is then set from
    // the sub-total once the lines are summed.
    order.setSubTotal(Decimal128());
    order.setPpnableAmount(Decimal128());
    order.setPb1ableAmount(Decimal128());

    // The item-level promotion kinds run before the lines are summed. The order-level kinds run
    // only after points and coupons have lowered the total.
    OrderExtension::calculatePromotion(order, promotions, {PromotionType::BUY_GET, PromotionType::DISC_MIN_QTY});

    sumLines(order);
    order.setSubTotal(D::normalize(order.subTotal()));
    order.setTotal(order.subTotal());

    calculateTaxAndServiceCharge(order, outlet, beforeDiscount);
    calculateRedeemedPoint(order, inputs ? inputs->loyaltyPoints : QList<LoyaltyPoint>());
    calculateCoupon(order, inputs ? inputs->validateCouponResponses : QList<api::ValidateCouponResponse>());
    OrderExtension::calculatePromotion(order, promotions, {PromotionType::DISC_MIN_PRICE, PromotionType::DISC_TRX_QTY});
    calculatePaymentDiscount(order, inputs ? inputs->paymentTypes : QList<PaymentType>());
    calculateTaxAndServiceCharge(order, outlet, afterDiscount);
    calculateRounding(order);
}

bool calculateImpl(Order& order, OrderExtension::PricingInputs* inputs)
{
    // All or nothing: the copy shares the order's lists until the run changes them.
    Order before = order;
    bool priced = true;
    try {
        run(order, inputs);
    } catch (const std::exception& e) {
        // Restoring the copy also undoes any coupons and payments appended during the run. A
        // DecimalOverflowError and a payment type with no name both end here.
        order = std::move(before);
        priced = false;
        qWarning().noquote() << "order left unpriced:" << e.what();
    }
    // The order is touched whether or not pricing succeeded.
    Orders::getInstance().touch(order);
    return priced;
}

} // namespace

bool OrderExtension::calculate(Order& order)
{
    return calculateImpl(order, nullptr);
}

bool OrderExtension::calculate(Order& order, PricingInputs& inputs)
{
    return calculateImpl(order, &inputs);
}

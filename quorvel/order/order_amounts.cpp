/*
 * Derives payment figures and the display rows of an order's costs by reading its stored amounts
 * and payment list. Payments split into refunds and ordinary ones through isRefund. The paid,
 * change and remaining sums use the ordinary payments, while the refunded sum and the refund list
 * use the refund ones. costSummaries feeds labels and amounts into a Summary, which formats each
 * amount and keeps one row per label in first-seen order. The validity check reads the session's
 * current outlet and, when a check fails, hands the message to the screens port.
 */
#include "quorvel/order/order_amounts.h"

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/sync_queue_dao.h"

#include "platform/i18n/translator.h"

using objectdb::Decimal128;
using D = Decimal128Extension;

namespace {

// The payment type name must match exactly, with case; any other spelling counts as an ordinary
// payment.
bool isRefund(const OrderPayment& p)
{
    return p.paymentTypeName() == QLatin1String("Pengembalian");
}

// Sums orderAmount over the ordinary payments, where amountPaid sums amount; amountChange is the
// gap between the two.
Decimal128 orderAmounts(const Order& order)
{
    Decimal128 sum;
    for (const auto& p : order.payments())
        if (!isRefund(p))
            sum = D::add(sum, p.orderAmount());
    return sum;
}

class Summary {
public:
    explicit Summary(bool brackets) : m_brackets(brackets) {}

    // With brackets on, -1500 becomes "(1.500)". With brackets off, or for a zero or positive
    // amount, the signed figure goes to Formats::spell as it is.
    void add(const QString& label, const Decimal128& amount)
    {
        QString text;
        if (m_brackets && D::isNegative(amount))
            text = QLatin1Char('(') + Formats::spell(amount.abs()) + QLatin1Char(')');
        else
            text = Formats::spell(amount);
        // A repeated label keeps its first position and takes the newer text, so two coupons with
        // the same code show as one row with the later discount.
        for (auto& row : m_rows) {
            if (row.first == label) {
                row.second = text;
                return;
            }
        }
        m_rows.append({label, text});
    }

    OrderExtension::CostSummaries rows() const { return m_rows; }

private:
    bool m_brackets;
    OrderExtension::CostSummaries m_rows;
};

QString ratioLabel(const QString& word, const Decimal128& ratio)
{
    // For example, the service charge with ratio 5 reads as its translated word followed by "
    // (5%)".
    return word + QStringLiteral(" (") + Formats::spell(ratio) + QStringLiteral("%)");
}

void taxRows(Summary& s, const Order& order)
{
    // Each tax row appears only for a non-zero amount, and its label carries the ratio stored on
    // the order.
    if (D::isNotZero(order.serviceChargeAmount()))
        s.add(ratioLabel(i18n::tr("service_charge"), order.serviceChargeRatio()), order.serviceChargeAmount());
    if (D::isNotZero(order.pb1Amount()))
        s.add(ratioLabel(i18n::tr("pb1"), order.pb1Ratio()), order.pb1Amount());
    if (D::isNotZero(order.ppnAmount()))
        s.add(ratioLabel(i18n::tr("ppn"), order.ppnRatio()), order.ppnAmount());
}

} // namespace

Decimal128 OrderExtension::amountPaid(const Order& order)
{
    Decimal128 sum;
    for (const auto& p : order.payments())
        if (!isRefund(p))
            sum = D::add(sum, p.amount());
    return sum;
}

Decimal128 OrderExtension::amountUnpaid(const Order& order)
{
    return D::subtract(order.total(), amountPaid(order));
}

Decimal128 OrderExtension::amountChange(const Order& order)
{
    // Example: paying 100000 against an order amount of 85000 gives 15000 change. Paying less
    // gives zero, not a negative amount.
    return D::negativeToZero(D::subtract(amountPaid(order), orderAmounts(order)));
}

Decimal128 OrderExtension::amountRefunded(const Order& order)
{
    Decimal128 sum;
    for (const auto& p : order.payments())
        if (isRefund(p))
            sum = D::add(sum, p.amount().isNegative() ? -p.amount() : p.amount());
    return sum;
}

Decimal128 OrderExtension::amountRemaining(const Order& order)
{
    return D::negativeToZero(D::subtract(orderAmounts(order), amountRefunded(order)));
}

Decimal128 OrderExtension::refundAmount(const Order& before, const Order& after)
{
    // Example: a total falling from 100000 to 70000 is a fall of 30000, and with 20000 remaining
    // the refund is 20000. A total that rises gives zero.
    const Decimal128 fall = D::negativeToZero(D::subtract(before.total(), after.total()));
    const Decimal128 remaining = amountRemaining(before);
    return D::lessThan(remaining, fall) ? remaining : fall;
}

QList<OrderPayment> OrderExtension::refunds(const Order& order)
{
    QList<OrderPayment> out;
    for (const auto& p : order.payments())
        if (isRefund(p))
            out.append(p);
    return out;
}

bool OrderExtension::pending(const Order& order)
{
    // The sync queue is looked up by the order id as hex text.
    return SyncQueueDao::pending(order.id().toHex());
}

bool OrderExtension::current(const Order& order)
{
    return Orders::getInstance().currentOrder() == &order;
}

std::optional<QString> OrderExtension::invalidReason(const Order& order)
{
    const api::OutletItem& outlet = OrderPorts::session().currentOutlet();
    // The checks run in this order and the first one that fails is the answer: table, staff,
    // customer, then an empty line list.
    if (outlet.tableMandatory && !order.facility())
        return i18n::tr("please_choose") + QLatin1Char(' ') + OrderPorts::session().facilityLabel().toLower()
            + QLatin1Char(' ') + i18n::tr("first_before_proceed");
    if (outlet.staffMandatory && order.staffs().isEmpty())
        return i18n::tr("please_choose_staff_first_before_proceed");
    if (outlet.customerMandatory && !order.customer())
        return i18n::tr("please_choose_customer_first_before_proceed");
    if (order.details().isEmpty())
        return i18n::tr("detail_transaction_still_empty_please_add_item_first");
    return std::nullopt;
}

bool OrderExtension::valid(const Order& order)
{
    const std::optional<QString> reason = invalidReason(order);
    if (!reason)
        return true;
    OrderPorts::screens().showError(*reason); // runs on; the answer does not wait for it
    return false;
}

OrderExtension::CostSummaries OrderExtension::costSummaries(const Order& order, bool brackets)
{
    Summary s(brackets);
    // Only the exact text "BEFORE_DISCOUNT" on the order puts the tax rows before the discounts;
    // any other value, or none, puts them after.
    const bool taxFirst = order.taxCalculationType() == QStringLiteral("BEFORE_DISCOUNT");
    if (D::isNotZero(order.subTotal()))
        s.add(i18n::tr("subtotal"), order.subTotal());
    if (taxFirst)
        taxRows(s, order);
    if (D::isNotZero(order.pointRedeemed()))
        s.add(i18n::tr("point_used") + QStringLiteral(" (") + Formats::spell(order.pointRedeemed()) + QLatin1Char(')'),
              D::negative(order.pointRedeemedAmount()));
    for (const auto& coupon : order.coupons())
        s.add(i18n::tr("coupon") + QStringLiteral(" (") + coupon.code() + QLatin1Char(')'),
              D::negative(coupon.discountAmount()));
    for (const auto& promotion : order.promotions()) {
        // A promotion with a zero or negative discount gets no row. The label shows the
        // promotion's value, and a "%" for a percentage one.
        if (!D::isPositive(promotion.discountAmount()))
            continue;
        QString label = i18n::tr("discount") + QLatin1Char(' ') + Formats::spell(promotion.discountValue());
        if (promotion.discountType() == QLatin1String("%"))
            label += QLatin1Char('%');
        s.add(label, D::negative(promotion.discountAmount()));
    }
    for (const auto& payment : order.payments()) {
        // A negative payment discount is a charge and shows as a positive amount. A positive one
        // is a discount and shows as negative. Zero gives no row.
        if (D::isNegative(payment.discountAmount()))
            s.add(i18n::tr("additional_charge") + QLatin1Char(' ') + payment.paymentTypeName(),
                  payment.discountAmount().abs());
        else if (D::isPositive(payment.discountAmount()))
            s.add(i18n::tr("discount") + QLatin1Char(' ') + payment.paymentTypeName(),
                  D::negative(payment.discountAmount()));
    }
    if (!taxFirst)
        taxRows(s, order);
    if (D::isNotZero(order.rounding()))
        s.add(i18n::tr("rounding"), order.rounding());
    return s.rows();
}

#include "quorvel/order/order_promotions.h"

#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/display_texts.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"

#include "platform/i18n/translator.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

using objectdb::Decimal128;
using D = Decimal128Extension;

namespace {

const QString percent = QStringLiteral("%");

// The rule's cap: a positive maximum limits the discount; zero or less means none.
Decimal128 capped(const Decimal128& discount, const Decimal128& maximum)
{
    if (D::isPositive(maximum) && D::greaterThan(discount, maximum))
        return maximum;
    return discount;
}

void cannotApply(Promotion& promotion, const char* why)
{
    promotion.messages.append(i18n::tr("promotion_cannot_be_applied"));
    qWarning().noquote() << "promotion" << promotion.id() << "passed over:" << why;
}

// "BUY_GET": a free line of the destination item, as many times as the source quantity is met
// (not cut to a whole number).
void applyBuyGet(Order& order, Promotion& promotion, const QString& name)
{
    const PromotionBuyGet& rule = *promotion.buyGet();
    Decimal128 multiple(1);
    if (!rule.notMultiplied()) {
        const Decimal128 held = rule.sourceCategoryId()
            ? OrderExtension::quantityByCategory(order, rule.sourceCategoryId())
            : OrderExtension::quantityByItem(order, rule.sourceItemId());
        multiple = D::divide(held, rule.sourceQuantity());
    }
    if (!rule.destinationItemId())
        return; // a rule naming only a destination category gives nothing
    const std::optional<Item> item = ItemDao::find(*rule.destinationItemId());
    if (!item)
        return; // the free item is not in the catalogue (any more)
    if (!item->name() || !item->categoryId() || !item->categoryName()) {
        cannotApply(promotion, "the free item has no name or category");
        return;
    }
    const Decimal128 zero;
    OrderDetail line(false, D::multiply(rule.destinationQuantity(), multiple), zero, zero, zero, zero,
                     item->excludeTax(), item->taxType().value_or(QStringLiteral("PB1")),
                     {.item = OrderDetailItem(item->id(), *item->name(), *item->categoryId(), *item->categoryName()),
                      .promotions = {OrderDetailPromotion(promotion.id(), name, *promotion.type())}});
    order.details().append(std::move(line));
}

bool matches(const PromotionDiscountQuantity& rule, const OrderDetail& line)
{
    if (!line.item())
        return false;
    if (rule.categoryId() && *rule.categoryId() == line.item()->categoryId())
        return true;
    return rule.itemId() && *rule.itemId() == line.item()->id();
}

// "DISC_MIN_QTY": every matching line (free and return lines included) gets the discount, on its
// unit price or on its amount. Every figure is worked out before the first line changes, so a
// failure (an amount beyond range) leaves the order as it was without a copy of it.
void applyDiscountQuantity(Order& order, const Promotion& promotion, const QString& name)
{
    const PromotionDiscountQuantity& rule = *promotion.discountQuantity();
    const bool onTotal = rule.appliedOnTotal();
    struct Change {
        qsizetype index;
        Decimal128 discount, price, amount, d;
    };
    std::vector<Change> changes;
    const QList<OrderDetail>& lines = std::as_const(order).details();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OrderDetail& line = lines[i];
        if (!matches(rule, line))
            continue;
        const Decimal128& base = onTotal ? line.amount() : line.price();
        Decimal128 d = rule.type() == percent ? D::multiply(base, D::percentage(rule.value())) : rule.value();
        d = capped(d, rule.maximumDiscount());
        Change c{i, {}, line.price(), {}, d};
        if (onTotal) {
            c.discount = D::add(line.discount(), D::normalize(D::divide(d, line.quantity())));
            c.amount = D::negativeToZero(D::normalize(D::subtract(line.amount(), d)));
        } else {
            c.discount = D::normalize(D::add(line.discount(), d));
            c.price = D::negativeToZero(D::normalize(D::subtract(line.price(), d)));
            c.amount = D::multiply(D::add(c.price, OrderDetailExtension::modifierPrice(line)), line.quantity());
        }
        changes.push_back(std::move(c));
    }
    if (changes.empty())
        return;
    QList<OrderDetail>& target = order.details();
    for (const Change& c : changes) {
        OrderDetail& line = target[c.index];
        line.setDiscount(c.discount);
        line.setPrice(c.price);
        line.setAmount(c.amount);
        line.promotions().append(OrderDetailPromotion(promotion.id(), name, *promotion.type(),
                                                      {.discountType = rule.type(),
                                                       .discountValue = rule.value(),
                                                       .discountAmount = c.d,
                                                       .discountAppliedOnTotal = onTotal}));
    }
}

// "DISC_MIN_PRICE" and "DISC_TRX_QTY": a discount on the order, from its total at this moment
// (earlier transaction promotions are not yet subtracted: several percentages each take the same
// total).
template <class Rule>
void applyTransaction(Order& order, const Promotion& promotion, const Rule& rule, const QString& name)
{
    Decimal128 d = rule.type() == percent ? D::multiply(order.total(), D::percentage(rule.value())) : rule.value();
    d = capped(d, rule.maximumDiscount());
    // Worked out before anything changes: a failure leaves the order as it was.
    const Decimal128 discount = D::add(order.discount(), d);
    order.setDiscount(discount);
    // A rule without a type is a money discount; the entry needs a text, so it gets an empty one.
    order.promotions().append(
        OrderPromotion(promotion.id(), name, *promotion.type(), rule.type().value_or(QString()), rule.value(), d));
}

bool ruleMissing(const Promotion& promotion, PromotionType kind)
{
    switch (kind) {
    case PromotionType::BUY_GET:
        return !promotion.buyGet();
    case PromotionType::DISC_MIN_QTY:
        return !promotion.discountQuantity();
    case PromotionType::DISC_MIN_PRICE:
        return !promotion.discountAmount();
    case PromotionType::DISC_TRX_QTY:
        return !promotion.discountTransactionQuantity();
    }
    return true;
}

void applyOne(Order& order, Promotion& promotion, PromotionType kind)
{
    const QString name = PromotionExtension::spell(promotion);
    switch (kind) {
    case PromotionType::BUY_GET:
        applyBuyGet(order, promotion, name);
        break;
    case PromotionType::DISC_MIN_QTY:
        applyDiscountQuantity(order, promotion, name);
        break;
    case PromotionType::DISC_MIN_PRICE:
        applyTransaction(order, promotion, *promotion.discountAmount(), name);
        break;
    case PromotionType::DISC_TRX_QTY:
        applyTransaction(order, promotion, *promotion.discountTransactionQuantity(), name);
        break;
    }
}

} // namespace

void OrderExtension::calculatePromotion(Order& order, QList<Promotion>* promotions,
                                        std::initializer_list<PromotionType> pass)
{
    if (promotions) {
        for (Promotion& promotion : *promotions) {
            const auto kind = promotion.type() ? enumFromName<PromotionType>(*promotion.type()) : std::nullopt;
            if (!kind || std::find(pass.begin(), pass.end(), *kind) == pass.end())
                continue;
            if (ruleMissing(promotion, *kind)) {
                cannotApply(promotion, "its rule record is missing");
                continue;
            }
            // One promotion is applied whole or not at all: each rule works out everything that can
            // fail (a catalogue look-up that cannot be read, an amount beyond range) before it
            // changes the order, so a failure leaves the order as it was before this promotion.
            // No copy of the order is taken here: on a long order a copy per promotion costs
            // more than the promotions themselves.
            try {
                applyOne(order, promotion, *kind);
            } catch (const std::exception& e) {
                cannotApply(promotion, e.what());
            }
        }
    }
    // The whole discount the order holds, this run's and earlier ones'.
    order.setTotal(D::negativeToZero(D::subtract(order.total(), order.discount())));
    order.setPb1ableAmount(D::negativeToZero(D::subtract(order.pb1ableAmount(), order.discount())));
    order.setPpnableAmount(D::negativeToZero(D::subtract(order.ppnableAmount(), order.discount())));
}

// --- line operations ----------------------------------------------------------------------------

Decimal128 OrderDetailExtension::priceDiscount(const OrderDetail& line)
{
    Decimal128 sum;
    for (const auto& p : line.promotions())
        if (p.discountAmount() && D::isNotZero(*p.discountAmount()) && p.discountAppliedOnTotal() != true)
            sum = D::add(sum, *p.discountAmount());
    return sum;
}

Decimal128 OrderDetailExtension::totalDiscount(const OrderDetail& line)
{
    Decimal128 sum;
    for (const auto& p : line.promotions())
        if (p.discountAmount() && D::isNotZero(*p.discountAmount()) && p.discountAppliedOnTotal() == true)
            sum = D::add(sum, *p.discountAmount());
    return sum;
}

Decimal128 OrderDetailExtension::modifierPrice(const OrderDetail& line)
{
    Decimal128 sum;
    for (const auto& m : line.modifiers())
        sum = D::add(sum, m.price());
    return sum;
}

bool OrderDetailExtension::notReturnOrFreeItem(const OrderDetail& line)
{
    if (!D::isPositive(line.quantity()))
        return false;
    for (const auto& p : line.promotions())
        if (p.type() == QLatin1String("BUY_GET"))
            return false;
    return true;
}

Decimal128 ItemExtension::itemPrice(const Item& item, qint64 channelId)
{
    for (const auto& channel : item.channels())
        if (channel.channelId() == channelId)
            return channel.price();
    return item.price();
}

std::optional<qint64> OrderCustomerExtension::priceGroupId(const OrderCustomer& customer)
{
    return CustomerDao::priceGroupId(customer.serverId(), customer.temporaryId());
}

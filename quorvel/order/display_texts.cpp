/*
 * Turns stored promotion, price, payment-type and delivery-order records into one readable line
 * each, built from translation keys and Formats::spell figures joined by spaces. Promotion text
 * goes through hasRule, which checks that the record the type needs is present, then ruleText,
 * which picks the wording by the exact type string, then the minimum-amount suffix. Item and
 * category names come from ItemDao by id, and channel names come from the session's current
 * outlet. dayName, validOn and the seven public day tests share one numbering: 1 for Sunday
 * through 7 for Saturday.
 */
#include "quorvel/order/display_texts.h"

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/realm/item_dao.h"

#include "platform/i18n/translator.h"

#include <QStringList>

#include <exception>

using objectdb::Decimal128;
using D = Decimal128Extension;

namespace {

// Gives empty text when no id is given; ItemDao is asked only about a present id.
QString itemName(const std::optional<qint64>& id)
{
    return id ? ItemDao::name(*id) : QString();
}
QString categoryName(const std::optional<qint64>& id)
{
    return id ? ItemDao::categoryName(*id) : QString();
}

// The category's name when the rule names one, else the item's.
QString subject(const std::optional<qint64>& categoryId, const std::optional<qint64>& itemId)
{
    // The category wins: a rule carrying both ids reads with the category's name, and its item id
    // is not used.
    return categoryId ? categoryName(categoryId) : itemName(itemId);
}

// The value with "%" for a percentage rule, and its cap when it has one. An amount rule shows
// neither, even with a stored maximum.
QString valueText(const std::optional<QString>& type, const Decimal128& value, const Decimal128& maximum)
{
    // An absent type compares unequal to "%", so it reads as an amount. For example, type "%" with
    // value 10 and cap 5000 spells as 10, then "%", then the bracketed max part. A zero or
    // negative cap adds no bracket.
    QString text = Formats::spell(value);
    if (type == QStringLiteral("%")) {
        text += QLatin1Char('%');
        if (D::isPositive(maximum))
            text += QStringLiteral(" (") + i18n::tr("max") + QLatin1Char(' ') + Formats::spell(maximum)
                + QLatin1Char(')');
    }
    return text;
}

QString ruleText(const Promotion& promotion)
{
    // An absent type becomes empty text and so falls through to the empty answer at the end.
    const QString type = promotion.type().value_or(QString());
    if (type == QLatin1String("BUY_GET")) {
        // Each branch answers empty when the type's own rule record is absent, the same test
        // hasRule makes.
        if (!promotion.buyGet())
            return {};
        const auto& r = *promotion.buyGet();
        return QStringList{
            i18n::tr("buy"),  Formats::spell(r.sourceQuantity()),      subject(r.sourceCategoryId(), r.sourceItemId()),
            i18n::tr("free"), Formats::spell(r.destinationQuantity()), itemName(r.destinationItemId())}
            .join(QLatin1Char(' '));
    }
    if (type == QLatin1String("DISC_MIN_QTY")) {
        if (!promotion.discountQuantity())
            return {};
        const auto& r = *promotion.discountQuantity();
        QString text = QStringList{i18n::tr("buy"), Formats::spell(r.quantity()), subject(r.categoryId(), r.itemId()),
                                   i18n::tr("discount"), valueText(r.type(), r.value(), r.maximumDiscount())}
                           .join(QLatin1Char(' '));
        // Only the minimum-quantity kind carries the applied-on-total flag; it adds a bracketed
        // note after the value.
        if (r.appliedOnTotal())
            text += QStringLiteral(" (") + i18n::tr("applied_on_total_amount") + QLatin1Char(')');
        return text;
    }
    if (type == QLatin1String("DISC_MIN_PRICE")) {
        if (!promotion.discountAmount())
            return {};
        const auto& r = *promotion.discountAmount();
        return QStringList{i18n::tr("discount"), valueText(r.type(), r.value(), r.maximumDiscount()),
                           i18n::tr("minimum_transaction_nominal"), Formats::spell(r.amount())}
            .join(QLatin1Char(' '));
    }
    if (type == QLatin1String("DISC_TRX_QTY")) {
        if (!promotion.discountTransactionQuantity())
            return {};
        const auto& r = *promotion.discountTransactionQuantity();
        return QStringList{i18n::tr("buy"), Formats::spell(r.quantity()), subject(r.categoryId(), r.itemId()),
                           i18n::tr("discount_transaction"), valueText(r.type(), r.value(), r.maximumDiscount())}
            .join(QLatin1Char(' '));
    }
    return {};
}

bool hasRule(const Promotion& promotion)
{
    const QString type = promotion.type().value_or(QString());
    if (type == QLatin1String("BUY_GET"))
        return promotion.buyGet().has_value();
    if (type == QLatin1String("DISC_MIN_QTY"))
        return promotion.discountQuantity().has_value();
    if (type == QLatin1String("DISC_MIN_PRICE"))
        return promotion.discountAmount().has_value();
    if (type == QLatin1String("DISC_TRX_QTY"))
        return promotion.discountTransactionQuantity().has_value();
    return true; // a type outside the four has no rule and reads as its minimum part only
}

// A number outside 1…7 gives empty text, which spellDay still lists as an empty entry between
// commas.
QString dayName(qint64 day)
{
    switch (day) {
    case 1:
        return i18n::tr("sunday");
    case 2:
        return i18n::tr("monday");
    case 3:
        return i18n::tr("tuesday");
    case 4:
        return i18n::tr("wednesday");
    case 5:
        return i18n::tr("thursday");
    case 6:
        return i18n::tr("friday");
    case 7:
        return i18n::tr("saturday");
    default:
        return {};
    }
}

bool validOn(const Promotion& promotion, qint64 day)
{
    // An empty day list means every day; otherwise the day's number must be in the list.
    return promotion.days().isEmpty() || promotion.days().contains(day);
}

QString deliveryStatus(const std::optional<QString>& status)
{
    // These are exact, case-sensitive matches. An absent or unlisted status reads as created, and
    // FAILED reads as undetermined.
    const QString s = status.value_or(QString());
    if (s == QLatin1String("DRIVER_ALLOCATED"))
        return i18n::tr("driver_is_allocated");
    if (s == QLatin1String("DRIVER_ARRIVED"))
        return i18n::tr("driver_has_arrived");
    if (s == QLatin1String("COLLECTED"))
        return i18n::tr("driver_has_collected_items");
    if (s == QLatin1String("DELIVERED"))
        return i18n::tr("driver_has_delivered_items");
    if (s == QLatin1String("CANCELLED"))
        return i18n::tr("order_is_cancelled");
    if (s == QLatin1String("FAILED"))
        return i18n::tr("status_is_undetermined");
    return i18n::tr("order_is_created");
}

QString deliveryType(const std::optional<QString>& type)
{
    // Only that exact type string reads as platform delivery; any other value, an absent one
    // included, reads as take-away.
    return type == QStringLiteral("DeliveredByGrab") ? i18n::tr("delivered_by_grab") : i18n::tr("take_away");
}

} // namespace

QString PromotionExtension::spell(const Promotion& promotion)
{
    // A known type whose rule record is missing gives empty text, with no minimum-amount part
    // either.
    if (!hasRule(promotion))
        return {};
    QString text = ruleText(promotion);
    // The minimum shows only when it is above zero; a zero or negative minimum adds nothing.
    if (D::isPositive(promotion.minimumAmount()))
        text += QLatin1Char(' ') + i18n::tr("with_minimum_amount") + QLatin1Char(' ')
            + Formats::spell(promotion.minimumAmount());
    return text;
}

QString PromotionExtension::spellChannel(const Promotion& promotion)
{
    // No channel ids means the promotion is not limited to any channel.
    if (promotion.channelIds().isEmpty())
        return i18n::tr("all_channel");
    const api::OutletItem* outlet = nullptr;
    try {
        // The outlet is held by address and read in the loop below without being copied.
        outlet = &OrderPorts::session().currentOutlet();
    } catch (const std::exception&) {
        return {}; // signed out: no channel names to show
    }
    QStringList names;
    // Names follow the promotion's id order. An id the outlet does not list, or a channel with no
    // name or an empty one, is skipped, so a list of ids can still give empty text.
    for (qint64 id : promotion.channelIds()) {
        for (const auto& channel : outlet->channels) {
            if (channel.id == id) {
                if (channel.name && !channel.name->isEmpty())
                    names.append(*channel.name);
                // The first channel with a matching id ends the search for that id.
                break;
            }
        }
    }
    return names.join(QStringLiteral(", "));
}

QString PromotionExtension::spellDay(const Promotion& promotion)
{
    // Seven entries count as every day by their number alone, without checking which days they
    // are.
    if (promotion.days().isEmpty() || promotion.days().size() == 7)
        return i18n::tr("everyday");
    QStringList names;
    for (qint64 day : promotion.days())
        names.append(dayName(day));
    return names.join(QStringLiteral(", "));
}

// Each public day test only supplies its day's number to validOn.
bool PromotionExtension::sundayValid(const Promotion& p)
{
    return validOn(p, 1);
}
bool PromotionExtension::mondayValid(const Promotion& p)
{
    return validOn(p, 2);
}
bool PromotionExtension::tuesdayValid(const Promotion& p)
{
    return validOn(p, 3);
}
bool PromotionExtension::wednesdayValid(const Promotion& p)
{
    return validOn(p, 4);
}
bool PromotionExtension::thursdayValid(const Promotion& p)
{
    return validOn(p, 5);
}
bool PromotionExtension::fridayValid(const Promotion& p)
{
    return validOn(p, 6);
}
bool PromotionExtension::saturdayValid(const Promotion& p)
{
    return validOn(p, 7);
}

QString PriceExtension::spell(const Price& price)
{
    // The minimum quantity goes through Formats::spell like the price, so a fractional minimum
    // keeps its decimals.
    QString text
        = QStringList{i18n::tr("get_a_price_of"), Formats::spell(price.price()), i18n::tr("for_a_minimum_purchase_of"),
                      Formats::spell(price.minimalQuantity()), i18n::tr("item")}
              .join(QLatin1Char(' '));
    // Only the exact reference type "CATEGORY" adds the category part; with no reference id that
    // name reads as empty.
    if (price.referenceType() == QStringLiteral("CATEGORY"))
        text += QLatin1Char(' ') + i18n::tr("with_category") + QLatin1Char(' ') + categoryName(price.referenceId());
    return text;
}

QString PaymentTypeExtension::spell(const PaymentType& paymentType)
{
    const Decimal128& value = paymentType.discountValue();
    // A zero discount value gives empty text.
    if (!D::isNotZero(value))
        return {};
    // The sign picks the word and abs() drops the sign from the figure. So a value of -2 of type
    // "%" gives the additional-charge word, then 2, then "%".
    const QString word = D::isNegative(value) ? i18n::tr("additional_charge") : i18n::tr("discount");
    QString text = word + QLatin1Char(' ') + Formats::spell(value.abs());
    if (paymentType.discountType() == QStringLiteral("%"))
        text += QLatin1Char('%');
    return text;
}

QString OrderGrabMartExtension::spellStatus(const OrderGrabMart& part)
{
    return deliveryStatus(part.status());
}
QString OrderGrabMartExtension::spellType(const OrderGrabMart& part)
{
    return deliveryType(part.type());
}
QString OrderGrabFoodExtension::spellStatus(const OrderGrabFood& part)
{
    return deliveryStatus(part.status());
}
QString OrderGrabFoodExtension::spellType(const OrderGrabFood& part)
{
    return deliveryType(part.type());
}
QString OrderGoFoodExtension::spellStatus(const OrderGoFood& part)
{
    return deliveryStatus(part.status());
}

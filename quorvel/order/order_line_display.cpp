/*
 * Turns an order line and an order's channel into the texts the screens and receipts show.
 * lineView builds the whole view by calling amountLabel, priceLabel and modifierGroups, and takes
 * the per-unit and on-total promotion discounts from priceDiscount and totalDiscount. Money is
 * spelled by Formats::spell and fixed words come from the translator. The functions keep no state
 * between calls, so they can be called in any order.
 */
#include "quorvel/order/order_line_display.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_promotions.h"

#include "platform/i18n/translator.h"

using objectdb::Decimal128;
using D = Decimal128Extension;

QString OrderDetailExtension::amountLabel(const OrderDetail& line)
{
    // Zero is tested before the sign, so a zero amount always reads "free" and never "(0)".
    if (!D::isNotZero(line.amount()))
        return i18n::tr("free");
    // The negative amount is shown as its absolute value in parentheses: -5000 gives "(5.000)".
    if (D::isNegative(line.amount()))
        return QLatin1Char('(') + Formats::spell(line.amount().abs()) + QLatin1Char(')');
    return Formats::spell(line.amount());
}

QString OrderDetailExtension::priceLabel(const OrderDetail& line)
{
    QString text = QLatin1Char('@') + Formats::spell(line.price());
    const Decimal128 discount = priceDiscount(line);
    // Only per-unit promotion discounts count here; discounts taken off the line amount show up as
    // the saving mark in lineView instead.
    if (D::isNotZero(discount))
        text += QStringLiteral(" (disc. ") + Formats::spell(discount) + QLatin1Char(')');
    const Decimal128 modifiers = modifierPrice(line);
    // Only a positive modifier sum is added, with no space before "(+", so a zero or negative sum
    // adds nothing.
    if (D::isPositive(modifiers))
        text += QStringLiteral("(+") + Formats::spell(modifiers) + QLatin1Char(')');
    return text;
}

QList<OrderDetailExtension::ModifierGroupView> OrderDetailExtension::modifierGroups(const OrderDetail& line)
{
    QList<ModifierGroupView> groups;
    for (const auto& m : line.modifiers()) {
        ModifierGroupView* group = nullptr;
        for (auto& g : groups) {
            if (g.id == m.groupId()) {
                group = &g;
                break;
            }
        }
        if (!group) {
            groups.append({m.groupId(), m.groupName(), {}});
            // The pointer into the list is used only before the next append, which may move the
            // list's elements.
            group = &groups.last();
        }
        group->modifiers.append(m.name());
    }
    return groups;
}

OrderDetailExtension::LineView OrderDetailExtension::lineView(const OrderDetail& line)
{
    LineView v;
    // A line without an item record still gets a title, e.g. "2 x " with no name after it.
    v.title = Formats::spell(line.quantity()) + QStringLiteral(" x ") + (line.item() ? line.item()->name() : QString());
    // A zero unit price, such as a free promotion line's, leaves priceLabel absent.
    if (D::isNotZero(line.price()))
        v.priceLabel = priceLabel(line);
    v.amountLabel = amountLabel(line);
    v.modifierGroups = modifierGroups(line);
    if (line.note() && !line.note()->isEmpty())
        v.note = *line.note();
    if (!line.staffs().isEmpty()) {
        QStringList names;
        for (const auto& s : line.staffs())
            names.append(s.name());
        v.staff = names.join(QStringLiteral(", "));
    }
    if (!line.serialNumbers().isEmpty())
        v.serialNumbers = line.serialNumbers().join(QStringLiteral(", "));
    for (const auto& p : line.promotions())
        v.promotions.append(p.name());
    if (line.excludeTax())
        v.excludeTaxMark = QStringLiteral("**") + i18n::tr("exclude_tax");
    // Only discounts applied on the line amount count as saving; per-unit ones are already in
    // priceLabel.
    const Decimal128 saving = totalDiscount(line);
    if (D::isNotZero(saving))
        v.savingMark = QStringLiteral("**") + i18n::tr("saving") + QLatin1Char(' ') + Formats::spell(saving);
    return v;
}

OrderExtension::ChannelBadge OrderExtension::channelBadge(const Order& order)
{
    return channelBadge(order.channel() ? order.channel()->name() : QStringLiteral("INSTORE"));
}

OrderExtension::ChannelBadge OrderExtension::channelBadge(const QString& name)
{
    ChannelBadge b;
    if (name == QLatin1String("GOFOOD") || name == QLatin1String("GRABFOOD") || name == QLatin1String("GRABMART")) {
        b.kind = ChannelBadge::Kind::Picture;
        // For example, "GRABFOOD" gives "assets/image/grabfood_50px.png".
        b.picture = QStringLiteral("assets/image/") + name.toLower() + QStringLiteral("_50px.png");
        return b;
    }
    b.kind = ChannelBadge::Kind::Pill;
    b.text = name;
    if (name == QLatin1String("INSTORE")) {
        b.icon = QStringLiteral("storefront");
        b.swatch = ChannelBadge::Swatch::Blue;
    } else if (name == QLatin1String("WEBORDER")) {
        b.icon = QStringLiteral("language");
        b.swatch = ChannelBadge::Swatch::Orange;
    } else {
        b.icon = QStringLiteral("dashboard_customize");
        b.swatch = ChannelBadge::Swatch::Purple;
    }
    return b;
}

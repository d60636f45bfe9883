#pragma once
// How an order line is shown on every screen that lists lines, and the two labels receipts
// print for it; and the channel badge of an order. Pure functions of the records: the widgets
// lay out what these give.

#include "quorvel/realm/schemas_order.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace OrderDetailExtension {

// The line amount: translated "free" for zero, "(5.000)" for a negative amount, else "12.500".
QString amountLabel(const OrderDetail& line);
// "@15.000", with " (disc. 1.500)" for a per-unit promotion discount and "(+2.000)" for the
// modifiers' prices: "@15.000 (disc. 1.500)(+2.000)".
QString priceLabel(const OrderDetail& line);

// A modifier group as the line view shows it: groups in the order of their first modifier,
// each named after its first modifier's groupName.
struct ModifierGroupView {
    qint64 id = 0;
    QString name;
    QStringList modifiers; // modifier names in stored order
};
QList<ModifierGroupView> modifierGroups(const OrderDetail& line);

// Everything the line view shows, each part empty/absent when the line has none.
struct LineView {
    QString title;                     // "2 x Es Teh"
    std::optional<QString> priceLabel; // only when the unit price is not zero
    QString amountLabel;
    QList<ModifierGroupView> modifierGroups;
    std::optional<QString> note;           // absent for an absent or empty note
    std::optional<QString> staff;          // staff names joined by ", "
    std::optional<QString> serialNumbers;  // joined by ", "
    QStringList promotions;                // the promotion names, in stored order
    std::optional<QString> excludeTaxMark; // "**" + translated "exclude_tax"
    std::optional<QString> savingMark;     // "**" + translated "saving" + " " + the saving
};
LineView lineView(const OrderDetail& line);

} // namespace OrderDetailExtension

namespace OrderExtension {

// The channel badge: a platform picture for "GOFOOD", "GRABFOOD" and "GRABMART", else a pill with
// an icon, the channel name and a colour swatch ("INSTORE" blue, "WEBORDER" orange, any other
// name purple). An order without channel is "INSTORE". Names compare exactly.
struct ChannelBadge {
    enum class Kind { Picture, Pill };
    enum class Swatch { None, Blue, Orange, Purple };
    Kind kind = Kind::Pill;
    QString picture; // asset path of a platform picture
    QString icon;    // "storefront", "language" or "dashboard_customize" for a pill
    QString text;    // the channel name of a pill
    Swatch swatch = Swatch::None;
};
ChannelBadge channelBadge(const Order& order);
// The badge of a channel by its name (the sale screen's chosen channel).
ChannelBadge channelBadge(const QString& channelName);

} // namespace OrderExtension

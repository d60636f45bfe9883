#pragma once
// The drawn forms of an order line and of an order's channel, shared by every screen that lists
// lines (order detail, split bill, order return) and by the order list. Both are rebuilt from the
// records each time; they hold no state and change nothing.

#include "quorvel/order/order_line_display.h"
#include "quorvel/realm/schemas_order.h"

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>

struct ColorSwatch;
class QPainter;

namespace OrderDetailExtension {

// The line view: item row with quantity, name, unit-price label and amount, then modifier groups,
// note, staff, serial numbers, promotions, the exclude-tax mark and the saving mark, each left
// out when the line has none.
QWidget* widget(const OrderDetail& line, QWidget* parent = nullptr);

} // namespace OrderDetailExtension

namespace OrderExtension {

// The channel badge; small is the compact size of dense lists.
QWidget* channelWidget(const Order& order, bool small = false, QWidget* parent = nullptr);
// The same badge drawn by a painter, for lists whose rows are painted rather than widgets:
// its size, and the badge drawn with its top left corner at topLeft.
QSize channelBadgeSize(const ChannelBadge& badge, bool small);
void paintChannelBadge(QPainter& painter, const ChannelBadge& badge, bool small, const QPoint& topLeft);
// The delivery platform's picture of a picture badge, read from the assets folder; null for a
// pill badge or a picture that is not there.
QPixmap channelPicture(const ChannelBadge& badge);
// The colours of an order's status wherever it is tagged: orange while open, red when
// cancelled, blue otherwise.
const ColorSwatch& statusSwatch(const QString& status);

} // namespace OrderExtension

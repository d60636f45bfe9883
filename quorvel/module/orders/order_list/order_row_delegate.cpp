/*
 * Paints one order row from the model's roles, in a layout fixed at construction. The wide layout
 * is a table row whose cells come from the column weights; the narrow one is a card with texts on
 * the left and the status on the right. paint() draws the row ground and selection and hands the
 * rect to the layout painter. It then draws the bottom divider, all between a save and a restore
 * of the painter. Status colours come from the order extension's swatches, and a red mark follows
 * an order whose upload still waits.
 */
#include "quorvel/module/orders/order_list/order_row_delegate.h"

#include "quorvel/order/order_line_display.h"
#include "quorvel/widget/order_detail_widget.h"

#include "base/src/list/tile_delegate.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"

#include <QPainter>

namespace {

constexpr int kOrderRowPadding = 16;
constexpr int kPendingIcon = 18;
constexpr int kDetailIcon = 14;

// The red sync-problem mark of an order whose upload still waits, centred on y.
int drawPendingMark(QPainter* p, int x, int centreY)
{
    // The icon is fetched at the device's pixel ratio so it stays sharp on dense screens; a
    // painter without a device uses 1.0.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(QPoint(x, centreY - kPendingIcon / 2),
                  BaseIcons::named(QStringLiteral("sync_problem"), AppColors::error(), kPendingIcon, dpr));
    // The mark's width is returned, though the callers here place it from their own sums.
    return kPendingIcon;
}

// An icon and its text in the rest of `width`, elided; returns the width used.
int drawIconText(QPainter* p, const QString& icon, const QString& text, int x, int y, int height, int width,
                 const QColor& color)
{
    // Icon size 14 and a 4 px gap are fixed; the result is the width the helper reports as used.
    return TileDelegate::paintIconLine(p, icon, kDetailIcon, 4, text, QRect(x, y, width, height), color);
}

// A missing customer or facility name reads "N/A", as the rest of the application writes it.
QString nameOrNa(const QVariant& value)
{
    const QString name = value.toString();
    // An empty text counts as missing too, not only a null value.
    return name.isEmpty() ? QStringLiteral("N/A") : name;
}

} // namespace

OrderRowDelegate::OrderRowDelegate(bool wide, QObject* parent) : TileDelegate(Shape::Row, parent), m_wide(wide)
{
    setRowHeight(wide ? 64 : 84);
    setColumns(wide ? columnWeights() : QList<int>());
}

const QList<int>& OrderRowDelegate::columnWeights()
{
    // Seven weights, one per wide cell in painting order: number, channel, total, date, status,
    // customer, facility.
    static const QList<int> weights = {16, 12, 10, 14, 9, 13, 9};
    return weights;
}

QColor OrderRowDelegate::statusColor(const QString& status)
{
    // A cancelled order reads in the error colour whatever its swatch holds.
    if (status == QLatin1String("CANCEL"))
        return AppColors::error();
    const ColorSwatch& swatch = OrderExtension::statusSwatch(status);
    // Plain text on the list's surface: a light shade on the dark one, a deep one on the light.
    if (AppColors::darkMode())
        return swatch[500];
    // On the light surface an open order takes its deepest shade darkened a further 20, and other
    // statuses take that shade as it is.
    return status == QLatin1String("OPEN") ? ColorExtension::darken(swatch[900], 20) : swatch[900];
}

void OrderRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = option.rect;
    // Returns whether the row is selected; both painters then switch their text to the
    // on-primary-container colour.
    const bool selected = TileDelegate::paintRowGround(p, option);
    if (m_wide)
        paintWide(p, r, index, selected);
    else
        paintNarrow(p, r, index, selected);
    // A one-pixel divider on the row's last line, inset by the padding on both sides.
    p->fillRect(QRect(r.left() + kOrderRowPadding, r.bottom(), r.width() - 2 * kOrderRowPadding, 1),
                AppColors::outlineVariant());
    p->restore();
}

void OrderRowDelegate::paintWide(QPainter* p, const QRect& r, const QModelIndex& index, bool selected) const
{
    const QList<QRect> cells = columnRects(r, columns());
    // Every cell up to index 6 is read below, so with fewer cells only the ground and divider are
    // drawn.
    if (cells.size() < 7)
        return;
    const QColor text = selected ? AppColors::onPrimaryContainer() : AppColors::onSurface();
    const QFont font = BaseTheme::font(14);
    const QFontMetrics fm(font);
    p->setFont(font);
    p->setPen(text);
    auto cell = [&](int column, const QString& value) {
        const QRect& c = cells[column];
        p->drawText(c, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(value, Qt::ElideRight, c.width()));
    };

    // Number, then the pending mark.
    const QString number = index.data(NumberRole).toString();
    const bool pending = index.data(PendingRole).toBool();
    const QRect& numberCell = cells[0];
    // The number is elided into the cell minus room for the mark (18 + 6 gap), and the mark
    // follows the drawn text, so it stays inside the cell. Example: a 120 px cell of a pending
    // order leaves 96 px for the number.
    const int markRoom = pending ? kPendingIcon + 6 : 0;
    const QString shownNumber = fm.elidedText(number, Qt::ElideRight, qMax(0, numberCell.width() - markRoom));
    p->drawText(numberCell, Qt::AlignLeft | Qt::AlignVCenter, shownNumber);
    if (pending)
        drawPendingMark(p, numberCell.left() + fm.horizontalAdvance(shownNumber) + 6, numberCell.center().y());

    // The channel badge, clipped to its column.
    const OrderExtension::ChannelBadge badge = OrderExtension::channelBadge(index.data(ChannelRole).toString());
    const QSize badgeSize = OrderExtension::channelBadgeSize(badge, false);
    // The badge has a fixed size and is clipped to its cell rather than elided. The save and
    // restore drop the clip before the next cells.
    p->save();
    p->setClipRect(cells[1]);
    OrderExtension::paintChannelBadge(
        *p, badge, false, QPoint(cells[1].left(), cells[1].top() + (cells[1].height() - badgeSize.height()) / 2));
    p->restore();

    cell(2, index.data(TotalRole).toString());
    cell(3, index.data(DateRole).toString());

    // The status on a rounded tag in its container colour.
    const QString status = index.data(StatusRole).toString();
    if (!status.isEmpty()) {
        const QFont tagFont = BaseTheme::font(12, 700);
        const QFontMetrics tfm(tagFont);
        const QRect& c = cells[4];
        // The tag is the text plus 8 px on each side, capped at the cell's width. Its text is then
        // elided to the tag width minus 8, which keeps 4 px on each side when capped.
        const int width = qMin(c.width(), tfm.horizontalAdvance(status) + 16);
        const QRectF tag(c.left(), c.center().y() - (tfm.height() + 8) / 2.0, width, tfm.height() + 8);
        const ColorSwatch& swatch = OrderExtension::statusSwatch(status);
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::materialContainer(swatch));
        p->drawRoundedRect(tag, 6, 6);
        p->setFont(tagFont);
        p->setPen(AppColors::onMaterialContainer(swatch));
        p->drawText(tag, Qt::AlignCenter, tfm.elidedText(status, Qt::ElideRight, width - 8));
        // The tag changed the font and pen; the row's are put back for the customer and facility
        // cells.
        p->setFont(font);
        p->setPen(text);
    }
    cell(5, index.data(CustomerRole).toString());
    cell(6, index.data(FacilityRole).toString());
}

void OrderRowDelegate::paintNarrow(QPainter* p, const QRect& r, const QModelIndex& index, bool selected) const
{
    const QColor text = selected ? AppColors::onPrimaryContainer() : AppColors::onSurface();
    const QColor quiet = selected ? AppColors::onPrimaryContainer() : AppColors::onSurfaceVariant();
    const int right = r.right() - kOrderRowPadding;
    const int top = r.top() + 10;

    // Right: the status in its colour with the pending mark, the small channel badge below.
    const QString status = index.data(StatusRole).toString();
    const bool pending = index.data(PendingRole).toBool();
    const QFont statusFont = BaseTheme::font(14, 700);
    const QFontMetrics sfm(statusFont);
    const int lineHeight = 22;
    // Room for the status plus the mark (18 + 4 gap) when the order waits for its upload.
    const int statusWidth = sfm.horizontalAdvance(status) + (pending ? kPendingIcon + 4 : 0);
    const OrderExtension::ChannelBadge badge = OrderExtension::channelBadge(index.data(ChannelRole).toString());
    const QSize badgeSize = OrderExtension::channelBadgeSize(badge, true);
    // The right side is as wide as the wider of status and badge, but never more than half the
    // row, so the texts on the left keep at least half.
    const int side = qMin(qMax(statusWidth, badgeSize.width()), r.width() / 2);
    // The status starts statusWidth before the right edge. With a mark its text ends 22 px short
    // of the edge, and the 18 px mark fills the last part after a 4 px gap.
    int x = right - statusWidth;
    p->setFont(statusFont);
    // A selected row draws the status in the row's text colour, as the status colour may not read
    // on the selection.
    p->setPen(selected ? text : statusColor(status));
    p->drawText(QRect(x, top, sfm.horizontalAdvance(status), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, status);
    if (pending)
        drawPendingMark(p, right - kPendingIcon, top + lineHeight / 2);
    OrderExtension::paintChannelBadge(*p, badge, true, QPoint(right - badgeSize.width(), top + lineHeight + 6));

    // Left: number in bold and total; the date; the customer and the facility.
    const int left = r.left() + kOrderRowPadding;
    // The left column runs from the padding to 12 px short of the right side, and is never
    // negative.
    const int width = qMax(0, right - side - 12 - left);
    const QFont numberFont = BaseTheme::font(15, 700);
    const QFont totalFont = BaseTheme::font(15);
    const QString number = index.data(NumberRole).toString();
    const QString total = QStringLiteral(" • ") + index.data(TotalRole).toString();
    const QFontMetrics nfm(numberFont), tfm(totalFont);
    // The number is elided to what the total leaves free, so the total shows in full whenever the
    // two fit together.
    const QString shownNumber = nfm.elidedText(number, Qt::ElideRight, qMax(0, width - tfm.horizontalAdvance(total)));
    p->setFont(numberFont);
    p->setPen(text);
    p->drawText(QRect(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, shownNumber);
    const int numberWidth = nfm.horizontalAdvance(shownNumber);
    p->setFont(totalFont);
    // The total starts where the drawn number ends and is elided to what remains.
    p->drawText(QRect(left + numberWidth, top, qMax(0, width - numberWidth), lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, tfm.elidedText(total, Qt::ElideRight, qMax(0, width - numberWidth)));

    p->setFont(BaseTheme::font(12));
    const int detailHeight = 20;
    int y = top + lineHeight + 2;
    drawIconText(p, QStringLiteral("calendar_today"), index.data(DateRole).toString(), left, y, detailHeight, width,
                 quiet);
    y += detailHeight;
    const QVariant customer = index.data(CustomerRole);
    const QVariant facility = index.data(FacilityRole);
    int used = 0;
    // An invalid role value means the order has no customer or facility, and its item is left out;
    // a valid but empty name reads N/A.
    if (customer.isValid()) {
        // Beside a facility the customer takes at most half of the line.
        const int room = facility.isValid() ? width / 2 : width;
        // used is the customer's drawn width plus a 12 px gap, where the facility's item then
        // starts.
        used = drawIconText(p, QStringLiteral("people"), nameOrNa(customer), left, y, detailHeight, room, quiet) + 12;
    }
    if (facility.isValid())
        drawIconText(p, QStringLiteral("table_restaurant"), nameOrNa(facility), left + used, y, detailHeight,
                     width - used, quiet);
}

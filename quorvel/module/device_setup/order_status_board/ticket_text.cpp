/*
 * Wraps and measures plain text with a QTextLayout, so sizing and painting a card break lines the
 * same way. Both public functions go through layOut, which stacks the lines from the top at the
 * given width; size returns the result, and draw paints it at the rect's top-left.
 */
#include "quorvel/module/device_setup/order_status_board/ticket_text.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

// Lays the text out in lines of at most width; gives the height and the widest line.
QSizeF layOut(QTextLayout& layout, qreal width, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Width is at least 1, so a zero or negative width still gives lines of positive width.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
        // naturalTextWidth is the width the line's text takes, not the wrap width, so short text
        // reports less than width.
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, y);
}

} // namespace

QSizeF TicketText::size(const QString& text, const QFont& font, qreal width)
{
    // Empty text measures 0 by 0 and takes no space.
    if (text.isEmpty())
        return QSizeF(0, 0);
    QTextLayout layout(text, font);
    // Alignment moves lines within the width but does not change where they break, so measuring
    // uses left alignment.
    return layOut(layout, width, Qt::AlignLeft);
}

void TicketText::draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                      Qt::Alignment alignment)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font);
    layOut(layout, rect.width(), alignment);
    // Only the rect's width and top-left are used; its height does not limit what is drawn.
    layout.draw(&painter, rect.topLeft());
}

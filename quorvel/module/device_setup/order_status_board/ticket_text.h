#pragma once
// Plain text wrapped to a width, as the ticket cards paint it: at word boundaries, and inside a
// word only when the word alone is wider than the width. Never read as markup.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

struct TicketText {
    // The height the text takes in width, and the width of its widest line.
    static QSizeF size(const QString& text, const QFont& font, qreal width);
    // Draws the text in rect (wrapped to its width) with the painter's pen; a right alignment
    // puts each line at the right edge.
    static void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     Qt::Alignment alignment = Qt::AlignLeft);
};

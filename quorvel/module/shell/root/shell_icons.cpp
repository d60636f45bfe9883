/*
 * Draws each shell icon as vector paths: paint saves the painter, moves the origin to the box's
 * top-left and scales each axis by its side over 24, so every shape is written in grid units, then
 * restores it. The Pen helper carries the painter, colour and filled flag, and each shape call
 * decides for its own path whether the fill applies. Details pass fillable false and stay outlines
 * on a filled icon.
 */
#include "quorvel/module/shell/root/shell_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Drawing happens on a 24 × 24 grid scaled into the box.
struct Pen {
    QPainter& p;
    QColor color;
    bool filled;

    // Fills before stroking so the outline lies on top of the fill. The 2.0 width is in grid
    // units, so a 48-pixel box gets a 4-pixel stroke.
    void shape(const QPainterPath& path, bool fillable = true) const
    {
        if (filled && fillable)
            p.fillPath(path, color);
        p.strokePath(path, QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void line(QPointF a, QPointF b) const
    {
        // The pen is set on every call because the painter arrives with the caller's pen; restore
        // puts that pen back afterwards.
        p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(a, b);
    }
};

QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal r = 1.5)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// A head circle of radius 3.5·scale sits above a dome running from top + 9·scale to top +
// 16·scale, and the dome is closed by a straight base so it can fill. At scale 1 the figure is 16
// units tall and 13 wide, centred on cx.
QPainterPath person(qreal cx, qreal top, qreal scale)
{
    QPainterPath path = circle(cx, top + 3.5 * scale, 3.5 * scale);
    QPainterPath body;
    body.moveTo(cx - 6.5 * scale, top + 16 * scale);
    body.cubicTo(cx - 6.5 * scale, top + 9 * scale, cx + 6.5 * scale, top + 9 * scale, cx + 6.5 * scale,
                 top + 16 * scale);
    body.closeSubpath();
    return path + body;
}

} // namespace

void ShellIcons::paint(QPainter& painter, ShellIcon icon, const QRectF& box, const QColor& color, bool filled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The axes scale apart, so a 48 × 24 box draws the icon twice as wide as it is tall.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setBrush(Qt::NoBrush);
    const Pen pen{painter, color, filled};
    switch (icon) {
    case ShellIcon::dashboard:
        pen.shape(rect(3, 3, 8, 10));
        pen.shape(rect(13, 3, 8, 6));
        pen.shape(rect(3, 15, 8, 6));
        pen.shape(rect(13, 11, 8, 10));
        break;
    case ShellIcon::history: {
        QPainterPath arc;
        // Starts at 150° and sweeps 300° clockwise, leaving a 60° gap on the left where the arrow
        // lines sit. As an open arc it is never filled.
        arc.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 150);
        arc.arcTo(QRectF(3.5, 3.5, 17, 17), 150, -300);
        pen.shape(arc, false);
        pen.line({4.2, 7.2}, {4.6, 10.8});
        pen.line({4.6, 10.8}, {8.0, 9.6});
        pen.line({12, 8}, {12, 12.5});
        pen.line({12, 12.5}, {15, 14.5});
        break;
    }
    case ShellIcon::assignment:
        pen.shape(rect(5, 4, 14, 17));
        pen.shape(rect(9, 2.5, 6, 3, 1), false);
        pen.line({8.5, 10}, {15.5, 10});
        pen.line({8.5, 14}, {15.5, 14});
        pen.line({8.5, 18}, {12.5, 18});
        break;
    case ShellIcon::people:
        pen.shape(person(9, 4, 1.0));
        // Only the front figure fills; the 0.8-scale one behind it stays an outline.
        pen.shape(person(17, 6, 0.8), false);
        break;
    case ShellIcon::tableBar:
        pen.shape(rect(3, 7, 18, 4, 2));
        pen.line({7, 11}, {6, 20});
        pen.line({17, 11}, {18, 20});
        break;
    case ShellIcon::groups:
        pen.shape(person(12, 5, 0.9));
        pen.shape(person(5, 8, 0.6), false);
        pen.shape(person(19, 8, 0.6), false);
        break;
    case ShellIcon::loyalty: {
        QPainterPath tag;
        tag.moveTo(3, 12);
        tag.lineTo(11, 4);
        tag.lineTo(20, 4);
        tag.lineTo(20, 13);
        tag.lineTo(12, 21);
        tag.closeSubpath();
        pen.shape(tag);
        pen.shape(circle(16, 8, 1.3), false);
        break;
    }
    case ShellIcon::engineering:
        pen.shape(person(9, 4, 0.95));
        pen.shape(circle(18.5, 8, 2.5), false);
        pen.line({18.5, 4}, {18.5, 5});
        pen.line({18.5, 11}, {18.5, 12});
        break;
    case ShellIcon::warehouse: {
        QPainterPath house;
        house.moveTo(3, 21);
        house.lineTo(3, 8);
        house.lineTo(12, 3);
        house.lineTo(21, 8);
        house.lineTo(21, 21);
        house.closeSubpath();
        pen.shape(house);
        pen.shape(rect(7, 12, 10, 9, 0.5), false);
        pen.line({7, 15}, {17, 15});
        pen.line({7, 18}, {17, 18});
        break;
    }
    case ShellIcon::trendingUp:
        // Built only from lines, so filled has no effect here. The last two segments form the
        // arrow head at (21, 7).
        pen.line({3, 17}, {9, 11});
        pen.line({9, 11}, {13, 15});
        pen.line({13, 15}, {21, 7});
        pen.line({15, 7}, {21, 7});
        pen.line({21, 7}, {21, 13});
        break;
    case ShellIcon::badge:
        pen.shape(rect(3, 7, 18, 14));
        pen.shape(rect(9.5, 3, 5, 6, 1), false);
        pen.shape(circle(9, 13.5, 2), false);
        pen.line({13.5, 13}, {18, 13});
        pen.line({13.5, 16.5}, {18, 16.5});
        break;
    case ShellIcon::stickyNote: {
        QPainterPath note;
        note.moveTo(3, 3);
        note.lineTo(21, 3);
        note.lineTo(21, 15);
        note.lineTo(15, 21);
        note.lineTo(3, 21);
        note.closeSubpath();
        pen.shape(note);
        // The path already cuts the corner from (21, 15) to (15, 21); these two lines draw the
        // fold inside that cut.
        pen.line({15, 21}, {15, 15});
        pen.line({15, 15}, {21, 15});
        break;
    }
    case ShellIcon::wallet:
        pen.shape(rect(3, 6, 18, 14, 2));
        pen.shape(rect(14, 10.5, 7, 5, 1), false);
        pen.line({5, 6}, {16, 3});
        break;
    case ShellIcon::home: {
        QPainterPath house;
        house.moveTo(4, 11);
        house.lineTo(12, 3.5);
        house.lineTo(20, 11);
        house.lineTo(20, 21);
        house.lineTo(14.5, 21);
        house.lineTo(14.5, 15);
        house.lineTo(9.5, 15);
        house.lineTo(9.5, 21);
        house.lineTo(4, 21);
        house.closeSubpath();
        pen.shape(house);
        break;
    }
    case ShellIcon::accountCircle: {
        // Filled reads as a heavier outline: a solid disc would swallow the face.
        const qreal width = filled ? 2.8 : 2.0;
        // Strokes directly instead of through Pen so the width can grow with filled: 2.8 is 40 %
        // heavier than the 2.0 outline.
        const QPen line(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(circle(12, 12, 9.5), line);
        QPainterPath head = circle(12, 9.5, 3.2);
        // Only the head fills; the ring and the open shoulder curve stay strokes.
        if (filled)
            painter.fillPath(head, color);
        painter.strokePath(head, line);
        QPainterPath shoulders;
        shoulders.moveTo(6.5, 18.2);
        shoulders.cubicTo(8, 15, 16, 15, 17.5, 18.2);
        painter.strokePath(shoulders, line);
        break;
    }
    case ShellIcon::pointOfSale:
        pen.shape(rect(4, 3, 16, 6, 1));
        pen.shape(rect(3, 11, 18, 10, 1.5));
        pen.line({7, 9}, {7, 11});
        pen.line({17, 9}, {17, 11});
        pen.line({7, 17}, {17, 17});
        break;
    case ShellIcon::chevronRight:
        pen.line({9, 5}, {16, 12});
        pen.line({16, 12}, {9, 19});
        break;
    }
    // Undoes the translate, scale, render hint, brush and any pen set by line, so the caller's
    // painter is left as it was.
    painter.restore();
}

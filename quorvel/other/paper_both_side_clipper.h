#pragma once
// The outline of a strip of receipt paper torn off a roll: straight sides and a scalloped top
// and bottom edge. Previews of printed documents are clipped to it.

#include <QObject>
#include <QPainterPath>
#include <QSizeF>

class QWidget;

class PaperBothSidesClipper {
public:
    // Depth of the curve's control point; each scallop reaches half of it into the paper.
    static constexpr double kScallopDepth = 15.0;
    static constexpr int kScallops = 50;

    // The closed outline for an area of `size` logical pixels, origin at its top-left corner.
    QPainterPath getClip(const QSizeF& size) const;

    // True whenever `previous` is another clipper: a clipper made afresh recomputes the outline.
    bool shouldReclip(const PaperBothSidesClipper* previous) const { return previous != this; }

    // Keeps `widget` masked to the outline of its current size, following every resize. The
    // filter belongs to the widget.
    static void install(QWidget* widget);
};

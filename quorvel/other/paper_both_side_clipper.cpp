/*
 * Masks a widget to the torn-paper outline: install attaches a ClipFilter owned by the widget,
 * which takes the outline from getClip when it is made and again on each resize.
 */
#include "quorvel/other/paper_both_side_clipper.h"

#include <QEvent>
#include <QRegion>
#include <QWidget>

namespace {

class ClipFilter : public QObject {
public:
    explicit ClipFilter(QWidget* widget) : QObject(widget), m_widget(widget) { apply(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Resize)
            apply();
        // Returning false lets the resize still reach the widget.
        return false;
    }

private:
    void apply()
    {
        const QPainterPath path = PaperBothSidesClipper().getClip(m_widget->size());
        m_widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    QWidget* m_widget;
};

} // namespace

QPainterPath PaperBothSidesClipper::getClip(const QSizeF& size) const
{
    const double w = size.width();
    const double h = size.height();
    // Each edge gets kScallops arcs of width s; e.g. 400 pixels wide gives s = 8, with the bottom
    // traced left to right and the top right to left, back to the origin.
    const double s = w / kScallops;

    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, h);
    double x = 0;
    // s is 0 for a zero-wide area, which leaves both edges straight.
    if (s > 0) {
        while (x < w) {
            path.quadTo(x + s / 2, h - kScallopDepth, x + s, h);
            x += s;
        }
    }
    path.lineTo(w, 0);
    if (s > 0) {
        while (x > 0) {
            path.quadTo(x - s / 2, kScallopDepth, x - s, 0);
            x -= s;
        }
    }
    path.closeSubpath();
    return path;
}

void PaperBothSidesClipper::install(QWidget* widget)
{
    widget->installEventFilter(new ClipFilter(widget));
}

/*
 * A one-pixel dotted rule. The widget's paintEvent and outside painters both go through the static
 * paint(), which reads the colour from AppColors on each call; the widget also repaints on each
 * theme change.
 */
#include "base/src/widget/dotted_line.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"

#include <QPainter>

DottedLine::DottedLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dottedLine"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
}

QColor DottedLine::color()
{
    return AppColors::outlineVariant();
}

void DottedLine::paint(QPainter& painter, const QPoint& from, const QPoint& to)
{
    painter.save();
    // Dots on whole pixels: smoothed, a one-pixel dot would spread over two fainter ones.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color(), 1, Qt::DotLine));
    painter.drawLine(from, to);
    painter.restore();
}

void DottedLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The end point is drawn too, hence width() - 1: a widget 100 wide covers pixels 0 to 99.
    paint(p, QPoint(0, 0), QPoint(width() - 1, 0));
}

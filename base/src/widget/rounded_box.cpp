#include "base/src/widget/rounded_box.h"

#include "base/src/widget/base_theme.h"

#include <QPainter>
#include <QPainterPath>

RoundedBox::RoundedBox(ColorRole fill, ColorRole border, int radius, Edge edge, QWidget* parent)
    : QFrame(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius), m_edge(edge)
{
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_fill) {
        QPainterPath path;
        path.addRoundedRect(r, m_radius, m_radius);
        p.fillPath(path, m_fill());
    }
    if (!m_border || m_edge == none)
        return;
    QPen pen(m_border(), 1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (m_edge) {
    case all:
        p.drawRoundedRect(r, m_radius, m_radius);
        break;
    case top:
        p.drawLine(r.topLeft(), r.topRight());
        break;
    case bottom:
        p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case none:
        break;
    }
}

#include "base/src/widget/rounded_box.h"

#include "base/src/widget/base_theme.h"

#include <QEvent>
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

void RoundedBox::clipContent(QWidget* content)
{
    if (m_clipped)
        m_clipped->removeEventFilter(this);
    m_clipped = content;
    if (content)
        content->installEventFilter(this);
    updateClip();
}

void RoundedBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateClip();
}

bool RoundedBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_clipped && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        updateClip();
    return QFrame::eventFilter(watched, event);
}

void RoundedBox::updateClip()
{
    if (!m_clipped || m_clipped->size().isEmpty())
        return;
    // Inside the outline's line, in the content's own coordinates.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), qMax(0, m_radius - 1), qMax(0, m_radius - 1));
    path.translate(-m_clipped->pos());
    m_clipped->setMask(QRegion(path.toFillPolygon().toPolygon()) & QRegion(m_clipped->rect()));
}

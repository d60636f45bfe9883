/*
 * Paints the sign-in screen's small pieces with QPainter. LogoView scales its picture to a fixed
 * height, or writes the brand name when there is no picture. FieldGlyph draws one of four vector
 * glyphs chosen by its kind. HeaderBand fills the polygon that MyClipper builds from the widget's
 * size. FieldGlyph and HeaderBand repaint on the theme's changed signal, so their colours follow
 * the current theme.
 */
#include "quorvel/module/account/sign_in/sign_in_widgets.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_theme.h"

#include <QPainter>

LogoView::LogoView(const QString& asset, int height, std::function<QColor()> textColor, QWidget* parent)
    : QWidget(parent), m_height(height), m_textColor(std::move(textColor))
{
    setObjectName(QStringLiteral("logo"));
    m_picture = BaseAssets::picture(asset);
    // The picture must be loaded first, since sizeHint() measures it.
    setFixedSize(sizeHint());
}

QSize LogoView::sizeHint() const
{
    if (!m_picture.isNull() && m_picture.height() > 0)
        return QSize(m_picture.width() * m_height / m_picture.height(), m_height);
    // The same font as paintEvent uses, so the measured width matches the drawn text; the 4 extra
    // pixels are slack.
    const QFontMetrics metrics(BaseTheme::font(m_height * 2 / 3, 800));
    return QSize(metrics.horizontalAdvance(QStringLiteral("quorvel")) + 4, m_height);
}

void LogoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_picture.isNull()) {
        // Stretched to the widget's rect, which the constructor fixed at the aspect-correct size.
        painter.drawPixmap(rect(), m_picture);
        return;
    }
    painter.setFont(BaseTheme::font(m_height * 2 / 3, 800));
    // The colour is asked for on each paint, so it is whatever the function gives at that moment.
    painter.setPen(m_textColor());
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("quorvel"));
}

FieldGlyph::FieldGlyph(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setFixedSize(24, 24);
    // Repaints when the theme changes, so the pen colour is read again.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
}

void FieldGlyph::setKind(Kind kind)
{
    m_kind = kind;
    update();
}

void FieldGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppColors::onSurfaceVariant(), 1.8);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A 3 px inset leaves an 18 x 18 square for the shapes.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    switch (m_kind) {
    case Kind::at: {
        QFont font = BaseTheme::font(18, 600);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("@"));
        break;
    }
    case Kind::lock: {
        // The lock body takes the lower 55 % of the square.
        const QRectF body(r.left() + 2, r.top() + r.height() * 0.45, r.width() - 4, r.height() * 0.55);
        p.drawRoundedRect(body, 2, 2);
        const QRectF shackle(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.9);
        // Angles count in sixteenths of a degree: 0 to 180 * 16 draws the upper half of the
        // ellipse.
        p.drawArc(shackle, 0, 180 * 16);
        // Both legs run from the arc's mid-height down to the body's top, joining shackle and
        // body.
        p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
        p.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
        break;
    }
    case Kind::eye:
    case Kind::eyeOff: {
        QPainterPath eye;
        eye.moveTo(r.left(), r.center().y());
        // Two quadratic curves, with control points 2 px beyond the inset square, meet at both
        // corners of the eye.
        eye.quadTo(r.center().x(), r.top() - 2, r.right(), r.center().y());
        eye.quadTo(r.center().x(), r.bottom() + 2, r.left(), r.center().y());
        p.drawPath(eye);
        p.drawEllipse(r.center(), 3.2, 3.2);
        if (m_kind == Kind::eyeOff)
            p.drawLine(r.topLeft() + QPointF(1, 1), r.bottomRight() - QPointF(1, 1));
        break;
    }
    }
}

QPainterPath MyClipper::clip(const QSizeF& size)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, size.height());
    path.lineTo(size.width(), size.height() * 0.8);
    path.lineTo(size.width(), 0);
    path.closeSubpath();
    return path;
}

HeaderBand::HeaderBand(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("headerBand"));
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
}

void HeaderBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // fillPath draws no outline, so only the clipped area is coloured.
    p.fillPath(MyClipper::clip(size()), AppColors::primary());
}

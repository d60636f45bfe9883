/*
 * Paints the sale screen's own controls: a button in four styles, the cart button with a discard
 * zone, and a sideways-scrolling strip with faded edges. Each control paints itself from theme
 * colours and icons, and each sizeHint uses the same measurements as its paintEvent, so the two
 * must change together. CartButton lays a transparent HitArea over its right 70 pixels, making
 * that zone a separate button. HorizontalStrip hosts a row layout, turns wheel turns into sideways
 * scrolling, and keeps a StripFade overlay on its viewport that repaints on every change of the
 * scroll bar.
 */
#include "quorvel/module/sale/sale/sale_widgets.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace sale {

SaleChip::SaleChip(Style style, const QString& icon, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_icon(icon)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Only the menu style gets a tooltip, because it paints just its icon and never its text.
    if (!text.isEmpty() && style == Style::menu)
        setToolTip(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SaleChip::setCurrent(bool current)
{
    // Repaints only when the state actually changes.
    if (m_current == current)
        return;
    m_current = current;
    update();
}

void SaleChip::setIconName(const QString& icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void SaleChip::setPicture(const QPixmap& picture)
{
    // The badge's width follows the picture's proportions, so the size hint changes along with it.
    m_picture = picture;
    updateGeometry();
    update();
}

QSize SaleChip::sizeHint() const
{
    // Chip with text: the uppercase text's advance plus 14 pixels on each side. Badge with
    // picture: the picture is scaled to a height of 10, so 60×20 gives 30 + 36 = 66. Badge with
    // text: 40 pixels of text gives 92.
    switch (m_style) {
    case Style::menu:
        return {40, 40};
    case Style::plain:
        return {36, 36};
    case Style::chip: {
        if (text().isEmpty())
            return {48, 40};
        const QFontMetrics fm(BaseTheme::font(13, 700));
        return {fm.horizontalAdvance(text().toUpper()) + 28, 40};
    }
    case Style::badge: {
        const QFontMetrics fm(BaseTheme::font(10, 700));
        if (!m_picture.isNull())
            return {m_picture.width() * 10 / qMax(1, m_picture.height()) + 36, 32};
        return {fm.horizontalAdvance(text()) + 12 + 4 + 16 + 20, 32};
    }
    }
    // Reached only by a value outside the four styles.
    return {40, 40};
}

void SaleChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts 1-pixel outlines on pixel centres, so their edges are not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal dpr = devicePixelRatioF();
    // A disabled chip is drawn at 0.38 opacity in every style.
    if (!isEnabled())
        p.setOpacity(0.38);
    const bool hover = underMouse();
    switch (m_style) {
    case Style::menu: {
        p.setPen(m_current ? QPen(Qt::NoPen) : QPen(AppColors::outlineVariant(), 1));
        p.setBrush(m_current ? AppColors::primaryContainer() : AppColors::surfaceContainerLowest());
        p.drawRoundedRect(box, 10, 10);
        const QColor ink = m_current ? AppColors::primary() : AppColors::onSurfaceVariant();
        p.drawPixmap(QRect((width() - 22) / 2, (height() - 22) / 2, 22, 22), BaseIcons::named(m_icon, ink, 22, dpr));
        break;
    }
    case Style::plain: {
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(128, 128, 128, 40));
            p.drawEllipse(box);
        }
        p.drawPixmap(QRect((width() - 22) / 2, (height() - 22) / 2, 22, 22),
                     BaseIcons::named(m_icon, AppColors::onSurfaceVariant(), 22, dpr));
        break;
    }
    case Style::chip: {
        p.setPen(m_current ? QPen(AppColors::onTertiaryContainer(), 1) : QPen(AppColors::outlineVariant(), 1));
        p.setBrush(m_current ? AppColors::tertiaryContainer() : AppColors::surfaceContainerLowest());
        p.drawRoundedRect(box, 10, 10);
        const QColor ink = m_current ? AppColors::onTertiaryContainer() : AppColors::onSurfaceVariant();
        if (text().isEmpty()) {
            p.drawPixmap(QRect((width() - 20) / 2, (height() - 20) / 2, 20, 20),
                         BaseIcons::named(m_icon, ink, 20, dpr));
        } else {
            p.setFont(BaseTheme::font(13, 700));
            p.setPen(ink);
            // The text is uppercased here just as in sizeHint, so it fits the measured width.
            p.drawText(rect(), Qt::AlignCenter, text().toUpper());
        }
        break;
    }
    case Style::badge: {
        p.setPen(QPen(AppColors::outline(), 1));
        p.setBrush(AppColors::surfaceContainerLowest());
        p.drawRoundedRect(box, 8, 8);
        const QColor ink = AppColors::onSurface();
        int x = 10;
        if (!m_picture.isNull()) {
            // The picture keeps its aspect ratio at a height of 10. The arrow then sits 4 pixels
            // after it, because sizeHint added 36.
            const int w = m_picture.width() * 10 / qMax(1, m_picture.height());
            p.drawPixmap(QRect(x, (height() - 10) / 2, w, 10), m_picture);
            x += w + 4;
        } else {
            // The icon takes 12 pixels plus a 4-pixel gap, and the text follows at x = 26.
            p.drawPixmap(QRect(x, (height() - 12) / 2, 12, 12), BaseIcons::named(m_icon, ink, 12, dpr));
            x += 16;
            p.setFont(BaseTheme::font(10, 700));
            p.setPen(ink);
            const int w = QFontMetrics(p.font()).horizontalAdvance(text());
            p.drawText(QRect(x, 0, w + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
            x += w + 4;
        }
        p.drawPixmap(QRect(width() - 22, (height() - 16) / 2, 16, 16),
                     BaseIcons::pixmap(BaseIcon::arrowDropDown, ink, 16, dpr));
        break;
    }
    }
}

namespace {
// A button that only takes taps: its owner paints it.
class HitArea : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Paints nothing, so the cart button's red zone shows through.
    void paintEvent(QPaintEvent*) override {}
};
} // namespace

CartButton::CartButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("cartButton"));
    setCursor(Qt::PointingHandCursor);
    // With the 70-pixel height, the 70-pixel discard zone is a square at the right end.
    setFixedHeight(70);
    m_discard = new HitArea(this);
    m_discard->setObjectName(QStringLiteral("discardCart"));
    m_discard->setCursor(Qt::PointingHandCursor);
}

void CartButton::setContent(const QString& lines, const QString& total)
{
    m_lines = lines;
    m_total = total;
    update();
}

void CartButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The hit area follows the red zone painted in paintEvent on every resize.
    m_discard->setGeometry(width() - 70, 0, 70, height());
}

void CartButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    // Clipping to the rounded shape makes both fills follow the corners.
    p.setClipPath(shape);
    p.fillRect(rect(), AppColors::primary());
    p.fillRect(QRect(width() - 70, 0, 70, height()), AppColors::error());
    const QColor ink = AppColors::onPrimary();
    const qreal dpr = devicePixelRatioF();
    p.drawPixmap(QRect(16, (height() - 28) / 2, 28, 28),
                 BaseIcons::named(QStringLiteral("shopping_basket"), ink, 28, dpr));
    const int textLeft = 56;
    // The text stops 12 pixels short of the discard zone. A width of 360 leaves 222 pixels, and
    // longer text is elided.
    const int textWidth = width() - 70 - textLeft - 12;
    p.setPen(ink);
    p.setFont(BaseTheme::font(13));
    p.drawText(QRect(textLeft, 12, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_lines, Qt::ElideRight, textWidth));
    p.setFont(BaseTheme::font(18, 700));
    p.drawText(QRect(textLeft, 32, textWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_total, Qt::ElideRight, textWidth));
    // 23 + 24 + 23 pixels centre the icon in the 70-pixel zone.
    p.drawPixmap(QRect(width() - 70 + 23, (height() - 24) / 2, 24, 24),
                 BaseIcons::named(QStringLiteral("delete"), AppColors::onError(), 24, dpr));
}

namespace {
// Paints the fades over the strip's edges; takes no input, so taps reach the entries below.
class StripFade : public QWidget {
public:
    StripFade(HorizontalStrip* strip, std::function<QColor()> behind)
        : QWidget(strip), m_strip(strip), m_behind(std::move(behind))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // The fade colour comes from the strip's owner, so the fade is repainted when the theme
        // changes.
        connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor solid = m_behind();
        QColor clear = solid;
        clear.setAlpha(0);
        // Each fade is at most half the width, so the two fades never overlap on a short strip.
        const int w = qMin(HorizontalStrip::kFadeWidth, width() / 2);
        // A fade shows at an edge only while more entries lie beyond it.
        if (m_strip->fadesStart()) {
            QLinearGradient g(0, 0, w, 0);
            g.setColorAt(0, solid);
            g.setColorAt(1, clear);
            p.fillRect(QRect(0, 0, w, height()), g);
        }
        if (m_strip->fadesEnd()) {
            QLinearGradient g(width() - w, 0, width(), 0);
            g.setColorAt(0, clear);
            g.setColorAt(1, solid);
            p.fillRect(QRect(width() - w, 0, w, height()), g);
        }
    }

private:
    HorizontalStrip* m_strip;
    std::function<QColor()> m_behind;
};
} // namespace

HorizontalStrip::HorizontalStrip(std::function<QColor()> behind, int height, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(height);
    auto* body = new QWidget(this);
    body->setProperty("kit", QStringLiteral("scrollBody"));
    m_row = new QHBoxLayout(body);
    m_row->setContentsMargins(0, 0, 0, 0);
    setWidget(body);
    m_fade = new StripFade(this, std::move(behind));
    QScrollBar* bar = horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, m_fade, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::rangeChanged, m_fade, qOverload<>(&QWidget::update));
}

bool HorizontalStrip::fadesStart() const
{
    return horizontalScrollBar()->value() > horizontalScrollBar()->minimum();
}

bool HorizontalStrip::fadesEnd() const
{
    return horizontalScrollBar()->value() < horizontalScrollBar()->maximum();
}

void HorizontalStrip::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = horizontalScrollBar();
    // A plain mouse has only the vertical wheel: either turn moves the strip sideways.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int delta = 0;
    // A touchpad's pixel delta is used as it is. Otherwise, with 3 wheel lines and a step of 20,
    // one notch of 120 moves the strip 60 pixels.
    if (!pixels.isNull())
        delta = qAbs(pixels.x()) > qAbs(pixels.y()) ? pixels.x() : pixels.y();
    else
        delta = (qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y()) * QApplication::wheelScrollLines()
            * bar->singleStep() / 120;
    const int before = bar->value();
    // The delta is subtracted, so turning the wheel down (a negative delta) moves the strip
    // towards its end.
    bar->setValue(before - delta);
    // At an end (or with nothing to scroll) the turn is left to the views around the strip.
    event->setAccepted(bar->value() != before);
}

void HorizontalStrip::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The fade covers only the viewport and is raised above the scrolled body, so it paints over
    // the entries.
    m_fade->setGeometry(viewport()->geometry());
    m_fade->raise();
}

HorizontalStrip* horizontalStrip(QHBoxLayout*& row, int height, int spacing, std::function<QColor()> behind,
                                 QWidget* parent)
{
    auto* strip = new HorizontalStrip(std::move(behind), height, parent);
    // The row is handed back through the reference, so the caller can fill the strip with entries.
    row = strip->row();
    row->setSpacing(spacing);
    return strip;
}

} // namespace sale

/*
 * Builds the widgets and the painted channel badge for order lines and orders. widget() reads the
 * line's LineView and stacks an item row, then one labelled row for each part present. The channel
 * badge is either a platform picture or a rounded pill with an icon and text. channelBadgeSize and
 * paintChannelBadge share the same sizes, so the ChannelBadgeView widget and painted list rows
 * look alike. Scaled pictures are kept in QPixmapCache, keyed by asset, height and pixel ratio.
 */
#include "quorvel/widget/order_detail_widget.h"

#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"

#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"
#include "quorvel/order/order_line_display.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

namespace {

QLabel* text(const QString& value, int points, bool bold = false, QWidget* parent = nullptr)
{
    auto* label = new QLabel(value, parent);
    QFont font = label->font();
    // Sizes go through the theme's text scale, so every label here grows or shrinks with it.
    font.setPointSizeF(points * BaseTheme::kTextScale);
    font.setBold(bold);
    label->setFont(font);
    // Plain text format keeps values such as notes or item names from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString colorCss(const QColor& color)
{
    // alphaF is a fraction from 0 to 1, which is what CSS rgba expects; for example, 0.5 for the
    // faded price.
    return QStringLiteral("color: rgba(%1, %2, %3, %4);")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

// "label : " in bold at the top left, the value wrapping in the rest of the width.
QWidget* labelledRow(const QString& label, const QString& value, const QString& objectName)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* caption = text(label + QStringLiteral(" : "), 12, true);
    caption->setObjectName(QStringLiteral("caption"));
    auto* content = text(value, 12);
    content->setObjectName(QStringLiteral("value"));
    content->setWordWrap(true);
    layout->addWidget(caption, 0, Qt::AlignTop);
    layout->addWidget(content, 1, Qt::AlignTop);
    return row;
}

constexpr int kBadgeIcon = 20;
constexpr int kSmallBadgeIcon = 12;
constexpr int kPillPadX = 10;
constexpr int kPillPadY = 5;
constexpr int kPillGap = 5;

QFont badgeFont(bool small)
{
    return BaseTheme::font(small ? 11 : 14, 700);
}

const ColorSwatch& swatchOf(const OrderExtension::ChannelBadge& badge)
{
    using Swatch = OrderExtension::ChannelBadge::Swatch;
    // Any swatch other than Blue or Orange falls back to purple.
    return badge.swatch == Swatch::Blue  ? Swatches::blue()
        : badge.swatch == Swatch::Orange ? Swatches::orange()
                                         : Swatches::purple();
}

// A platform's picture at the badge's height, read once per height and pixel ratio: a list
// paints it on every row it shows.
QPixmap scaledChannelPicture(const QString& asset, int height, qreal dpr)
{
    // The pixel ratio is part of the key, so the same asset at 20 px gets separate entries at
    // ratios 1 and 2.
    const QString key = QStringLiteral("channelBadge:%1:%2:%3").arg(asset).arg(height).arg(dpr);
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    OrderExtension::ChannelBadge badge;
    badge.kind = OrderExtension::ChannelBadge::Kind::Picture;
    badge.picture = asset;
    const QPixmap picture = OrderExtension::channelPicture(badge);
    // A missing picture is not cached, so it is looked up again on the next call.
    if (picture.isNull())
        return {};
    // Scaled in device pixels and then tagged with the ratio: a height of 20 at a ratio of 1.5
    // gives 30 device pixels that draw as 20 logical pixels.
    scaled = picture.scaledToHeight(qRound(height * dpr), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, scaled);
    return scaled;
}

// The badge as a widget: drawn by the same painter as the rows of a list.
class ChannelBadgeView : public QWidget {
public:
    ChannelBadgeView(OrderExtension::ChannelBadge badge, bool small, QWidget* parent)
        : QWidget(parent), m_badge(std::move(badge)), m_small(small)
    {
        const bool picture = m_badge.kind == OrderExtension::ChannelBadge::Kind::Picture;
        setObjectName(picture ? QStringLiteral("channelPicture") : QStringLiteral("channelPill"));
        setProperty("asset", m_badge.picture);
        setAccessibleName(m_badge.text);
        setAttribute(Qt::WA_TranslucentBackground);
        // Maximum width and fixed height keep the badge at its own size instead of stretching it
        // across a row.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // The theme signal only triggers a repaint; the colours are read again when the badge is
        // painted.
        connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
    }
    QSize sizeHint() const override { return OrderExtension::channelBadgeSize(m_badge, m_small); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QSize size = sizeHint();
        // The badge keeps its natural height and is centred vertically if the widget is taller.
        OrderExtension::paintChannelBadge(p, m_badge, m_small, QPoint(0, (height() - size.height()) / 2));
    }

private:
    OrderExtension::ChannelBadge m_badge;
    bool m_small;
};

} // namespace

QWidget* OrderDetailExtension::widget(const OrderDetail& line, QWidget* parent)
{
    const LineView view = lineView(line);
    auto* root = new QWidget(parent);
    root->setObjectName(QStringLiteral("orderDetailWidget"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(5);
    // SetMinimumSize keeps the root at least as large as its contents, so wrapped rows are not cut
    // off.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    auto* itemRow = new QHBoxLayout;
    itemRow->setSpacing(15);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    auto* title = text(view.title, 16);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    left->addWidget(title);
    if (view.priceLabel) {
        auto* price = text(*view.priceLabel, 14);
        price->setObjectName(QStringLiteral("priceLabel"));
        QColor faded = AppColors::onSurface();
        // The unit-price label uses the surface text colour at half opacity.
        faded.setAlphaF(0.5);
        price->setStyleSheet(colorCss(faded));
        left->addWidget(price);
    }
    itemRow->addLayout(left, 1);
    auto* amount = text(view.amountLabel, 16, true);
    amount->setObjectName(QStringLiteral("amountLabel"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignTop);
    itemRow->addWidget(amount, 0, Qt::AlignTop);
    column->addLayout(itemRow);

    // Each modifier group becomes one row, with its modifiers joined by commas; for example, "Size
    // : Large, Hot".
    for (const ModifierGroupView& group : view.modifierGroups) {
        column->addWidget(
            labelledRow(group.name, group.modifiers.join(QStringLiteral(", ")), QStringLiteral("modifierGroup")));
    }
    if (view.note) {
        column->addWidget(labelledRow(i18n::tr("note"), *view.note, QStringLiteral("note")));
    }
    if (view.staff) {
        column->addWidget(labelledRow(i18n::tr("staff"), *view.staff, QStringLiteral("staff")));
    }
    if (view.serialNumbers) {
        column->addWidget(labelledRow(i18n::tr("serial_number"), *view.serialNumbers, QStringLiteral("serialNumbers")));
    }
    for (const QString& promotion : view.promotions) {
        column->addWidget(labelledRow(i18n::tr("promotion"), promotion, QStringLiteral("promotion")));
    }
    if (view.excludeTaxMark) {
        auto* mark = text(*view.excludeTaxMark, 12, true);
        mark->setObjectName(QStringLiteral("excludeTaxMark"));
        column->addWidget(mark);
    }
    if (view.savingMark) {
        auto* mark = text(*view.savingMark, 12, true);
        mark->setObjectName(QStringLiteral("savingMark"));
        column->addWidget(mark);
    }
    return root;
}

const ColorSwatch& OrderExtension::statusSwatch(const QString& status)
{
    // The match is exact and case-sensitive: "open" in lowercase would get blue.
    if (status == QLatin1String("OPEN"))
        return Swatches::orange();
    if (status == QLatin1String("CANCEL"))
        return Swatches::red();
    return Swatches::blue();
}

QPixmap OrderExtension::channelPicture(const ChannelBadge& badge)
{
    if (badge.kind != ChannelBadge::Kind::Picture || badge.picture.isEmpty())
        return {};
    // The badge names the file as shipped ("assets/image/…"); the assets folder is found at run time.
    return BaseAssets::picture(badge.picture);
}

QSize OrderExtension::channelBadgeSize(const ChannelBadge& badge, bool small)
{
    const int iconSize = small ? kSmallBadgeIcon : kBadgeIcon;
    if (badge.kind == ChannelBadge::Kind::Picture) {
        const QPixmap pixmap = scaledChannelPicture(badge.picture, iconSize, 1.0);
        // The width is measured at a ratio of 1 so the size is in logical pixels; a missing
        // picture still takes up a square of iconSize.
        return {pixmap.isNull() ? iconSize : pixmap.width(), iconSize};
    }
    const QFontMetrics fm(badgeFont(small));
    const int content = qMax(iconSize, fm.height());
    // Example: a full-size pill whose text is 60 px wide is 10 + 20 + 5 + 60 + 10 = 105 wide, and
    // max(20, font height) + 10 high.
    return {kPillPadX + iconSize + kPillGap + fm.horizontalAdvance(badge.text) + kPillPadX, content + 2 * kPillPadY};
}

void OrderExtension::paintChannelBadge(QPainter& painter, const ChannelBadge& badge, bool small, const QPoint& topLeft)
{
    const int iconSize = small ? kSmallBadgeIcon : kBadgeIcon;
    const QSize size = channelBadgeSize(badge, small);
    // A painter without a device draws at a ratio of 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (badge.kind == ChannelBadge::Kind::Picture) {
        const QPixmap pixmap = scaledChannelPicture(badge.picture, iconSize, dpr);
        if (!pixmap.isNull())
            painter.drawPixmap(topLeft, pixmap);
        painter.restore();
        return;
    }
    // The swatch's colours are read at each paint, so a badge follows a theme change.
    const ColorSwatch& swatch = swatchOf(badge);
    const QColor foreground = AppColors::onMaterialContainer(swatch);
    const QRectF pill{QPointF(topLeft), QSizeF(size)};
    // A radius of half the height gives a capsule shape for any pill up to 60 px high.
    const qreal radius = qMin<qreal>(30, pill.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::materialContainer(swatch));
    painter.drawRoundedRect(pill, radius, radius);
    const int left = topLeft.x() + kPillPadX;
    painter.drawPixmap(QPoint(left, topLeft.y() + (size.height() - iconSize) / 2),
                       BaseIcons::named(badge.icon, foreground, iconSize, dpr));
    painter.setFont(badgeFont(small));
    painter.setPen(foreground);
    // The text box is exactly the text's measured advance wide, placed after the padding, the icon
    // and the gap.
    painter.drawText(QRect(left + iconSize + kPillGap, topLeft.y(), size.width() - 2 * kPillPadX - iconSize - kPillGap,
                           size.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, badge.text);
    painter.restore();
}

QWidget* OrderExtension::channelWidget(const Order& order, bool small, QWidget* parent)
{
    return new ChannelBadgeView(channelBadge(order), small, parent);
}

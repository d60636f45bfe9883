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
#include <QVBoxLayout>

namespace {

QLabel* text(const QString& value, int points, bool bold = false, QWidget* parent = nullptr)
{
    auto* label = new QLabel(value, parent);
    QFont font = label->font();
    font.setPointSizeF(points * BaseTheme::kTextScale);
    font.setBold(bold);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString colorCss(const QColor& color)
{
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

} // namespace

QWidget* OrderDetailExtension::widget(const OrderDetail& line, QWidget* parent)
{
    const LineView view = lineView(line);
    auto* root = new QWidget(parent);
    root->setObjectName(QStringLiteral("orderDetailWidget"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(5);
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

QPixmap OrderExtension::channelPicture(const ChannelBadge& badge)
{
    if (badge.kind != ChannelBadge::Kind::Picture || badge.picture.isEmpty())
        return {};
    // The badge names the file as shipped ("assets/image/…"); the assets folder is found at run time.
    return BaseAssets::picture(badge.picture);
}

QWidget* OrderExtension::channelWidget(const Order& order, bool small, QWidget* parent)
{
    const ChannelBadge badge = channelBadge(order);
    const int iconSize = small ? 12 : 20;
    const int points = small ? 11 : 14;
    if (badge.kind == ChannelBadge::Kind::Picture) {
        auto* picture = new QLabel(parent);
        picture->setObjectName(QStringLiteral("channelPicture"));
        picture->setProperty("asset", badge.picture);
        const QPixmap pixmap = channelPicture(badge);
        picture->setPixmap(pixmap.isNull() ? pixmap : pixmap.scaledToHeight(iconSize, Qt::SmoothTransformation));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return picture;
    }
    const ColorSwatch& swatch = badge.swatch == ChannelBadge::Swatch::Blue ? Swatches::blue()
        : badge.swatch == ChannelBadge::Swatch::Orange                     ? Swatches::orange()
                                                                           : Swatches::purple();
    auto* pill = new QWidget(parent);
    pill->setObjectName(QStringLiteral("channelPill"));
    pill->setAttribute(Qt::WA_StyledBackground);
    const QColor background = AppColors::materialContainer(swatch);
    const QColor foreground = AppColors::onMaterialContainer(swatch);
    pill->setStyleSheet(QStringLiteral("#channelPill { background: %1; border-radius: %2px; }")
                            .arg(background.name(QColor::HexArgb))
                            .arg(qMin(30, (iconSize + 10) / 2)));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(5);
    row->addWidget(new NamedIconView(
        badge.icon, [foreground] { return foreground; }, iconSize));
    auto* name = text(badge.text, points, true);
    name->setObjectName(QStringLiteral("channelName"));
    name->setStyleSheet(colorCss(foreground));
    row->addWidget(name);
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return pill;
}

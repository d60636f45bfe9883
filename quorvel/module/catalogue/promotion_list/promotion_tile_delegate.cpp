/*
 * Paints one promotion row of the narrow list at a fixed 96-pixel height. The left column holds
 * the bold description and two quieter icon lines, read from the kit's title, subtitle and caption
 * roles. The right column is sized to fit both the "valid on the day" caption and a badge of day
 * initials read from kDaysRole, with a member-only caption from kMemberOnlyRole below it. All
 * drawing sits between save and restore, so the fonts, pens and brushes set here do not carry over
 * to the next row.
 */
#include "quorvel/module/catalogue/promotion_list/promotion_tile_delegate.h"

#include "quorvel/constant/enums.h"

#include "base/src/list/list_roles.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"

#include <QPainter>

#include <utility>

namespace {
constexpr int kPaddingPromotionTileDelegate = 16;
constexpr int kDayWidth = 16;
constexpr int kLineIcon = 14;
} // namespace

PromotionTileDelegate::PromotionTileDelegate(QObject* parent) : TileDelegate(Shape::Row, parent)
{
    setRowHeight(96);
}

void PromotionTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const QFont small = BaseTheme::font(12);
    const QFontMetrics sfm(small);
    const QString valid = i18n::tr("valid_on_the_day");
    // The badge holds seven day cells of kDayWidth plus 6 pixels of inner margin on each side: 7 *
    // 16 + 12 = 124.
    const int badgeWidth = 7 * kDayWidth + 12;
    // The right column is as wide as the wider of the badge and the caption, plus padding; with a
    // 100-pixel caption, side = max(124, 100) + 16 = 140.
    const int side = qMax(badgeWidth, sfm.horizontalAdvance(valid)) + kPaddingPromotionTileDelegate;

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QColor on = AppColors::onSurface();

    // The left column: the description, then the period beside a calendar and the channels
    // beside a dining icon, quieter.
    const int left = r.left() + kPaddingPromotionTileDelegate;
    // The left column gets what the right column and both outer paddings leave, clamped at zero so
    // a very narrow row never hands a negative width to the eliding below.
    const int leftWidth = qMax(0, r.width() - side - 2 * kPaddingPromotionTileDelegate);
    const QFont bold = BaseTheme::font(14, 700);
    const QFontMetrics bfm(bold);
    // The left block is the title plus two icon lines, each a 4-pixel gap and the taller of the
    // small font and the icon; the block is then centred vertically in the row.
    const int block = bfm.height() + 2 * (4 + qMax(sfm.height(), kLineIcon));
    int ly = r.top() + (r.height() - block) / 2;
    p->setFont(bold);
    p->setPen(on);
    p->drawText(QRect(left, ly, leftWidth, bfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                bfm.elidedText(index.data(ListRole::Title).toString(), Qt::ElideRight, leftWidth));
    ly += bfm.height();
    QColor quiet = on;
    quiet.setAlphaF(0.6);
    p->setFont(small);
    // Both lines share one loop, and each advances ly by its gap and height so they stack under
    // the title.
    for (const auto& [icon, role] :
         {std::pair{"calendar_month", int(ListRole::Subtitle)}, std::pair{"dining", int(ListRole::Caption)}}) {
        ly += 4;
        const int lineHeight = qMax(sfm.height(), kLineIcon);
        TileDelegate::paintIconLine(p, QString::fromLatin1(icon), kLineIcon, 6, index.data(role).toString(),
                                    QRect(left, ly, leftWidth, lineHeight), quiet);
        ly += lineHeight;
    }
    const int right = r.right() - kPaddingPromotionTileDelegate;
    int y = r.top() + 12;
    p->setFont(small);
    p->setPen(on);
    p->drawText(QRect(right - side, y, side, sfm.height()), Qt::AlignRight | Qt::AlignVCenter, valid);
    y += sfm.height() + 4;

    const QRectF badge(right - badgeWidth, y, badgeWidth, 24);
    const QColor blue = AppColors::materialContainer(Swatches::blue());
    p->setPen(QPen(AppColors::outline(), 0.5));
    p->setBrush(blue);
    p->drawRoundedRect(badge, 5, 5);
    // A missing or short day list is tolerated: any index past its end is drawn as a day the
    // promotion does not run.
    const QList<bool> days = index.data(kDaysRole).value<QList<bool>>();
    // The initials follow enumValues order, so days[i] must use the same order as DayOfWeek's
    // values.
    const QList<DayOfWeek>& all = enumValues<DayOfWeek>();
    for (int i = 0; i < all.size(); ++i) {
        const bool runs = i < days.size() && days[i];
        p->setFont(BaseTheme::font(12, runs ? 700 : 400));
        QColor ink = AppColors::onMaterialContainer(Swatches::blue());
        ink.setAlphaF(runs ? 1.0 : 0.5);
        p->setPen(ink);
        // Each initial is centred in its own kDayWidth cell, starting 6 pixels inside the badge's
        // left edge.
        p->drawText(QRectF(badge.left() + 6 + i * kDayWidth, badge.top(), kDayWidth, badge.height()), Qt::AlignCenter,
                    initial(all[i]));
    }
    y += int(badge.height()) + 4;

    // The caption sits below the badge; for promotions open to everyone the space stays empty.
    if (index.data(kMemberOnlyRole).toBool()) {
        QColor faint = on;
        faint.setAlphaF(0.3);
        p->setFont(BaseTheme::font(12, 600));
        p->setPen(faint);
        p->drawText(QRect(right - side, y, side, sfm.height()), Qt::AlignRight | Qt::AlignVCenter,
                    i18n::tr("member_only"));
    }
    // The divider runs under the whole tile.
    p->fillRect(
        QRect(r.left() + kPaddingPromotionTileDelegate, r.bottom(), r.width() - 2 * kPaddingPromotionTileDelegate, 1),
        AppColors::outlineVariant());
    // Undoes every font, pen, brush and hint change above in one step.
    p->restore();
}

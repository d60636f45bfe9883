/*
 * Lays out and paints one line of a kitchen ticket. layOut builds the pieces for a width: the item
 * and its progress side by side, then one label-and-value row per modifier group and one for a
 * non-empty note. All fonts are struck through once the line is finished. The pieces and their
 * height are cached for the last width, so heightForWidth, shownTexts and paintEvent, which the
 * card calls repeatedly, reuse them. The modifier groups are computed once, in the constructor.
 */
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_detail_widget.h"

#include "quorvel/module/device_setup/order_status_board/ticket_text.h"

#include "quorvel/helper/format/formats.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPadding = 6;
constexpr int kGap = 8;

} // namespace

FulfillmentTicketDetailWidget::FulfillmentTicketDetailWidget(FulfillmentTicketDetail detail, QWidget* parent)
    : QWidget(parent), m_detail(std::move(detail)), m_groups(modifierGroupsOf(m_detail))
{
    setObjectName(QStringLiteral("ticketLine"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

FulfillmentTicketDetailWidget::~FulfillmentTicketDetailWidget() = default;

bool FulfillmentTicketDetailWidget::struckThrough() const
{
    return finished();
}

QList<FulfillmentTicketDetailWidget::Piece> FulfillmentTicketDetailWidget::layOut(int width, int* height) const
{
    // The cache is keyed only by width; the same width returns the stored pieces and height.
    if (width == m_laidOutWidth) {
        *height = m_laidOutHeight;
        return m_laidOut;
    }
    const bool strike = struckThrough();
    const auto font = [strike](int size, int weight) {
        QFont f = BaseTheme::font(size, weight);
        f.setStrikeOut(strike);
        return f;
    };
    QList<Piece> pieces;
    qreal y = kPadding;

    const QFont itemFont = font(14, 700);
    const QFont progressFont = font(14, 600);
    const QString progress
        = Formats::spell(m_detail.finishedQuantity()) + QStringLiteral(" / ") + Formats::spell(m_detail.quantity());
    const qreal progressWidth = TicketText::size(progress, progressFont, width).width();
    // The item takes what the progress leaves, but never less than half. At width 226, a progress
    // measuring 40 leaves the item 178. A progress measuring 150 would leave 68, so the item gets
    // 113 and the progress gets the remaining 105, where it wraps.
    const qreal itemWidth = std::max<qreal>(width - progressWidth - kGap, width / 2.0);
    const QSizeF item = TicketText::size(m_detail.item(), itemFont, itemWidth);
    pieces.append({QRectF(0, y, itemWidth, item.height()), m_detail.item(), itemFont, Qt::AlignLeft});
    // The progress is measured again at the width it actually gets, so a wrapped progress reports
    // its true height.
    const QSizeF progressSize = TicketText::size(progress, progressFont, width - itemWidth - kGap);
    pieces.append({QRectF(itemWidth + kGap, y, width - itemWidth - kGap, progressSize.height()), progress, progressFont,
                   Qt::AlignRight});
    y += std::max(item.height(), progressSize.height());

    // "Label : value" rows: the label bold, the value wrapping beside it.
    QList<QPair<QString, QString>> rows;
    for (const ModifierGroup& group : m_groups)
        rows.append({group.groupName, group.names()});
    if (m_detail.note() && !m_detail.note()->isEmpty())
        rows.append({i18n::tr("note"), *m_detail.note()});
    // The 4-pixel gap appears only when at least one row follows the item.
    if (!rows.isEmpty())
        y += 4;
    const QFont keyFont = font(12, 700);
    const QFont valueFont = font(12, 400);
    for (const auto& [label, value] : rows) {
        const QString key = label + QStringLiteral(" : ");
        // As in the card's header, the key is capped at half the width and the value wraps in the
        // rest.
        const qreal keyWidth = std::min<qreal>(std::ceil(TicketText::size(key, keyFont, width).width()), width / 2.0);
        const QSizeF keySize = TicketText::size(key, keyFont, keyWidth);
        const QSizeF valueSize = TicketText::size(value, valueFont, width - keyWidth);
        pieces.append({QRectF(0, y, keyWidth, keySize.height()), key, keyFont, Qt::AlignLeft});
        pieces.append({QRectF(keyWidth, y, width - keyWidth, valueSize.height()), value, valueFont, Qt::AlignLeft});
        y += std::max(keySize.height(), valueSize.height()) + 2;
    }
    *height = int(std::ceil(y)) + kPadding;
    m_laidOutWidth = width;
    m_laidOutHeight = *height;
    m_laidOut = pieces;
    return pieces;
}

QStringList FulfillmentTicketDetailWidget::shownTexts() const
{
    int height = 0;
    QStringList out;
    // Lays out at least 100 pixels wide, so a widget that has not been sized still yields its
    // texts.
    for (const Piece& piece : layOut(std::max(width(), 100), &height))
        out.append(piece.text);
    return out;
}

int FulfillmentTicketDetailWidget::heightForWidth(int width) const
{
    int height = 0;
    layOut(width, &height);
    return height;
}

QSize FulfillmentTicketDetailWidget::sizeHint() const
{
    return QSize(200, heightForWidth(200));
}

void FulfillmentTicketDetailWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(AppColors::onSurface());
    int height = 0;
    for (const Piece& piece : layOut(width(), &height))
        TicketText::draw(painter, piece.rect, piece.text, piece.font, piece.alignment);
}

bool FulfillmentTicketDetailWidget::isFinished(const FulfillmentTicketDetail& detail)
{
    // A reported quantity above the ordered one also counts: 4 of 3 is finished.
    return detail.finishedQuantity() >= detail.quantity();
}

QList<ModifierGroup> FulfillmentTicketDetailWidget::modifierGroupsOf(const FulfillmentTicketDetail& detail)
{
    QList<ModifierGroup> groups;
    // Groups are matched by id with a linear search; the first modifier of a group gives the group
    // its name.
    for (const FulfillmentTicketDetailModifier& m : detail.modifiers()) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const ModifierGroup& g) { return g.groupId == m.groupId(); });
        if (it == groups.end()) {
            groups.append(ModifierGroup{m.groupId(), m.groupName(), {}});
            // Points at the group just appended, so the modifier is added to it.
            it = groups.end() - 1;
        }
        it->modifiers.append(ModifierGroup::Modifier{m.name()});
    }
    return groups;
}

/*
 * Lays out and paints a kitchen ticket card by hand. The constructor keeps the ticket, derives its
 * categories, and creates one detail widget per line, block by block, recording each block's size.
 * It also creates the deliver button, which emits the ticket number. layOut computes, for one
 * width, every text rectangle, rule, divider, handle, line rectangle and the button rectangle, and
 * caches the result for that width. heightForWidth, resizeEvent, paintEvent and shownTexts all
 * read that cache: resizeEvent places the child widgets, and paintEvent draws the frame, the
 * header fill, the rules and the texts.
 */
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_card.h"

#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_detail_widget.h"
#include "quorvel/module/device_setup/order_status_board/ticket_text.h"

#include "quorvel/helper/format/formats.h"

#include "base/src/theme/app_colors.h"
#include "base/src/util/jiffy.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPaddingFulfillmentTicketCard = 12;
constexpr int kRadius = 12;
constexpr int kHandle = 20;

// True only for a present, non-empty text; a header row is skipped otherwise.
bool named(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

FulfillmentTicketCard::FulfillmentTicketCard(FulfillmentTicket ticket, QWidget* parent)
    : QWidget(parent), m_ticket(std::move(ticket)), m_categories(categoriesOf(m_ticket))
{
    setObjectName(QStringLiteral("fulfillmentTicketCard"));
    // Set once, from the card's copy of the ticket, for the style sheet to read.
    setProperty("finished", finished());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // m_lines is filled in block order and m_blockSizes runs parallel to it. layOut walks both
    // with one running index, so they must stay in step with m_categories, which blocksOf also
    // derives through categoriesOf.
    for (const CategoryBlock& block : blocksOf(m_ticket)) {
        m_blockSizes.append(int(block.lines.size()));
        for (const FulfillmentTicketDetail& line : block.lines)
            m_lines.append(new FulfillmentTicketDetailWidget(line, this));
    }
    m_deliver = new QPushButton(i18n::tr("mark_as_delivered"), this);
    m_deliver->setObjectName(QStringLiteral("markAsDelivered"));
    // The kit's confirming look, the same on a red card as on a green one.
    m_deliver->setProperty("kit", QStringLiteral("positive"));
    m_deliver->setIcon(
        BaseIcons::namedIcon(QStringLiteral("check_circle"), AppColors::onMaterialContainer(Swatches::green()), 18));
    m_deliver->setCursor(Qt::PointingHandCursor);
    // Emits the number of the card's own copy of the ticket.
    connect(m_deliver, &QPushButton::clicked, this, [this] { emit markAsDeliveredClicked(m_ticket.number()); });
}

FulfillmentTicketCard::~FulfillmentTicketCard() = default;

const FulfillmentTicketCard::Layout& FulfillmentTicketCard::layOut(int width) const
{
    // The cache is keyed by width alone; asking again for the same width returns the stored layout
    // unchanged.
    if (m_layout.width == width)
        return m_layout;
    Layout l;
    l.width = width;
    // The content width never drops below 40. A width of 50 would give 50 − 24 = 26, so 40 is
    // used.
    const qreal inner = std::max(width - 2 * kPaddingFulfillmentTicketCard, 40);
    qreal y = 10;
    // Each call places its text at the current y and returns the text's height; the caller decides
    // how far y moves.
    const auto text
        = [&](const QString& s, const QFont& font, qreal x, qreal w, Qt::Alignment alignment, bool inHeader) {
              const QSizeF size = TicketText::size(s, font, w);
              l.texts.append({QRectF(x, y, w, size.height()), s, font, alignment, inHeader});
              return size.height();
          };

    // Header.
    y += text(m_ticket.number(), BaseTheme::font(16, 700), kPaddingFulfillmentTicketCard, inner, Qt::AlignLeft, true);
    y += text(Formats::dateTime(Jiffy(m_ticket.date().toLocal())), BaseTheme::font(12), kPaddingFulfillmentTicketCard,
              inner, Qt::AlignLeft, true);
    y += 6;
    const QFont labelFont = BaseTheme::font(12);
    const QFont valueFont = BaseTheme::font(12, 700);
    for (const HeaderRow& row : headerRowsOf(m_ticket)) {
        // The label gets at most half the content width. With an inner width of 226 and a label
        // measuring 130, the label gets 113, and the value starts at 12 + 113 + 8 = 133 with a
        // width of 105, right-aligned.
        const qreal labelWidth
            = std::min<qreal>(std::ceil(TicketText::size(row.label, labelFont, inner).width()), inner / 2);
        const qreal top = y;
        const qreal labelHeight
            = text(row.label, labelFont, kPaddingFulfillmentTicketCard, labelWidth, Qt::AlignLeft, true);
        // Rewinding to the row's top places the value beside the label. The row then advances by
        // the taller of the two, plus 2.
        y = top;
        const qreal valueHeight = text(row.value, valueFont, kPaddingFulfillmentTicketCard + labelWidth + 8,
                                       inner - labelWidth - 8, Qt::AlignRight, true);
        y = top + std::max(labelHeight, valueHeight) + 2;
    }
    y += 8;
    // paintEvent fills the header colour from the top down to this y.
    l.headerBottom = y;

    // Blocks of lines by category.
    y += 10;
    const QFont titleFont = BaseTheme::font(14, 700);
    qsizetype next = 0;
    for (qsizetype b = 0; b < m_categories.size(); ++b) {
        // Handles sit only between blocks: three categories give two handles, each taking kHandle
        // + 8 = 28 pixels, with the icon drawn 4 pixels below the gap's top.
        if (b > 0) {
            l.handles.append(y + 4);
            y += kHandle + 8;
        }
        y += text(m_categories[b], titleFont, kPaddingFulfillmentTicketCard, inner, Qt::AlignLeft, false);
        y += 4;
        // A 1-pixel dotted rule under each category title.
        l.rules.append(y);
        y += 1;
        for (int i = 0; i < m_blockSizes[b]; ++i, ++next) {
            // Dividers go only between two lines of the same block.
            if (i > 0) {
                l.dividers.append(y);
                y += 1;
            }
            // A line's height comes from its own widget at the content width; y is rounded because
            // widget geometry is whole pixels.
            const int h = m_lines[next]->heightForWidth(int(inner));
            l.lines.append(QRect(kPaddingFulfillmentTicketCard, int(std::round(y)), int(inner), h));
            y += h;
        }
    }

    y += 8;
    // The kit's sheet sets the button's padding: its size is known once it is polished.
    m_deliver->ensurePolished();
    const int buttonHeight = m_deliver->sizeHint().height();
    l.button = QRect(kPaddingFulfillmentTicketCard, int(std::round(y)), int(inner), buttonHeight);
    y += buttonHeight + kPaddingFulfillmentTicketCard;
    // Rounded up so the last fractional pixel is not clipped.
    l.height = int(std::ceil(y));
    m_layout = std::move(l);
    return m_layout;
}

QStringList FulfillmentTicketCard::shownTexts() const
{
    QStringList out;
    // At least kWidth, so a card that has not been sized yet is measured as if it were kWidth
    // wide.
    for (const Text& t : layOut(std::max(width(), kWidth)).texts)
        out.append(t.text);
    return out;
}

int FulfillmentTicketCard::heightForWidth(int width) const
{
    return layOut(width).height;
}

QSize FulfillmentTicketCard::sizeHint() const
{
    return QSize(kWidth, heightForWidth(kWidth));
}

void FulfillmentTicketCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const Layout& l = layOut(width());
    // l.lines holds one rectangle per line widget, in the same order as m_lines.
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_lines[i]->setGeometry(l.lines[i]);
    m_deliver->setGeometry(l.button);
}

void FulfillmentTicketCard::paintEvent(QPaintEvent*)
{
    const Layout& l = layOut(width());
    const bool done = finished();
    // Colours are read at every paint, so a theme switch shows at once.
    const QColor accent = done ? AppColors::success() : AppColors::error();
    const QColor container = done ? AppColors::successContainer() : AppColors::errorContainer();
    const QColor onContainer = done ? AppColors::onSuccessContainer() : AppColors::onErrorContainer();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel keeps the 1-pixel outline inside the widget and on pixel centres.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, kRadius, kRadius);
    p.fillPath(shape, AppColors::surfaceContainerLowest());
    QPainterPath header;
    header.addRect(QRectF(0, 0, width(), l.headerBottom));
    // Intersecting with the rounded shape keeps the header's top corners rounded.
    p.fillPath(shape.intersected(header), container);
    p.setPen(QPen(accent, 1));
    p.drawPath(shape);

    // Antialiasing is off so the 1-pixel rules and dividers stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen dotted(accent, 1, Qt::DotLine);
    p.setPen(dotted);
    for (qreal y : l.rules)
        p.drawLine(QPointF(kPaddingFulfillmentTicketCard, y), QPointF(width() - kPaddingFulfillmentTicketCard, y));
    p.setPen(QPen(accent, 1));
    for (qreal y : l.dividers)
        p.drawLine(QPointF(kPaddingFulfillmentTicketCard, y), QPointF(width() - kPaddingFulfillmentTicketCard, y));
    // Only a mark between blocks: the lines cannot be dragged.
    const QPixmap handle
        = BaseIcons::named(QStringLiteral("drag_handle"), AppColors::outline(), kHandle, devicePixelRatioF());
    for (qreal y : l.handles)
        p.drawPixmap(QPointF((width() - kHandle) / 2.0, y), handle);

    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Text& t : l.texts) {
        // Header texts use the container's text colour; category titles use the accent.
        p.setPen(t.inHeader ? onContainer : accent);
        TicketText::draw(p, t.rect, t.text, t.font, t.alignment);
    }
}

// Each category appears once, at its first line. Lines in A, B, A give [A, B].
QStringList FulfillmentTicketCard::categoriesOf(const FulfillmentTicket& ticket)
{
    QStringList out;
    for (const FulfillmentTicketDetail& line : ticket.details())
        if (!out.contains(line.category()))
            out.append(line.category());
    return out;
}

// Lines in categories A, B, A give block A with the first and third lines, and block B with the
// second.
QList<FulfillmentTicketCard::CategoryBlock> FulfillmentTicketCard::blocksOf(const FulfillmentTicket& ticket)
{
    QList<CategoryBlock> blocks;
    for (const QString& category : categoriesOf(ticket)) {
        CategoryBlock block{category, {}};
        for (const FulfillmentTicketDetail& line : ticket.details())
            if (line.category() == category)
                block.lines.append(line);
        blocks.append(std::move(block));
    }
    return blocks;
}

bool FulfillmentTicketCard::isFinished(const FulfillmentTicket& ticket)
{
    // all_of over no lines is true, so a ticket without lines counts as finished and is drawn in
    // success colours.
    return std::all_of(ticket.details().begin(), ticket.details().end(), [](const FulfillmentTicketDetail& line) {
        return FulfillmentTicketDetailWidget::isFinished(line);
    });
}

QList<FulfillmentTicketCard::HeaderRow> FulfillmentTicketCard::headerRowsOf(const FulfillmentTicket& ticket)
{
    QList<HeaderRow> rows{{i18n::tr("channel"), ticket.channel()}};
    if (named(ticket.customer()))
        rows.append({i18n::tr("customer"), *ticket.customer()});
    if (named(ticket.facility()))
        rows.append({ticket.facilityLabel().value_or(QString()), *ticket.facility()});
    return rows;
}

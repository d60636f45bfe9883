#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_card.h"

#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_detail_widget.h"

#include "quorvel/helper/format/formats.h"

#include "base/src/theme/app_colors.h"
#include "base/src/util/jiffy.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString hex(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

bool named(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

FulfillmentTicketCard::FulfillmentTicketCard(FulfillmentTicket ticket, QWidget* parent)
    : QFrame(parent), m_ticket(std::move(ticket)), m_categories(categoriesOf(m_ticket))
{
    setObjectName(QStringLiteral("fulfillmentTicketCard"));
    const bool done = finished();
    setProperty("finished", done);
    // One sheet per card: its colours follow its progress, and the board builds cards again when
    // the theme changes.
    const QColor accent = done ? AppColors::success() : AppColors::error();
    const QColor container = done ? AppColors::successContainer() : AppColors::errorContainer();
    const QColor onContainer = done ? AppColors::onSuccessContainer() : AppColors::onErrorContainer();
    setStyleSheet(
        QStringLiteral("QFrame#fulfillmentTicketCard { background: %1; border: 1px solid %2; "
                       "border-radius: 12px; }"
                       "QFrame#ticketHeader { background: %3; border: none; "
                       "border-top-left-radius: 11px; border-top-right-radius: 11px; }"
                       "QFrame#ticketHeader QLabel { color: %4; }"
                       "QLabel#ticketCategory { color: %2; }"
                       "QFrame#ticketRule { border: none; border-top: 1px dotted %2; background: transparent; }"
                       "QFrame#ticketDivider { border: none; background: %5; }")
            .arg(hex(AppColors::surfaceContainerLowest()), hex(accent), hex(container), hex(onContainer), hex(accent)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildBlocks());

    m_deliver = new QPushButton(i18n::tr("mark_as_delivered"));
    m_deliver->setObjectName(QStringLiteral("markAsDelivered"));
    m_deliver->setProperty("kit", QStringLiteral("filled"));
    m_deliver->setIcon(BaseIcons::namedIcon(QStringLiteral("check_circle"), AppColors::onPrimary(), 18));
    m_deliver->setCursor(Qt::PointingHandCursor);
    connect(m_deliver, &QPushButton::clicked, this, [this] { emit markAsDeliveredClicked(m_ticket.number()); });
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(12, 8, 12, 12);
    bottom->addWidget(m_deliver);
    column->addLayout(bottom);
}

FulfillmentTicketCard::~FulfillmentTicketCard() = default;

QWidget* FulfillmentTicketCard::buildHeader()
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("ticketHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    QLabel* number = BaseTheme::label(m_ticket.number(), 16, 700);
    number->setObjectName(QStringLiteral("ticketNumber"));
    number->setWordWrap(true);
    column->addWidget(number);
    QLabel* date = BaseTheme::label(Formats::dateTime(Jiffy(m_ticket.date().toLocal())), 12);
    date->setObjectName(QStringLiteral("ticketDate"));
    column->addWidget(date);
    column->addSpacing(6);
    for (const HeaderRow& row : headerRowsOf(m_ticket)) {
        auto* line = new QWidget;
        line->setObjectName(row.name);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        QLabel* label = BaseTheme::label(row.label, 12);
        label->setObjectName(row.name + QStringLiteral("Label"));
        QLabel* value = BaseTheme::label(row.value, 12, 700);
        value->setObjectName(row.name + QStringLiteral("Value"));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        layout->addWidget(label, 0, Qt::AlignTop);
        layout->addWidget(value, 1, Qt::AlignTop);
        column->addWidget(line);
    }
    return header;
}

QWidget* FulfillmentTicketCard::buildBlocks()
{
    auto* blocks = new QWidget;
    blocks->setObjectName(QStringLiteral("ticketBlocks"));
    auto* column = new QVBoxLayout(blocks);
    column->setContentsMargins(12, 10, 12, 0);
    column->setSpacing(0);
    const QList<CategoryBlock> all = blocksOf(m_ticket);
    for (qsizetype b = 0; b < all.size(); ++b) {
        if (b > 0) {
            // Only a mark between blocks: the lines cannot be dragged.
            auto* handle = new NamedIconView(
                QStringLiteral("drag_handle"), [] { return AppColors::outline(); }, 20);
            handle->setObjectName(QStringLiteral("ticketBlockSeparator"));
            column->addSpacing(4);
            column->addWidget(handle, 0, Qt::AlignHCenter);
            column->addSpacing(4);
        }
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("ticketBlock"));
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(0);
        QLabel* title = BaseTheme::label(all[b].category, 14, 700);
        title->setObjectName(QStringLiteral("ticketCategory"));
        title->setWordWrap(true);
        blockColumn->addWidget(title);
        blockColumn->addSpacing(4);
        auto* rule = new QFrame;
        rule->setObjectName(QStringLiteral("ticketRule"));
        rule->setFixedHeight(1);
        blockColumn->addWidget(rule);
        for (qsizetype i = 0; i < all[b].lines.size(); ++i) {
            if (i > 0) {
                auto* divider = new QFrame;
                divider->setObjectName(QStringLiteral("ticketDivider"));
                divider->setFixedHeight(1);
                blockColumn->addWidget(divider);
            }
            blockColumn->addWidget(new FulfillmentTicketDetailWidget(all[b].lines[i]));
        }
        column->addWidget(block);
    }
    return blocks;
}

QStringList FulfillmentTicketCard::categoriesOf(const FulfillmentTicket& ticket)
{
    QStringList out;
    for (const FulfillmentTicketDetail& line : ticket.details())
        if (!out.contains(line.category()))
            out.append(line.category());
    return out;
}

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
    return std::all_of(ticket.details().begin(), ticket.details().end(), [](const FulfillmentTicketDetail& line) {
        return FulfillmentTicketDetailWidget::isFinished(line);
    });
}

QList<FulfillmentTicketCard::HeaderRow> FulfillmentTicketCard::headerRowsOf(const FulfillmentTicket& ticket)
{
    QList<HeaderRow> rows{{QStringLiteral("ticketChannel"), i18n::tr("channel"), ticket.channel()}};
    if (named(ticket.customer()))
        rows.append({QStringLiteral("ticketCustomer"), i18n::tr("customer"), *ticket.customer()});
    if (named(ticket.facility()))
        rows.append({QStringLiteral("ticketFacility"), ticket.facilityLabel().value_or(QString()), *ticket.facility()});
    return rows;
}

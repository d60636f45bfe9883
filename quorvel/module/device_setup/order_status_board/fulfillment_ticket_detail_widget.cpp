#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_detail_widget.h"

#include "quorvel/helper/format/formats.h"

#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "Label : value", the label bold and the value wrapping under itself.
QWidget* labelledRow(const QString& label, const QString& value, const QString& name, QList<QLabel*>& texts)
{
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* key = BaseTheme::label(label + QStringLiteral(" : "), 12, 700);
    key->setObjectName(name + QStringLiteral("Label"));
    QLabel* text = BaseTheme::label(value, 12);
    text->setObjectName(name + QStringLiteral("Value"));
    text->setWordWrap(true);
    layout->addWidget(key, 0, Qt::AlignTop);
    layout->addWidget(text, 1, Qt::AlignTop);
    texts << key << text;
    return row;
}

} // namespace

FulfillmentTicketDetailWidget::FulfillmentTicketDetailWidget(FulfillmentTicketDetail detail, QWidget* parent)
    : QWidget(parent), m_detail(std::move(detail)), m_groups(modifierGroupsOf(m_detail))
{
    setObjectName(QStringLiteral("ticketLine"));
    QList<QLabel*> texts;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(2);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel* item = BaseTheme::label(m_detail.item(), 14, 700);
    item->setObjectName(QStringLiteral("lineItem"));
    item->setWordWrap(true);
    QLabel* progress = BaseTheme::label(Formats::spell(m_detail.finishedQuantity()) + QStringLiteral(" / ")
                                            + Formats::spell(m_detail.quantity()),
                                        14, 600);
    progress->setObjectName(QStringLiteral("lineProgress"));
    head->addWidget(item, 1, Qt::AlignTop);
    head->addWidget(progress, 0, Qt::AlignTop | Qt::AlignRight);
    texts << item << progress;
    column->addLayout(head);

    const bool hasNote = m_detail.note() && !m_detail.note()->isEmpty();
    if (!m_groups.isEmpty() || hasNote)
        column->addSpacing(4);
    for (const ModifierGroup& group : m_groups)
        column->addWidget(labelledRow(group.groupName, group.names(), QStringLiteral("lineModifierGroup"), texts));
    if (hasNote)
        column->addWidget(labelledRow(i18n::tr("note"), *m_detail.note(), QStringLiteral("lineNote"), texts));

    if (finished()) {
        for (QLabel* text : texts) {
            QFont font = text->font();
            font.setStrikeOut(true);
            text->setFont(font);
        }
    }
}

FulfillmentTicketDetailWidget::~FulfillmentTicketDetailWidget() = default;

bool FulfillmentTicketDetailWidget::isFinished(const FulfillmentTicketDetail& detail)
{
    return detail.finishedQuantity() >= detail.quantity();
}

QList<ModifierGroup> FulfillmentTicketDetailWidget::modifierGroupsOf(const FulfillmentTicketDetail& detail)
{
    QList<ModifierGroup> groups;
    for (const FulfillmentTicketDetailModifier& m : detail.modifiers()) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const ModifierGroup& g) { return g.groupId == m.groupId(); });
        if (it == groups.end()) {
            groups.append(ModifierGroup{m.groupId(), m.groupName(), {}});
            it = groups.end() - 1;
        }
        it->modifiers.append(Modifier{m.name()});
    }
    return groups;
}

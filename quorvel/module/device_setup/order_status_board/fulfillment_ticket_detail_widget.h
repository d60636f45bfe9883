#pragma once
// One line of a kitchen ticket on the order status board: the item with its progress ("finished
// / quantity"), one row per modifier group and the note. A line the kitchen has finished is
// struck through.

#include "quorvel/module/device_setup/order_status_board/modifier_group.h"

#include "quorvel/realm/schemas_fulfillment.h"

#include <QList>
#include <QWidget>

class FulfillmentTicketDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit FulfillmentTicketDetailWidget(FulfillmentTicketDetail detail, QWidget* parent = nullptr);
    ~FulfillmentTicketDetailWidget() override;

    const FulfillmentTicketDetail& detail() const { return m_detail; }
    const QList<ModifierGroup>& modifierGroups() const { return m_groups; }
    bool finished() const { return isFinished(m_detail); }

    // Finished once the kitchen reports at least the ordered quantity.
    static bool isFinished(const FulfillmentTicketDetail& detail);
    // The line's modifiers by group, groups in the order of their first modifier, each group's
    // modifiers in line order (a group is known by its id; its first modifier names it).
    static QList<ModifierGroup> modifierGroupsOf(const FulfillmentTicketDetail& detail);

private:
    FulfillmentTicketDetail m_detail;
    QList<ModifierGroup> m_groups;
};

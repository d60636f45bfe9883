#pragma once
// One line of a kitchen ticket on the order status board: the item with its progress ("finished
// / quantity"), one row per modifier group ("Group : a, b") and the note ("Note : ..."). A line
// the kitchen has finished is struck through. Painted as one widget: a busy board holds hundreds
// of lines.

#include "quorvel/module/device_setup/order_status_board/modifier_group.h"

#include "quorvel/realm/schemas_fulfillment.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QWidget>

class FulfillmentTicketDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit FulfillmentTicketDetailWidget(FulfillmentTicketDetail detail, QWidget* parent = nullptr);
    ~FulfillmentTicketDetailWidget() override;

    const FulfillmentTicketDetail& detail() const { return m_detail; }
    const QList<ModifierGroup>& modifierGroups() const { return m_groups; }
    bool finished() const { return isFinished(m_detail); }
    // The texts drawn, in drawing order: item, progress, then each row's label and value.
    QStringList shownTexts() const;
    // Whether the texts are drawn struck through.
    bool struckThrough() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Finished once the kitchen reports at least the ordered quantity.
    static bool isFinished(const FulfillmentTicketDetail& detail);
    // The line's modifiers by group, groups in the order of their first modifier, each group's
    // modifiers in line order (a group is known by its id; its first modifier names it).
    static QList<ModifierGroup> modifierGroupsOf(const FulfillmentTicketDetail& detail);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece {
        QRectF rect;
        QString text;
        QFont font;
        Qt::Alignment alignment;
    };
    // Where every text goes in the given width; the height taken.
    QList<Piece> layOut(int width, int* height) const;

    FulfillmentTicketDetail m_detail;
    QList<ModifierGroup> m_groups;
    // The last layout, asked for again and again by the card's layout and the paint.
    mutable int m_laidOutWidth = -1;
    mutable int m_laidOutHeight = 0;
    mutable QList<Piece> m_laidOut;
};

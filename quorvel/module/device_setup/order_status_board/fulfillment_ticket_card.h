#pragma once
// One open kitchen ticket on the order status board: a header with the order's number, date,
// channel, customer and facility; the lines grouped by category; and "mark as delivered". The
// card is drawn in success colours once every line is finished, in error colours until then.

#include "quorvel/realm/schemas_fulfillment.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;

class FulfillmentTicketCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 250;

    struct CategoryBlock {
        QString category;
        QList<FulfillmentTicketDetail> lines;
    };
    // A header row under the number and date: its label at the left, its value at the right.
    struct HeaderRow {
        QString name; // the row's object name
        QString label;
        QString value;
    };

    // Takes a detached copy of the ticket (the board hands one over at every redraw).
    explicit FulfillmentTicketCard(FulfillmentTicket ticket, QWidget* parent = nullptr);
    ~FulfillmentTicketCard() override;

    const FulfillmentTicket& ticket() const { return m_ticket; }
    const QStringList& categories() const { return m_categories; }
    bool finished() const { return isFinished(m_ticket); }
    QPushButton* markAsDeliveredButton() const { return m_deliver; }

    // The categories of the lines in line order, each once, where it first appears.
    static QStringList categoriesOf(const FulfillmentTicket& ticket);
    // One block per category of categoriesOf, holding that category's lines in line order.
    static QList<CategoryBlock> blocksOf(const FulfillmentTicket& ticket);
    // Every line finished.
    static bool isFinished(const FulfillmentTicket& ticket);
    // Channel always; the customer when one is named; the facility, under the ticket's own word
    // for it, when one is named.
    static QList<HeaderRow> headerRowsOf(const FulfillmentTicket& ticket);

signals:
    void markAsDeliveredClicked(const QString& number);

private:
    QWidget* buildHeader();
    QWidget* buildBlocks();

    FulfillmentTicket m_ticket;
    QStringList m_categories;
    QPushButton* m_deliver = nullptr;
};

#pragma once
// The order status board: every kitchen ticket not yet delivered, newest first, read live from
// the store. A ticket sent to the displays, a line the kitchen reports finished and a ticket
// delivered show at once. "Mark as delivered" asks first and then takes the ticket off the board
// (the stored ticket keeps its delivery time).

#include "base/src/page/page.h"

#include "quorvel/realm/schemas_fulfillment.h"

#include "platform/objectdb/database.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <vector>

class FulfillmentTicketCard;
class QBoxLayout;

class OrderStatusBoardPage : public Page {
    Q_OBJECT
public:
    static constexpr int kSpacing = 10;
    static constexpr int kEmptyImageHeight = 200;

    explicit OrderStatusBoardPage(QWidget* parent = nullptr);
    ~OrderStatusBoardPage() override;

    // The open tickets as detached copies, in the board's order.
    QList<FulfillmentTicket> tickets() const;
    // The cards shown, in the board's order (none before the page is built or while it is empty).
    QList<FulfillmentTicketCard*> cards() const;
    bool showsEmptyState() const { return m_entries.empty(); }

    // Asks "are you sure"; on yes stores the ticket of that number as delivered now. True when
    // it was stored.
    static QCoro::Task<bool> markAsDelivered(QString number);

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    struct Entry {
        objectdb::RowStamp stamp;
        FulfillmentTicket ticket;
    };
    struct ShownCard {
        quint64 content = 0;
        QPointer<FulfillmentTicketCard> card;
    };

    QWidget* build(bool mobile);
    QWidget* buildEmpty();
    // Reads the query's rows again: only tickets whose stored row changed are decoded anew.
    void reload();
    // Puts a card per entry into the strip in the board's order, keeping the cards of tickets
    // whose stored row is unchanged.
    void placeCards();
    void deliver(const QString& number);

    objectdb::Results<FulfillmentTicket> m_results;
    std::vector<Entry> m_entries;
    bool m_builtEmpty = true;
    bool m_mobileStrip = false;
    QPointer<QWidget> m_strip;
    QBoxLayout* m_stripLayout = nullptr;
    QHash<quint64, ShownCard> m_cards; // by the row's key digest
    bool m_asking = false;
};

#pragma once
// The working state of a split bill: the order as it was, the reduced current bill on which the
// moves are recorded, and the new bills made so far. It never touches the database; the screen
// hands the result to Orders::splitOrder.
//
// A pending line (no line id, a reference to a sold line) holds what is about to leave its sold
// line; a move turns every pending line into a recorded move line and puts a positive copy on
// the target bill. New bills are numbered "<number>#<n>" with n counting up for the life of the
// screen, so a number is never given twice, also after a bill was removed: moved lines are found
// again by that number.

#include "quorvel/realm/schemas_order.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class SplitBillModel {
public:
    explicit SplitBillModel(const Order& order);

    const Order& before() const { return m_before; }
    const Order& after() const { return m_after; }
    Order& after() { return m_after; }
    const QList<Order>& newBills() const { return m_newBills; }

    // The bill a move goes to: none for a new bill, else a new bill's number.
    const std::optional<QString>& target() const { return m_target; }
    void setTarget(std::optional<QString> number);

    // Records that `quantity` units of the sold line (by index in after()) are to be moved; 0 or
    // less leaves no pending line. Reprices the current bill.
    void updateQuantity(qsizetype soldLine, double quantity);
    // Adds the serial number to, or takes it from, what leaves the sold line. Reprices.
    void updateSerialNumber(qsizetype soldLine, const QString& serial);
    // The pending line of a sold line, or none.
    const OrderDetail* pendingOf(const OrderDetail& sold) const;
    // The units of the sold line about to be moved (0 without a pending line).
    double pendingQuantity(const OrderDetail& sold) const;

    // Something is pending and no pending line takes more than its sold line still holds.
    bool valid() const;
    // Moves every pending line to the target (a new bill when none) and answers the target's
    // number; the target goes back to "new bill". Does nothing and answers none when !valid().
    std::optional<QString> move();
    // Takes the new bill away and gives its units back to the current bill.
    void removeBill(const QString& number);

    // The lines of the current bill as shown: each sold line, its pending line, then its recorded
    // move and return lines. Indexes into after().details().
    QList<qsizetype> shownLines() const;

    // Makes line ids for moved lines (the session's unique ids by default).
    void setIdSource(std::function<qint64()> source) { m_ids = std::move(source); }
    // The translated "moved to" word put before the target's number in a moved line's note.
    void setMovedToWord(QString word) { m_movedTo = std::move(word); }

private:
    OrderDetail& pendingFor(qsizetype soldLine, bool withSerials);
    void dropEmptyPending(const OrderDetail& sold);
    void reprice(Order& order);

    Order m_given;
    Order m_before;
    Order m_after;
    QList<Order> m_newBills;
    std::optional<QString> m_target;
    int m_nextSuffix = 1;
    std::function<qint64()> m_ids;
    QString m_movedTo;
};

// The line amount of a split or moved line: (price + the modifiers' prices) × quantity.
objectdb::Decimal128 splitLineAmount(const OrderDetail& line, const objectdb::Decimal128& quantity);

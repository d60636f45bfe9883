#pragma once
// The kitchen side of orders: one ticket per order number sent to the fulfilment displays, and
// the queue of display messages waiting for a display to connect.

#include "quorvel/realm/schemas_fulfillment.h"

#include "platform/objectdb/database.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What one send of an order to one display carries, as the ticket needs it.
struct FulfillmentTicketPayload {
    struct Modifier {
        qint64 id{0};
        QString name{};
        qint64 groupId{0};
        QString groupName{};
        qint64 quantity{0};
    };
    struct Detail {
        qint64 id{0}; // the order line's temporaryId
        QString item{};
        QString category{};
        qint64 quantity{0};
        QString note{};
        QList<Modifier> modifiers{};
    };
    QString number{};
    objectdb::Timestamp date{};
    QString channel{};
    std::optional<qint64> queueNumber{};
    std::optional<QString> customer{};
    std::optional<QString> facility{};
    std::optional<QString> facilityLabel{};
    QList<Detail> details{};
};

class FulfillmentTicketDao {
public:
    // Creates or updates the ticket of the payload's number: header fields from the payload;
    // each payload line updates the ticket line of the same id (its modifiers replaced) or is
    // appended. Lines the payload lacks stay; finishedQuantity, addedAt and deliveredAt are kept.
    // A line id is on one ticket only: a payload line found on another ticket moves here with its
    // finishedQuantity and addedAt.
    // Joins the caller's write transaction when one is open, else opens one.
    static void insertOrUpdate(const FulfillmentTicketPayload& payload);
    // Queues a display message (the payload's JSON text) for one display (its id in hex) in a
    // write transaction of its own. Rows without a display were queued for whichever display
    // connects first.
    static void insertQueue(const QString& message, const std::optional<QString>& displayId = std::nullopt);
    // Live result of the queued messages, oldest first.
    static objectdb::Results<FulfillmentQueue> queues();
    // Deletes one queued message in a write transaction of its own.
    static void removeQueue(const FulfillmentQueue& row);
    // Walks a snapshot of the queue, oldest first, handing each message to send and removing it
    // once send returns true; stops at the first false, leaving that message and the later ones
    // queued. Gives the number of messages removed. (Walking the live result while removing
    // from it would skip messages.)
    static int flushQueue(const std::function<bool(const QString& message)>& send);
    // Sets deliveredAt to now; nothing when no ticket has the number.
    static void markAsDelivered(const QString& number);
    // Detached copies for the order status board (an open ticket: deliveredAt is not copied).
    static FulfillmentTicket unmanagedFulfillmentTicket(const FulfillmentTicket& ticket);
    static FulfillmentTicketDetail unmanagedFulfillmentTicketDetail(const FulfillmentTicketDetail& detail);
};

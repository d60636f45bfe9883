#pragma once
// What one fulfilment (kitchen) display receives of an order: the header and the order lines of
// the categories that display prepares, as one compact JSON text.

#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/objectdb/values.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class OrderFulfillmentDisplayHolder {
public:
    struct Modifier {
        qint64 id = 0;
        QString name;
        qint64 groupId = 0;
        QString groupName;
        qint64 quantity = 0;
        nlohmann::ordered_json toJson() const;
    };
    struct Detail {
        qint64 id = 0; // the order line's temporaryId
        QString item;
        QString category;
        qint64 quantity = 0;
        QString note;
        QList<Modifier> modifiers;
        nlohmann::ordered_json toJson() const;
    };

    QString number;
    objectdb::Timestamp date;
    QString channel;
    std::optional<qint64> queueNumber;
    std::optional<QString> customer;
    std::optional<QString> facility;
    std::optional<QString> facilityLabel; // kept with the ticket, not sent
    QList<Detail> details;

    // The payload of the order for a display preparing `categories`: lines whose item belongs to
    // one of them, in order (a line without item or category never). Reads the current outlet.
    static OrderFulfillmentDisplayHolder build(const QList<qint64>& categories, const Order& order);
    // The sample a display form sends to test a display.
    static OrderFulfillmentDisplayHolder dummy();

    nlohmann::ordered_json toJson() const;
    // The compact UTF-8 JSON text written to a display.
    QByteArray jsonText() const;
    // The form the ticket store takes.
    FulfillmentTicketPayload toPayload() const;

    // "2024-05-17T14:03:22.123" in local time, three more digits when the microseconds are not 0.
    static QString isoLocal(const objectdb::Timestamp& t);
};

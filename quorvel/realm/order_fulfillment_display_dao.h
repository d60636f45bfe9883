#pragma once
// The fulfilment (kitchen) displays set up on this device, and the finished quantities they
// report for ticket lines.

#include "quorvel/realm/schemas_device.h"

class OrderFulfillmentDisplayDao {
public:
    // Add with update in a write transaction of its own.
    static void save(const OrderFulfillmentDisplay& display);
    // A detached copy; throws dao::RecordNotFound when no display has the id.
    static OrderFulfillmentDisplay find(const objectdb::ObjectId& id);
    // Deletes the stored display with the same id, if there is one.
    static void remove(const OrderFulfillmentDisplay& display);
    static OrderFulfillmentDisplay unmanaged(const OrderFulfillmentDisplay& display);
    // Sets finishedQuantity of the ticket line with this id (as reported, also lower than before);
    // nothing when no ticket has the line. Joins the caller's write transaction when one is open
    // (a bulk report runs one write for all its pairs), else opens one.
    static void updateFinishedQuantity(qint64 quantity, qint64 lineId);
};

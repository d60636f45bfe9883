/*
 * Stores, finds and removes OrderFulfillmentDisplay records, each write in a db.write of its own.
 * It also records finished quantities on the lines of the FulfillmentTicket records that hold
 * them, through dao::inWrite.
 */
#include "quorvel/realm/order_fulfillment_display_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_fulfillment.h"

void OrderFulfillmentDisplayDao::save(const OrderFulfillmentDisplay& display)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.add(display, objectdb::Update::Modified); });
}

OrderFulfillmentDisplay OrderFulfillmentDisplayDao::find(const objectdb::ObjectId& id)
{
    auto stored = Realms::get().find<OrderFulfillmentDisplay>(id);
    // A missing display raises dao::RecordNotFound instead of returning none, with the id in hex
    // in the message.
    if (!stored)
        throw dao::RecordNotFound("no fulfilment display " + id.toHex().toStdString());
    return unmanaged(*stored);
}

void OrderFulfillmentDisplayDao::remove(const OrderFulfillmentDisplay& display)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.removeByKey<OrderFulfillmentDisplay>(display.id()); });
}

OrderFulfillmentDisplay OrderFulfillmentDisplayDao::unmanaged(const OrderFulfillmentDisplay& display)
{
    return display;
}

void OrderFulfillmentDisplayDao::updateFinishedQuantity(qint64 quantity, qint64 lineId)
{
    objectdb::Database& db = Realms::get();
    dao::inWrite(db, [&] {
        // Lines live inside their tickets. Tickets keep a line id on one ticket only, but a file
        // written before that held may carry it twice: every copy gets the report.
        for (FulfillmentTicket ticket : db.list<FulfillmentTicket>()) {
            bool changed = false;
            for (FulfillmentTicketDetail& line : ticket.details()) {
                if (line.id() == lineId) {
                    line.setFinishedQuantity(quantity);
                    changed = true;
                }
            }
            if (changed)
                db.add(ticket, objectdb::Update::Modified);
        }
    });
}

/*
 * Upserts kitchen tickets by order number. The payload's header overwrites the ticket's header,
 * while its lines are matched by id: a line id is first pulled off any other ticket that holds it,
 * so finished quantities follow the line. Display messages are stored as queue rows, each added or
 * removed in a write of its own. flushQueue drains those rows in order until a send fails.
 * markAsDelivered stamps a ticket, and the unmanaged helpers build detached copies field by field.
 */
#include "quorvel/realm/fulfillment_ticket_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Builds the stored modifiers in payload order. The caller assigns the whole list, so modifiers
// that are not in the payload are dropped.
QList<FulfillmentTicketDetailModifier> modifiersOf(const FulfillmentTicketPayload::Detail& line)
{
    QList<FulfillmentTicketDetailModifier> out;
    out.reserve(line.modifiers.size());
    for (const auto& m : line.modifiers)
        out.append(FulfillmentTicketDetailModifier(m.id, m.name, m.groupId, m.groupName, m.quantity));
    return out;
}

} // namespace

void FulfillmentTicketDao::insertOrUpdate(const FulfillmentTicketPayload& payload)
{
    objectdb::Database& db = Realms::get();
    dao::inWrite(db, [&] {
        const objectdb::Timestamp now = dao::now();
        // A new ticket takes addedAt from the same now that new lines use; an existing ticket
        // keeps its own addedAt.
        FulfillmentTicket ticket = db.find<FulfillmentTicket>(payload.number)
                                       .value_or(FulfillmentTicket(payload.number, payload.date, payload.channel, now));
        ticket.setDate(payload.date);
        ticket.setChannel(payload.channel);
        ticket.setQueueNumber(payload.queueNumber);
        ticket.setCustomer(payload.customer);
        ticket.setFacility(payload.facility);
        ticket.setFacilityLabel(payload.facilityLabel);
        // A line id belongs to one ticket in the whole store (a display reports finished
        // quantities by line id alone): a line that arrives under another number (a moved or
        // split bill) leaves its old ticket and keeps what the kitchen already reported.
        QHash<qint64, FulfillmentTicketDetail> moved;
        QSet<qint64> foreign;
        // First pass: collect the payload line ids that are not already on this ticket. Only those
        // are searched for on other tickets.
        for (const auto& line : payload.details) {
            const bool own = std::any_of(ticket.details().begin(), ticket.details().end(),
                                         [&](const FulfillmentTicketDetail& d) { return d.id() == line.id; });
            if (!own)
                foreign.insert(line.id);
        }
        if (!foreign.isEmpty()) {
            // Every other ticket loses its lines whose ids are in foreign, and each removed line
            // is kept in moved under its id.
            for (FulfillmentTicket other :
                 db.list<FulfillmentTicket>(QStringLiteral("number != $0"), {payload.number})) {
                const qsizetype before = other.details().size();
                other.details().removeIf([&](const FulfillmentTicketDetail& d) {
                    if (!foreign.contains(d.id()))
                        return false;
                    moved.insert(d.id(), d);
                    return true;
                });
                // A ticket is written back only when it actually lost a line.
                if (other.details().size() != before)
                    db.add(other, objectdb::Update::Modified);
            }
        }
        for (const auto& line : payload.details) {
            auto it = std::find_if(ticket.details().begin(), ticket.details().end(),
                                   [&](const FulfillmentTicketDetail& d) { return d.id() == line.id; });
            if (it == ticket.details().end()) {
                const auto old = moved.constFind(line.id);
                // A line moved from another ticket keeps its finishedQuantity and addedAt. A line
                // never seen before starts with a finishedQuantity of 0 and addedAt of now.
                ticket.details().append(old != moved.cend() ? *old
                                                            : FulfillmentTicketDetail(line.id, line.item, line.category,
                                                                                      line.quantity, now, 0));
                // Points the iterator at the line just appended, so the updates below apply to it
                // as well.
                it = ticket.details().end() - 1;
            }
            // These fields come from the payload for both existing and moved lines, so a moved
            // line takes the new item, quantity and note.
            it->setItem(line.item);
            it->setCategory(line.category);
            it->setQuantity(line.quantity);
            it->setNote(line.note);
            it->modifiers() = modifiersOf(line);
        }
        db.add(ticket, objectdb::Update::Modified);
    });
}

void FulfillmentTicketDao::insertQueue(const QString& message, const std::optional<QString>& displayId)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.add(FulfillmentQueue(message, {.displayId = displayId})); });
}

objectdb::Results<FulfillmentQueue> FulfillmentTicketDao::queues()
{
    return Realms::get().all<FulfillmentQueue>();
}

void FulfillmentTicketDao::removeQueue(const FulfillmentQueue& row)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.remove(row); });
}

int FulfillmentTicketDao::flushQueue(const std::function<bool(const QString& message)>& send)
{
    int removed = 0;
    for (const FulfillmentQueue& row : Realms::get().list<FulfillmentQueue>()) {
        // A failed send leaves this message and every later one queued; the messages already sent
        // have already been removed.
        if (!send(row.message()))
            break;
        removeQueue(row);
        ++removed;
    }
    return removed;
}

void FulfillmentTicketDao::markAsDelivered(const QString& number)
{
    objectdb::Database& db = Realms::get();
    db.write([&] {
        // Looked up inside the write, so an unknown number ends the transaction without writing
        // anything.
        auto ticket = db.find<FulfillmentTicket>(number);
        if (!ticket)
            return;
        ticket->setDeliveredAt(dao::now());
        db.add(*ticket, objectdb::Update::Modified);
    });
}

FulfillmentTicket FulfillmentTicketDao::unmanagedFulfillmentTicket(const FulfillmentTicket& ticket)
{
    FulfillmentTicket copy(ticket.number(), ticket.date(), ticket.channel(), ticket.addedAt(),
                           {.queueNumber = ticket.queueNumber(),
                            .customer = ticket.customer(),
                            .facility = ticket.facility(),
                            .facilityLabel = ticket.facilityLabel()});
    for (const auto& d : ticket.details())
        copy.details().append(unmanagedFulfillmentTicketDetail(d));
    return copy;
}

FulfillmentTicketDetail FulfillmentTicketDao::unmanagedFulfillmentTicketDetail(const FulfillmentTicketDetail& detail)
{
    // Copies every detail field, including finishedQuantity, the note and the modifiers.
    return FulfillmentTicketDetail(detail.id(), detail.item(), detail.category(), detail.quantity(), detail.addedAt(),
                                   detail.finishedQuantity(), {.note = detail.note(), .modifiers = detail.modifiers()});
}

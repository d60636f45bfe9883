/*
 * Builds the data a kitchen display receives for one order and renders it as JSON or as the ticket
 * store's payload. `build` reads the order and the current outlet, keeping only lines whose item
 * category is in the display's list. `toJson` and `jsonText` produce what is written to the
 * display; `toPayload` copies the same fields, plus `facilityLabel`, into a
 * `FulfillmentTicketPayload`. `dummy` gives a fixed two-line sample for testing a display.
 */
#include "quorvel/holder/order_fulfillment_display_holder.h"

#include "platform/bloc/clock.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"

namespace {

using json = nlohmann::ordered_json;

json text(const std::optional<QString>& value)
{
    // An absent value is written as JSON null rather than an empty string.
    return value ? json(value->toStdString()) : json(nullptr);
}

// Whole units, the fraction dropped toward zero.
qint64 whole(const objectdb::Decimal128& value)
{
    // The parsed number is cast to qint64, which cuts the fraction toward zero: 2.9 gives 2 and
    // -1.5 gives -1.
    return qint64(Formats::tryParseNumber(value));
}

} // namespace

QString OrderFulfillmentDisplayHolder::isoLocal(const objectdb::Timestamp& t)
{
    const QDateTime local = t.toLocal();
    QString out = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The remainder of `micros()` modulo 1000 is shifted into 0…999 even when `micros()` is
    // negative: -5 gives 995. It is padded to three digits, so 7 is appended as "007".
    const qint64 micros = ((t.micros() % 1000) + 1000) % 1000;
    if (micros != 0)
        out += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return out;
}

json OrderFulfillmentDisplayHolder::Modifier::toJson() const
{
    // `ordered_json` keeps the keys in insertion order, so the display receives them in the order
    // they are written here.
    json out = json::object();
    out["id"] = id;
    out["name"] = name.toStdString();
    out["groupId"] = groupId;
    out["groupName"] = groupName.toStdString();
    out["quantity"] = quantity;
    return out;
}

json OrderFulfillmentDisplayHolder::Detail::toJson() const
{
    json out = json::object();
    out["id"] = id;
    out["item"] = item.toStdString();
    out["category"] = category.toStdString();
    out["quantity"] = quantity;
    out["note"] = note.toStdString();
    json list = json::array();
    for (const Modifier& m : modifiers)
        list.push_back(m.toJson());
    out["modifiers"] = list;
    return out;
}

json OrderFulfillmentDisplayHolder::toJson() const
{
    json out = json::object();
    out["number"] = number.toStdString();
    out["date"] = isoLocal(date).toStdString();
    out["channel"] = channel.toStdString();
    // A missing queue number is sent as null.
    out["queueNumber"] = queueNumber ? json(*queueNumber) : json(nullptr);
    out["customer"] = text(customer);
    out["facility"] = text(facility);
    json list = json::array();
    for (const Detail& d : details)
        list.push_back(d.toJson());
    out["details"] = list;
    return out;
}

QByteArray OrderFulfillmentDisplayHolder::jsonText() const
{
    // Compact output on one line. With `error_handler_t::replace`, invalid UTF-8 is written as
    // U+FFFD instead of making `dump` throw.
    const std::string dumped = toJson().dump(-1, ' ', false, json::error_handler_t::replace);
    return QByteArray(dumped.data(), qsizetype(dumped.size()));
}

FulfillmentTicketPayload OrderFulfillmentDisplayHolder::toPayload() const
{
    FulfillmentTicketPayload p;
    p.number = number;
    p.date = date;
    p.channel = channel;
    p.queueNumber = queueNumber;
    p.customer = customer;
    p.facility = facility;
    // `facilityLabel` goes to the ticket store only; `toJson` never writes it.
    p.facilityLabel = facilityLabel;
    for (const Detail& d : details) {
        FulfillmentTicketPayload::Detail line{d.id, d.item, d.category, d.quantity, d.note, {}};
        for (const Modifier& m : d.modifiers)
            line.modifiers.append({m.id, m.name, m.groupId, m.groupName, m.quantity});
        p.details.append(line);
    }
    return p;
}

OrderFulfillmentDisplayHolder OrderFulfillmentDisplayHolder::build(const QList<qint64>& categories, const Order& order)
{
    // A null outlet means no current outlet: the channel is then kept and the queue number is
    // dropped.
    const api::OutletItem* outlet = Privates::hasCurrentOutlet() ? &Privates::currentOutlet() : nullptr;
    OrderFulfillmentDisplayHolder h;
    h.number = Formats::spell(order.number());
    // An order without a date is stamped with the current time.
    h.date = order.date().value_or(objectdb::Timestamp::now());
    // The channel is sent only when it has a name and the outlet has not disabled channels.
    if (order.channel() && !order.channel()->name().isEmpty() && !(outlet && outlet->disableChannel))
        h.channel = order.channel()->name();
    if (outlet && outlet->queueNumber && order.queueNumber().value_or(0) > 0)
        h.queueNumber = order.queueNumber();
    if (order.customer())
        h.customer = order.customer()->name();
    if (order.facility())
        h.facility = order.facility()->name();
    h.facilityLabel = Privates::facilityLabel();
    for (const OrderDetail& line : order.details()) {
        if (!line.item() || !categories.contains(line.item()->categoryId()))
            continue;
        Detail d;
        // A line without a temporary id is sent with id 0.
        d.id = line.temporaryId().value_or(0);
        d.item = line.item()->name();
        d.category = line.item()->categoryName();
        d.quantity = whole(line.quantity());
        d.note = line.note().value_or(QString());
        for (const OrderDetailModifier& m : line.modifiers())
            d.modifiers.append({m.id(), m.name(), m.groupId(), m.groupName(), whole(m.quantity())});
        h.details.append(d);
    }
    return h;
}

OrderFulfillmentDisplayHolder OrderFulfillmentDisplayHolder::dummy()
{
    OrderFulfillmentDisplayHolder h;
    // The sample has no queue number, customer or facility, so those are sent as null.
    h.number = QStringLiteral("TRX-123456");
    h.date = objectdb::Timestamp::fromDateTime(bloc::Clock::instance().now());
    h.channel = QStringLiteral("INSTORE");
    h.details = {
        Detail{1,
               QStringLiteral("Nasi Goreng Seafood Spesial"),
               QStringLiteral("Makanan"),
               2,
               QStringLiteral("Jangan terlalu pedas"),
               {}},
        Detail{
            2, QStringLiteral("Es Teh Panas"), QStringLiteral("Minuman"), 3, QStringLiteral("Jangan dikasih es"), {}},
    };
    return h;
}

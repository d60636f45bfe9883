/*
 * Stores, finds and deletes the drawer cash entries of the open shift, each write in its own
 * transaction.
 */
#include "quorvel/realm/cash_in_out_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

void CashInOutDao::insertOrUpdate(const CashInOut& entry)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.add(entry, objectdb::Update::Modified); });
}

CashInOut CashInOutDao::find(const objectdb::ObjectId& id)
{
    auto stored = Realms::get().find<CashInOut>(id);
    // An absent id throws, with its hex form in the message.
    if (!stored)
        throw dao::RecordNotFound("no cash in/out entry " + id.toHex().toStdString());
    return unmanaged(*stored);
}

CashInOut CashInOutDao::unmanaged(const CashInOut& entry)
{
    return entry;
}

void CashInOutDao::remove(const CashInOut& entry)
{
    objectdb::Database& db = Realms::get();
    // Deletes by key, so an entry that is not stored changes nothing.
    db.write([&] { db.removeByKey<CashInOut>(entry.id()); });
}

void CashInOutDao::deleteAll()
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.removeAll<CashInOut>(); });
}

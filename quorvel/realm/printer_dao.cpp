#include "quorvel/realm/printer_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

void PrinterDao::save(const Printer& printer)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.add(printer, objectdb::Update::Modified); });
}

QList<Printer> PrinterDao::all()
{
    QList<Printer> out;
    for (const Printer& p : Realms::get().list<Printer>(QStringLiteral("TRUEPREDICATE SORT(name ASC)")))
        out.append(unmanaged(p));
    return out;
}

Printer PrinterDao::find(const objectdb::ObjectId& id)
{
    auto stored = Realms::get().find<Printer>(id);
    if (!stored)
        throw dao::RecordNotFound("no printer " + id.toHex().toStdString());
    return unmanaged(*stored);
}

void PrinterDao::remove(const Printer& printer)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.removeByKey<Printer>(printer.id()); });
}

Printer PrinterDao::unmanaged(const Printer& printer)
{
    return printer; // a record value is a deep copy with nothing unsaved to reset
}

#pragma once
// The printers set up on this device (kept when the outlet's data is cleared).

#include "quorvel/realm/schemas_device.h"

#include <QList>

class PrinterDao {
public:
    // Add with update in a write transaction of its own.
    static void save(const Printer& printer);
    // Detached copies of every printer, by name (a plain list, not live).
    static QList<Printer> all();
    // A detached copy; throws dao::RecordNotFound when no printer has the id.
    static Printer find(const objectdb::ObjectId& id);
    // Deletes the stored printer with the same id, if there is one.
    static void remove(const Printer& printer);
    static Printer unmanaged(const Printer& printer);
};

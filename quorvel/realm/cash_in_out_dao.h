#pragma once
// The cashier's cash put into or taken out of the drawer during the open shift (kept on the
// device until the shift closing is accepted).

#include "quorvel/realm/schemas_cash.h"

class CashInOutDao {
public:
    // Add with update in a write transaction of its own.
    static void insertOrUpdate(const CashInOut& entry);
    // A detached copy; throws dao::RecordNotFound when no entry has the id.
    static CashInOut find(const objectdb::ObjectId& id);
    static CashInOut unmanaged(const CashInOut& entry);
    // Deletes the stored entry with the same id, if there is one.
    static void remove(const CashInOut& entry);
    // Deletes every entry in one write transaction.
    static void deleteAll();
};

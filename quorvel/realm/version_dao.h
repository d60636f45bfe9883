#pragma once
// The version rows: per synchronised data set, the highest server version stored locally.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_sync.h"

#include "platform/objectdb/database.h"

class VersionDao {
public:
    // Creates the row of every VersionKey that has none (value 0), in one write transaction of
    // its own that runs on every call, then gives the live result of all rows.
    static objectdb::Results<Version> all();
    // The stored value of the key's row; 0 without a row.
    static qint64 last(VersionKey key);
    // Sets value and localValue of the key's row. Only inside an open write transaction on db and
    // only on an existing row; otherwise it does nothing.
    static void updateVersion(qint64 localValue, qint64 value, objectdb::Database& db, VersionKey key);
};

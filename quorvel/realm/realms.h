#pragma once
// The one shared handle on the local database file, its schema migration and the clearing
// of the outlet's data.

#include "platform/objectdb/database.h"

#include <QString>

#include <memory>

class Realms {
public:
    static constexpr quint64 schemaVersion = 22;

    // The shared handle, opened on the first call (migrating an older file) and held until the
    // process ends. Throws objectdb::Error when the file cannot be opened or migrated; no
    // handle is held then, and the next call tries again.
    static objectdb::Database& get();
    // The same handle as a shared pointer, for holders that must keep it alive.
    static std::shared_ptr<objectdb::Database> handle();

    // Deletes every record except printers, fulfilment displays, cash in/out entries and the
    // numbers in use, in one write transaction (all or nothing).
    static void clear();

    // Brings the printer settings of a file written with an older schema version up to date,
    // fills the index of used numbers from the stored orders and names the outlet in the sync
    // queue's entries that name none (SyncQueueDao::nameOutlet).
    // Runs inside the open's write transaction, on the records in their new schema.
    static void migrate(objectdb::Database& db, quint64 oldVersion);

    // The configuration get() opens with: the 60 record classes, schema version 22, migrate.
    static objectdb::Config configuration(const QString& path);

    // The database file: <application data folder>/default.odb unless setPath() chose another.
    static QString path();
    // For tests: use another file from the next open on (an empty path restores the default); a
    // handle open on the file chosen before is dropped.
    static void setPath(const QString& path);
    // For tests: drop the held handle, so the next get() opens the file again.
    static void reset();
};

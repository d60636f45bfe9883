#pragma once
// The sync queue: one entry per local change still to be uploaded ("ORDER" with the order id's
// hexadecimal text, "CUSTOMER" with the customer id's hexadecimal text, "FACILITY" with the
// facility id in decimal). Entries are never merged: every change adds one.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_sync.h"

#include "platform/objectdb/database.h"

#include <QList>
#include <QString>

#include <optional>

class SyncQueueDao {
public:
    // Adds a new entry; joins the caller's write transaction when one is open, else opens one.
    static void add(const QString& referenceId, SyncQueueType type);
    // Live result of every entry.
    static objectdb::Results<SyncQueue> all();
    // Whether an "ORDER" entry with this reference waits (entries with an error text count).
    static bool pending(const QString& referenceId);
    // The error text of the first "ORDER" entry with this reference, if it has one.
    static std::optional<QString> errorMessage(const QString& referenceId);
    // Stores the last upload's error text on the entry (a removed entry is left removed).
    static void error(const SyncQueue& entry, const QString& message);
    // Deletes the entry.
    static void remove(const SyncQueue& entry);

    // Whether the entry can still be uploaded: its type is known, its reference parses and the
    // referenced order, customer or facility is stored.
    static bool referenceExists(const SyncQueue& entry);
    // Deletes, in one write transaction, every entry that can never be uploaded (see
    // referenceExists) and gives them back so the caller can log them. Without this such an
    // entry would wait for ever and keep every "pending data" warning on.
    static QList<SyncQueue> removeOrphans();
};

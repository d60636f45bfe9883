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
    // Adds a new entry for the chosen outlet (OUTLET_ID); joins the caller's write transaction
    // when one is open, else opens one.
    static void add(const QString& referenceId, SyncQueueType type);
    // The outlet the waiting entries were made for, as the store itself tells it (the
    // preferences can be lost while the store is kept): none when no entry names one, or when
    // they name different ones.
    static std::optional<qint64> outlet();
    // Entries written before entries named their outlet: names it in each of them, in the caller's
    // write on `db` (the open of the database passes itself, as Realms::get() is not there yet).
    // The outlet is the chosen one (OUTLET_ID), else the last one (LAST_OUTLET_ID); when the
    // preferences tell neither, the entries are left as they are.
    static void nameOutlet(objectdb::Database& db);
    // Live result of every entry.
    static objectdb::Results<SyncQueue> all();
    // Whether an "ORDER" entry with this reference waits (entries with an error text count).
    static bool pending(const QString& referenceId);
    // The error text of the first "ORDER" entry with this reference, if it has one.
    static std::optional<QString> errorMessage(const QString& referenceId);
    // Stores the last upload's error text on the entry (a removed entry is left removed).
    static void error(const SyncQueue& entry, const QString& message);

    // What an entry keeps of its attempts, so that a restart or a crash between two passes loses
    // none of it:
    // - unansweredSince: set before an order is sent and cleared by its answer; while set, the
    //   server may hold the order, and it is asked (for the orders uploaded since this ORDER data
    //   set version) before the order is sent again;
    // - failedAnswers: the answers that did not take the entry (absent: none);
    // - lastStatus: the status of the last of them.
    // Records that an order is about to be sent: until an answer comes, the server may hold it.
    static void markUnanswered(const SyncQueue& entry, qint64 sinceVersion);
    // Records an answer that did not take the entry: its status and one more failed answer (not
    // for 401 and 403, which are about the session, not the entry), the error text when not empty
    // (an earlier one stays otherwise, and a refused entry keeps the server's words through a 401
    // or 403), and, unless the server failed (5xx), the end of any doubt. One write; a removed
    // entry is left removed.
    static void recordFailedAnswer(const SyncQueue& entry, int status, const QString& message);
    // A 4xx answer other than 401 (the session), 408 (time-out) and 429 (too many requests): the
    // server will not take the entry as it stands, however often it is sent.
    static bool isRefusal(int status);
    // Whether the server's last answer to the entry refused it for good.
    static bool refused(const SyncQueue& entry);
    // Entries still waiting that the server has not refused for good: they may still go up.
    static int sendable();
    // Entries the server refused for good, in stored order.
    static QList<SyncQueue> refusedEntries();
    // What the entry uploads, for the cashier: the order's number, the customer's or the table's
    // name, or, when the record is gone, its reference.
    static QString describe(const SyncQueue& entry);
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

#include "quorvel/realm/sync_queue_dao.h"

#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "platform/prefs/store.h"

namespace {
const char* const kPendingQuery = "type = $0 AND referenceId = $1";

// An outlet the preferences keep. Without a readable preference an entry names none rather than
// failing the sale it is stored with, or the open of the store that upgrades it.
std::optional<qint64> storedOutlet(PreferenceKey key)
{
    try {
        return Preferences::getInt(key);
    } catch (const prefs::Error&) {
        return std::nullopt;
    }
}
} // namespace

void SyncQueueDao::add(const QString& referenceId, SyncQueueType type)
{
    objectdb::Database& db = Realms::get();
    const std::optional<qint64> outlet = storedOutlet(PreferenceKey::OUTLET_ID);
    dao::inWrite(db, [&] {
        db.add(SyncQueue(objectdb::ObjectId::generate(), enumName(type), referenceId, {.outletId = outlet}));
    });
}

void SyncQueueDao::nameOutlet(objectdb::Database& db)
{
    std::vector<SyncQueue> unnamed;
    for (SyncQueue& entry : db.list<SyncQueue>())
        if (!entry.outletId())
            unnamed.push_back(std::move(entry));
    if (unnamed.empty())
        return;
    // The outlet chosen now, else the one signed out of: the store is cleared whenever another
    // outlet is chosen, so every entry it still holds was made for that outlet.
    std::optional<qint64> outlet = storedOutlet(PreferenceKey::OUTLET_ID);
    if (!outlet)
        outlet = storedOutlet(PreferenceKey::LAST_OUTLET_ID);
    // Nothing tells the outlet: the entries stay without one rather than be sent for a guessed one.
    if (!outlet)
        return;
    for (SyncQueue& entry : unnamed) {
        entry.setOutletId(outlet);
        db.add(entry, objectdb::Update::Modified);
    }
}

std::optional<qint64> SyncQueueDao::outlet()
{
    std::optional<qint64> found;
    for (const SyncQueue& entry : Realms::get().list<SyncQueue>()) {
        if (!entry.outletId())
            continue;
        if (found && found != entry.outletId())
            return std::nullopt;
        found = entry.outletId();
    }
    return found;
}

objectdb::Results<SyncQueue> SyncQueueDao::all()
{
    return Realms::get().all<SyncQueue>();
}

bool SyncQueueDao::pending(const QString& referenceId)
{
    return Realms::get().count<SyncQueue>(QString::fromLatin1(kPendingQuery),
                                          {enumName(SyncQueueType::ORDER), referenceId})
        > 0;
}

std::optional<QString> SyncQueueDao::errorMessage(const QString& referenceId)
{
    const auto rows = Realms::get().list<SyncQueue>(QString::fromLatin1(kPendingQuery),
                                                    {enumName(SyncQueueType::ORDER), referenceId});
    if (rows.empty())
        return std::nullopt;
    return rows.front().errorMessage();
}

void SyncQueueDao::error(const SyncQueue& entry, const QString& message)
{
    objectdb::Database& db = Realms::get();
    db.write([&] {
        // Re-read, so an entry removed meanwhile is not brought back.
        auto stored = db.find<SyncQueue>(entry.id());
        if (!stored)
            return;
        stored->setErrorMessage(message);
        db.add(*stored, objectdb::Update::Modified);
    });
}

namespace {

// Applies `change` to the stored entry in one write; an entry removed meanwhile stays removed.
template <class Change> void changeStored(const SyncQueue& entry, Change change)
{
    objectdb::Database& db = Realms::get();
    db.write([&] {
        auto stored = db.find<SyncQueue>(entry.id());
        if (!stored)
            return;
        change(*stored);
        db.add(*stored, objectdb::Update::Modified);
    });
}

} // namespace

void SyncQueueDao::markUnanswered(const SyncQueue& entry, qint64 sinceVersion)
{
    changeStored(entry, [&](SyncQueue& stored) { stored.setUnansweredSince(sinceVersion); });
}

void SyncQueueDao::recordFailedAnswer(const SyncQueue& entry, int status, const QString& message)
{
    // A 401 or 403 is about the session, not the entry: it neither counts against the entry nor
    // replaces the answer the entry had, so a refusal keeps its status and the server's words.
    const bool aboutSession = status == 401 || status == 403;
    changeStored(entry, [&](SyncQueue& stored) {
        if (!aboutSession) {
            stored.setLastStatus(status);
            stored.setFailedAnswers(stored.failedAnswers().value_or(0) + 1);
        }
        if (!message.isEmpty() && !(aboutSession && refused(stored)))
            stored.setErrorMessage(message);
        if (status < 500)
            stored.setUnansweredSince(std::nullopt);
    });
}

bool SyncQueueDao::isRefusal(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

bool SyncQueueDao::refused(const SyncQueue& entry)
{
    return entry.lastStatus() && isRefusal(int(*entry.lastStatus()));
}

int SyncQueueDao::sendable()
{
    int count = 0;
    for (const SyncQueue& entry : Realms::get().list<SyncQueue>())
        if (!refused(entry))
            ++count;
    return count;
}

QList<SyncQueue> SyncQueueDao::refusedEntries()
{
    QList<SyncQueue> found;
    for (const SyncQueue& entry : Realms::get().list<SyncQueue>())
        if (refused(entry))
            found.append(entry);
    return found;
}

QString SyncQueueDao::describe(const SyncQueue& entry)
{
    objectdb::Database& db = Realms::get();
    const auto type = enumFromName<SyncQueueType>(entry.type());
    if (type == SyncQueueType::ORDER) {
        if (const auto id = objectdb::ObjectId::fromHex(entry.referenceId()))
            if (const auto order = db.find<Order>(*id); order && order->number())
                return *order->number();
    } else if (type == SyncQueueType::CUSTOMER) {
        if (const auto id = objectdb::ObjectId::fromHex(entry.referenceId()))
            if (const auto customer = db.find<Customer>(*id); customer && customer->name())
                return *customer->name();
    } else if (type == SyncQueueType::FACILITY) {
        bool ok = false;
        if (const qint64 id = entry.referenceId().toLongLong(&ok); ok)
            if (const auto facility = db.find<Facility>(id); facility && facility->name())
                return *facility->name();
    }
    return entry.referenceId();
}

void SyncQueueDao::remove(const SyncQueue& entry)
{
    objectdb::Database& db = Realms::get();
    db.write([&] { db.removeByKey<SyncQueue>(entry.id()); });
}

bool SyncQueueDao::referenceExists(const SyncQueue& entry)
{
    objectdb::Database& db = Realms::get();
    const auto type = enumFromName<SyncQueueType>(entry.type());
    if (!type)
        return false;
    switch (*type) {
    case SyncQueueType::ORDER:
    case SyncQueueType::CUSTOMER: {
        const auto id = objectdb::ObjectId::fromHex(entry.referenceId());
        if (!id)
            return false;
        return *type == SyncQueueType::ORDER ? db.find<Order>(*id).has_value() : db.find<Customer>(*id).has_value();
    }
    case SyncQueueType::FACILITY: {
        bool ok = false;
        const qint64 id = entry.referenceId().toLongLong(&ok);
        return ok && db.find<Facility>(id).has_value();
    }
    }
    return false;
}

QList<SyncQueue> SyncQueueDao::removeOrphans()
{
    objectdb::Database& db = Realms::get();
    QList<SyncQueue> removed;
    db.write([&] {
        for (const SyncQueue& entry : db.list<SyncQueue>()) {
            if (referenceExists(entry))
                continue;
            db.remove(entry);
            removed.append(entry);
        }
    });
    return removed;
}

/*
 * Writes facility rows from two directions. Downloaded pages and rejected-change rows go through
 * storeRow, which only overwrites fields and queues nothing. Device-side reserve and unreserve
 * flip used and beginUsed and queue a FACILITY upload in the same write, so the row and its queue
 * entry commit together. Version bookkeeping happens only in insertOrUpdate.
 */
#include "quorvel/realm/facility_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/sync_queue_dao.h"

using namespace dao;

namespace {

// The server's row over the stored facility (a new one when absent); the row's version is
// returned for the caller's version bookkeeping.
qint64 storeRow(objectdb::Database& db, const api::VersioningTable& e)
{
    // The counts are truncated once, so the new-row constructor and the setters store the same
    // values.
    const qint64 capacity = e.capacity.toInteger();
    const qint64 duration = e.durationInMinutes.toInteger();
    const qint64 reminder = e.minutesLeftReminder.toInteger();
    // A missing facility is created with used set to false, and the setters below then overwrite
    // every field, including used from status.
    Facility f = db.find<Facility>(e.id).value_or(Facility(e.id, capacity, false, duration, reminder, e.version));
    f.setName(e.name);
    f.setCapacity(capacity);
    f.setUsed(e.status);
    f.setVersion(e.version);
    f.setBeginUsed(timestamp(e.beginUsed));
    f.setDurationInMinutes(duration);
    f.setMinutesLeftReminder(reminder);
    f.setGroup(e.group);
    db.add(f, objectdb::Update::Modified);
    return e.version;
}

} // namespace

void FacilityDao::insertOrUpdate(VersionKey key, const api::VersioningTableResponse& page, qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details)
            version = std::max(version, storeRow(db, e));
        for (const auto& d : page.deleteds) {
            db.removeByKey<Facility>(d.id);
            version = std::max(version, d.version);
        }
    });
}

void FacilityDao::takeServerState(const api::VersioningTable& row)
{
    objectdb::Database& db = Realms::get();
    // Checked before writing, because storeRow would otherwise insert a facility that does not
    // exist here.
    if (!db.find<Facility>(row.id))
        return;
    inWrite(db, [&] { storeRow(db, row); });
}

std::optional<Facility> FacilityDao::find(qint64 id)
{
    return Realms::get().find<Facility>(id);
}

Facility FacilityDao::unmanaged(const Facility& facility)
{
    return facility;
}

QList<Facility> FacilityDao::all()
{
    const auto rows = Realms::get().list<Facility>(QStringLiteral("TRUEPREDICATE SORT(name ASC)"));
    return QList<Facility>(rows.begin(), rows.end());
}

void FacilityDao::reserve(const std::optional<qint64>& facilityId, const std::optional<Order>& order)
{
    if (!facilityId)
        return;
    objectdb::Database& db = Realms::get();
    auto facility = db.find<Facility>(*facilityId);
    if (!facility)
        return;
    inWrite(db, [&] {
        // Read once, so that beginUsed and the order's validUntil start from the same instant.
        const objectdb::Timestamp begin = dao::now();
        facility->setUsed(true);
        facility->setBeginUsed(begin);
        db.add(*facility, objectdb::Update::Modified);
        if (order) {
            // Only the passed order's id is used; the order is reloaded and the stored copy is the
            // one changed.
            auto stored = db.find<Order>(order->id());
            if (stored && stored->facility() && facility->durationInMinutes() > 0) {
                stored->facility()->setValidUntil(
                    objectdb::Timestamp::fromMicros(begin.micros() + facility->durationInMinutes() * 60 * 1'000'000));
                db.add(*stored, objectdb::Update::Modified);
            }
        }
        SyncQueueDao::add(QString::number(*facilityId), SyncQueueType::FACILITY);
    });
}

void FacilityDao::unreserve(const std::optional<qint64>& facilityId)
{
    if (!facilityId)
        return;
    objectdb::Database& db = Realms::get();
    auto facility = db.find<Facility>(*facilityId);
    if (!facility)
        return;
    inWrite(db, [&] {
        facility->setUsed(false);
        // Only the facility is freed; a stored order's validUntil is left as it was.
        facility->setBeginUsed(std::nullopt);
        db.add(*facility, objectdb::Update::Modified);
        SyncQueueDao::add(QString::number(*facilityId), SyncQueueType::FACILITY);
    });
}

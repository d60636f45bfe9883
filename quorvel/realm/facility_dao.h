#pragma once
// The facilities (tables and other timed places), marked used or free on the device; every
// change queues an upload ("FACILITY", the id in decimal).

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "quorvel/api/endpoint/versioning/versioning_master.h"

#include <QList>

#include <optional>

class FacilityDao {
public:
    // Stores a downloaded table page under the versioned-upsert rule (the counts truncated to
    // whole numbers, "status" as used). Queues nothing. One write transaction (joining an open
    // one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const api::VersioningTableResponse& page,
                               qint64 serverLatestVersion = 0);
    // Puts the server's row over the stored facility of the same id, as it stands on the server
    // after it refused a change made here. Queues nothing and leaves the stored TABLE version
    // alone (the row may be newer than pages not yet downloaded); nothing for an unknown id.
    static void takeServerState(const api::VersioningTable& row);
    // A detached copy; none when no facility has the id.
    static std::optional<Facility> find(qint64 id);
    static Facility unmanaged(const Facility& facility);
    // Every facility by name.
    static QList<Facility> all();
    // Marks the facility used from now and queues its upload; with an order whose stored copy
    // has a facility and the facility a duration, also sets the stored order's facility
    // validUntil to the end of the timed use (the order passed in is not changed). Nothing at
    // all for an absent or unknown facility id. Joins the caller's write when one is open (the
    // order save relies on it), else runs in one write of its own.
    static void reserve(const std::optional<qint64>& facilityId, const std::optional<Order>& order = std::nullopt);
    // Marks the facility free and queues its upload; nothing for an absent or unknown id. Joins
    // like reserve.
    static void unreserve(const std::optional<qint64>& facilityId);
};

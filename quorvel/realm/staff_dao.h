#pragma once
// The staff (users) that can be put on orders and order lines.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_master.h"

#include "quorvel/api/endpoint/versioning/versioning_master.h"

#include <QList>

class StaffDao {
public:
    // Stores a downloaded staff page under the versioned-upsert rule. One write transaction
    // (joining an open one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const api::VersioningStaffResponse& page,
                               qint64 serverLatestVersion = 0);
    // Every staff member by name, each unselected.
    static QList<Staff> all();
    static Staff unmanaged(const Staff& staff);
};

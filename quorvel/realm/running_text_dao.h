#pragma once
// The running-text lines the maker's server publishes for the home dashboard, which reads them through its
// own live query.

#include "quorvel/constant/enums.h"

#include "quorvel/api/endpoint/versioning/versioning_master.h"

class RunningTextDao {
public:
    // Stores a downloaded page under the
    // versioned-upsert rule. One write transaction (joining an open one); an image that is not
    // Base64 stores nothing of the page and leaves the version as it was.
    static void insertOrUpdate(VersionKey key, const api::VersioningRunningTextResponse& page,
                               qint64 serverLatestVersion = 0);
};

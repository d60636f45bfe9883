#pragma once
// Closed shifts as the server reports them.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_cash.h"

#include "quorvel/api/endpoint/versioning/versioning_cash_recapitulation.h"

class CashRecapitulationDao {
public:
    // Stores downloaded shift closings (the page is a plain list) under the versioned-upsert
    // rule: each closing replaces the stored one of its id with all its parts rebuilt. One write
    // transaction (joining an open one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const std::vector<api::VersioningCashRecapitulation>& closings,
                               qint64 serverLatestVersion = 0);
};

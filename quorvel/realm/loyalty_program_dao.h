#pragma once
// Loyalty programmes, and the point-redemption options of the programme valid now.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_pricing.h"

#include "quorvel/api/endpoint/versioning/versioning_promotion.h"

#include <QList>
#include <QString>

// One redemption option of the active programme, never stored: `point` points buy a discount of
// `amount` (a percentage when amountType is "PERCENT"); `quantity` counts the uses chosen.
struct LoyaltyPoint {
    qint64 point = 0;
    QString amountType;
    double amount = 0;
    qint64 quantity = 0;

    // "100 pts. Discount 10%", "50 pts. Discount 5.000".
    QString spell() const;
};

class LoyaltyProgramDao {
public:
    // Stores a downloaded programme page under the versioned-upsert rule; redemption rules are
    // rebuilt. One write transaction (joining an open one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const api::VersioningLoyaltyProgramResponse& page,
                               qint64 serverLatestVersion = 0);
    // The redemption options of the first stored programme valid now; empty when none is.
    static QList<LoyaltyPoint> actives();
};

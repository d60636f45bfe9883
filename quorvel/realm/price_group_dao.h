#pragma once
// Customer price lists with their validity periods, and the price rules that apply to an item.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_pricing.h"

#include "quorvel/api/endpoint/versioning/versioning_item.h"

#include <QDateTime>
#include <QList>

#include <optional>

class PriceGroupDao {
public:
    // Stores a downloaded price-group page under the
    // versioned-upsert rule; periods and price rules are rebuilt. One write transaction (joining
    // an open one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const api::VersioningPriceGroupResponse& page,
                               qint64 serverLatestVersion = 0);
    // The rules of the group's first period (in stored order) holding `time` that name the item
    // or its category: every "CATEGORY" rule before every "ITEM" rule, each kind with the larger
    // minimal quantity first. Empty without a group id, a stored group or a period.
    static QList<Price> prices(const std::optional<qint64>& priceGroupId, qint64 itemId, qint64 categoryId,
                               const QDateTime& time);
};

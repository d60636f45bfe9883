#pragma once
// The outlet's promotions: stored from downloaded pages, and listed for an order with the
// reasons why each one does not apply to it yet.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_promotion.h"

#include "platform/objectdb/database.h"
#include "quorvel/api/endpoint/versioning/versioning_promotion.h"

#include <QList>

// Which promotions a list shows by their period: every one, those whose period holds a moment,
// or the others.
enum class PromotionPeriod { all, active, inactive };

class PromotionDao {
public:
    // Stores a downloaded promotion page under the
    // versioned-upsert rule; a promotion's rule records are replaced by the entry's. One write
    // transaction (joining an open one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const api::VersioningPromotionResponse& page,
                               qint64 serverLatestVersion = 0);
    // Every promotion whose date window holds now, in stored order, each a snapshot with
    // `messages` holding the translated reasons it does not apply to the order yet (empty when
    // it does) and `applied` true.
    static QList<Promotion> all(const Order& order);
    // The promotions of one period choice in stored order, as a live result. A promotion is
    // active at moment when moment lies within start and end, both included, to the
    // microsecond; an absent start or end leaves that side open.
    static objectdb::Results<Promotion> byPeriod(PromotionPeriod period, const objectdb::Timestamp& moment);
};

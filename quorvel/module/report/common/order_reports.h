#pragma once
// The figures of the facility and commission reports, computed on the device from the stored
// orders (newest first, as the reports' live query gives them) for a range of whole local days:
// an order counts when its date falls on or after the start's day and on or before the end's
// day and its status is "CLOSED".

#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/objectdb/database.h"
#include "platform/objectdb/values.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace report {

// Whether the order counts in a report over start..end (whole local days).
bool counts(const Order& order, const QDate& start, const QDate& end);

struct FacilityRow {
    qint64 facilityId = 0;
    // The stored facility; none when it is no longer in the local store (deleted on the server
    // since): the page then names the row after the order's own copy of the facility.
    std::optional<Facility> facility;
    QString orderCopyName; // the name the newest kept order carries for it
    qint64 usage = 0;      // kept orders served there
};

// One row per facility that served a kept order, the facility of the most recent kept order
// first. find reads a facility from the store (FacilityDao::find by default).
std::vector<FacilityRow> facilityRows(const objectdb::Results<Order>& orders, const QDate& start, const QDate& end,
                                      const std::function<std::optional<Facility>(qint64)>& find = {});

struct CommissionRow {
    QString staffId;
    QString name;                // of the first entry met (the newest order)
    objectdb::Decimal128 amount; // the commissions, each truncated toward zero before adding
    qint64 frequency = 0;        // the entries with a commission
};

// One row per staff member with a commission on a kept order, in the order in which they are
// first met (newest order first, its staff entries in stored order). Only the order-level staff
// entries count.
std::vector<CommissionRow> commissionRows(const objectdb::Results<Order>& orders, const QDate& start, const QDate& end);

// The date of the oldest stored order (where the stored data starts); none without a dated order.
std::optional<objectdb::Timestamp> oldestOrderDate(const objectdb::Results<Order>& newestFirst);

} // namespace report

#pragma once
// The database query of the order list: the status tab, the date range, the search text and the
// facility, all applied by the database, newest first. A list of tens of thousands of orders is
// filtered without decoding one.

#include "platform/objectdb/values.h"

#include <QDate>
#include <QString>

#include <optional>

struct OrderListFilter {
    // 0 every status in the range, 1 "OPEN" (any day), 2 "OPEN" with a pay-later due date (any
    // day), 3 "CLOSED" in the range, 4 "CANCEL" in the range.
    int statusIndex = 0;
    QDate startDate; // the range's first day (from 00:00 local time)
    QDate endDate;   // the range's last day (to its last microsecond, local time)
    // Matched, ignoring case, inside the order's number or its customer's name; empty matches all.
    QString search;
    // Set: only the open orders of that facility dated within the range; tab and search ignored.
    std::optional<qint64> facilityId;
};

struct OrderListQuery {
    QString predicate;
    objectdb::Values args;
};

OrderListQuery orderListQuery(const OrderListFilter& filter);
// Whether the tab reads the date range (tabs 1 and 2 list open orders of any day).
bool orderListTabUsesRange(int statusIndex);

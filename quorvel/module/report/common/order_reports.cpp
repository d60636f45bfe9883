/*
 * Computes the report figures in one pass over the stored orders. Rows are grouped by id through a
 * linear search in a vector, which keeps them in the order they are first met.
 */
#include "quorvel/module/report/common/order_reports.h"

#include "quorvel/realm/facility_dao.h"

namespace report {

bool counts(const Order& order, const QDate& start, const QDate& end)
{
    // An order without a date, or without the status "CLOSED", is left out, and a missing status
    // counts as not closed.
    if (!order.date() || order.status().value_or(QString()) != QLatin1String("CLOSED"))
        return false;
    // Both ends of the range are inclusive and compared as local days, so start == end covers
    // exactly one day.
    const QDate day = order.date()->toLocal().date();
    return day >= start && day <= end;
}

std::vector<FacilityRow> facilityRows(const objectdb::Results<Order>& orders, const QDate& start, const QDate& end,
                                      const std::function<std::optional<Facility>(qint64)>& find)
{
    std::vector<FacilityRow> rows;
    for (const Order& order : orders) {
        if (!order.facility() || !counts(order, start, end))
            continue;
        const qint64 id = order.facility()->id();
        auto row = std::find_if(rows.begin(), rows.end(), [id](const FacilityRow& r) { return r.facilityId == id; });
        if (row == rows.end()) {
            FacilityRow fresh;
            fresh.facilityId = id;
            // Because the orders come newest first, the name is taken from the newest order that
            // counts.
            fresh.orderCopyName = order.facility()->name();
            rows.push_back(std::move(fresh));
            row = rows.end() - 1;
        }
        ++row->usage;
    }
    // The store is read once per facility after grouping, not once per order. An empty find falls
    // back to FacilityDao::find.
    for (FacilityRow& row : rows)
        row.facility = find ? find(row.facilityId) : FacilityDao::find(row.facilityId);
    return rows;
}

std::vector<CommissionRow> commissionRows(const objectdb::Results<Order>& orders, const QDate& start, const QDate& end)
{
    std::vector<CommissionRow> rows;
    for (const Order& order : orders) {
        if (!counts(order, start, end))
            continue;
        for (const OrderStaff& staff : order.staffs()) {
            if (!staff.commission())
                continue;
            auto row = std::find_if(rows.begin(), rows.end(),
                                    [&staff](const CommissionRow& r) { return r.staffId == staff.id(); });
            if (row == rows.end()) {
                rows.push_back(CommissionRow{staff.id(), staff.name(), {}, 0});
                row = rows.end() - 1;
            }
            // Each commission is truncated before it is added. For example, 1.7 and 2.9 add up to
            // 1 + 2 = 3, not 4.
            row->amount = row->amount + staff.commission()->amount().truncated();
            ++row->frequency;
        }
    }
    return rows;
}

std::optional<objectdb::Timestamp> oldestOrderDate(const objectdb::Results<Order>& newestFirst)
{
    std::optional<objectdb::Timestamp> oldest;
    for (const Order& order : newestFirst) {
        // This takes the minimum over every dated order instead of trusting the last one, so
        // undated orders at the end do not matter.
        if (order.date() && (!oldest || *order.date() < *oldest))
            oldest = *order.date();
    }
    return oldest;
}

} // namespace report

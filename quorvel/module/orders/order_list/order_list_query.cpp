/*
 * Builds the order list's database query from an OrderListFilter. Each condition becomes a text
 * term whose value is bound as a numbered placeholder. The terms are joined with AND and sorted
 * newest first. A set facility forces the tab to 0, replaces the search, and adds an open status
 * and the facility's id.
 */
#include "quorvel/module/orders/order_list/order_list_query.h"

namespace {

objectdb::Value rangeStart(const QDate& day)
{
    return objectdb::Timestamp::fromDateTime(day.startOfDay(Qt::LocalTime));
}

// The last microsecond of the day.
objectdb::Value rangeEnd(const QDate& day)
{
    const auto next = objectdb::Timestamp::fromDateTime(day.addDays(1).startOfDay(Qt::LocalTime));
    // One microsecond before the next day's local midnight, so `date <= end` takes in every moment
    // of the last day. Starting from the next midnight, rather than adding a fixed length, also
    // holds on days that are not 24 hours long.
    return objectdb::Timestamp::fromMicros(next.micros() - 1);
}

} // namespace

bool orderListTabUsesRange(int statusIndex)
{
    return statusIndex != 1 && statusIndex != 2;
}

OrderListQuery orderListQuery(const OrderListFilter& filter)
{
    OrderListQuery q;
    // Appends the value and returns its placeholder: the first value is $0, the second $1, so each
    // placeholder's number is its value's position in args.
    auto arg = [&q](objectdb::Value value) {
        q.args.push_back(std::move(value));
        return QStringLiteral("$%1").arg(q.args.size() - 1);
    };
    QStringList terms;
    // With a facility the tab is read as 0: the range terms apply, and the switch adds no status
    // of its own.
    const int tab = filter.facilityId ? 0 : filter.statusIndex;
    if (orderListTabUsesRange(tab)) {
        terms << QStringLiteral("date >= ") + arg(rangeStart(filter.startDate));
        terms << QStringLiteral("date <= ") + arg(rangeEnd(filter.endDate));
    }
    switch (tab) {
    case 1:
        terms << QStringLiteral("status = ") + arg(QStringLiteral("OPEN"));
        break;
    case 2:
        terms << QStringLiteral("status = ") + arg(QStringLiteral("OPEN"));
        terms << QStringLiteral("payLaterDue IS NOT NULL");
        break;
    case 3:
        terms << QStringLiteral("status = ") + arg(QStringLiteral("CLOSED"));
        break;
    case 4:
        terms << QStringLiteral("status = ") + arg(QStringLiteral("CANCEL"));
        break;
    default:
        break;
    }
    if (filter.facilityId) {
        terms << QStringLiteral("status = ") + arg(QStringLiteral("OPEN"));
        terms << QStringLiteral("facility.id = ") + arg(*filter.facilityId);
    } else if (!filter.search.isEmpty()) {
        // One placeholder serves both CONTAINS tests, so the search text is bound only once.
        const QString text = arg(filter.search);
        terms << QStringLiteral("(number CONTAINS[c] %1 OR customer.name CONTAINS[c] %1)").arg(text);
    }
    q.predicate = terms.isEmpty() ? QStringLiteral("TRUEPREDICATE") : terms.join(QStringLiteral(" AND "));
    q.predicate += QStringLiteral(" SORT(date DESC)");
    return q;
}

#pragma once
// Orders: storing an edited copy, detached copies for editing, the small questions screens ask
// before they act, orders downloaded from the server, and the day's sales figures.
//
// Every order that leaves this class is a detached deep copy: editing it changes nothing stored
// until it is saved back whole.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_order.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace objectdb {
class Database;
}

class OrderDao {
public:
    // --- storage --------------------------------------------------------------------------
    // Stores the order by add with update, and the numbers it carries as used (numberUsed).
    // Only inside the caller's write transaction (which also holds its sync-queue entry);
    // outside one the database refuses with an error.
    static void save(const Order& order);
    // A detached copy of the stored order, or none.
    static std::optional<Order> find(const objectdb::ObjectId& id);
    // A detached deep copy; the fields that are never stored start at their defaults.
    static Order unmanaged(const Order& order);
    static std::optional<Order> unmanaged(const std::optional<Order>& order);
    static OrderDetail unmanagedOrderDetail(const OrderDetail& detail);
    // Stored "OPEN" orders on the facility.
    static qint64 openBillByFacility(qint64 facilityId);
    // Whether an "ORDER" entry waits in the sync queue.
    static bool hasPendingTransaction();
    // Whether a stored order is "OPEN".
    static bool hasSavedTransaction();
    // Appends the step to the copy, and in a write transaction of its own a copy of it to the
    // stored order with the copy's number. A copy without a number changes nothing stored.
    static void addFulfillment(Order& order, const OrderFulfillment& step);

    // --- numbers in use ----------------------------------------------------------------------
    // Whether an order stored on this device, now or before, carried the number: as its "TRX-"
    // number (hexadecimal), as a line's or as a payment's temporary id. One look-up by key,
    // whatever the number of stored orders.
    static bool numberUsed(qint64 number);
    // Records the numbers the order carries as used, in the caller's write on `db` (the open of
    // the database passes itself, as Realms::get() is not there yet).
    static void keepNumbers(objectdb::Database& db, const Order& order);

    // --- download ---------------------------------------------------------------------------
    // Stores downloaded orders (as read by the order JSON reader, each with a fresh id) under the
    // versioned-upsert rule: an order is matched to a stored one by number; a stored order whose
    // upload still waits in the sync queue is left as it is; any other match is replaced whole
    // and keeps its local id. One write transaction (joining an open one); all or nothing.
    static void insertOrUpdate(const QList<Order>& orders, VersionKey key, qint64 serverLatestVersion = 0);

    // --- sales figures of the local calendar day holding `day` (default: now) --------------
    static objectdb::Decimal128 salesAmount(const std::optional<QDateTime>& day = std::nullopt);
    static qint64 totalOrder(const std::optional<QDateTime>& day = std::nullopt);
    static qint64 totalCancelledOrder(const std::optional<QDateTime>& day = std::nullopt);
    // Open bills of any day.
    static qint64 totalOpenOrder();
    // Units still sold in the day's orders: each line's remaining quantity truncated to a whole
    // number, then added.
    static qint64 productSold(const std::optional<QDateTime>& day = std::nullopt);
    // One row of the day's best sellers. The row of the rest has id 0, no name (the screen names
    // it in its own language) and `rest` set.
    struct ProductPerformance {
        qint64 id = 0;
        QString name;
        qint64 sold = 0;
        bool rest = false;
        bool operator==(const ProductPerformance&) const = default;
    };
    // Today's best sellers: most units first, at most nine items, then the row of the rest when
    // the rest is above 0.
    static QList<ProductPerformance> productPerformance();

    // The lines of the day's orders as the line figures see them: the item sold and the units
    // that remain after stored moves and returns (truncated to a whole number). A screen that
    // shows several line figures of a day reads them once.
    struct SoldLine {
        std::optional<qint64> itemId;
        QString itemName;
        qint64 remaining = 0;
    };
    static std::vector<SoldLine> soldLinesOfDay(const std::optional<QDateTime>& day = std::nullopt);
    static qint64 productSold(const std::vector<SoldLine>& lines);
    static QList<ProductPerformance> productPerformance(const std::vector<SoldLine>& lines);
};

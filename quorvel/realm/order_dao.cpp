/*
 * Reads and writes Order records through Realms::get() and hands screens detached copies. It keeps
 * a UsedNumber record for every number an order carries, so numberUsed is a single key look-up;
 * both save and insertOrUpdate pass through keepNumbers. Downloads run through versionedUpsert and
 * skip stored orders whose upload is still pending in the sync queue. The day figures share
 * dayWindow. soldLinesOfDay reads only selected line values, which productSold and
 * productPerformance then fold into counts and rankings.
 */
#include "quorvel/realm/order_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/sync_queue_dao.h"

#include <QHash>

#include <algorithm>

namespace {

const QString kOpen = QStringLiteral("OPEN");
const QString kCancel = QStringLiteral("CANCEL");

// The local calendar day holding the moment, from 00:00:00.000000 to 23:59:59.999999, both
// bounds inclusive.
std::pair<objectdb::Timestamp, objectdb::Timestamp> dayWindow(const std::optional<QDateTime>& day)
{
    // With no day given the current moment is used. Converting to local time first makes a UTC
    // moment late in the evening fall on the local date it belongs to.
    const QDate date = (day ? *day : dao::nowDateTime()).toLocalTime().date();
    const auto start = objectdb::Timestamp::fromDateTime(date.startOfDay(Qt::LocalTime));
    const auto next = objectdb::Timestamp::fromDateTime(date.addDays(1).startOfDay(Qt::LocalTime));
    // The end is one microsecond before the next local midnight, not a fixed length after the
    // start, so a day shortened or lengthened by a daylight-saving change still ends where the
    // next one begins.
    return {start, objectdb::Timestamp::fromMicros(next.micros() - 1)};
}

} // namespace

// --- storage ---------------------------------------------------------------------------------

void OrderDao::save(const Order& order)
{
    objectdb::Database& db = Realms::get();
    db.add(order, objectdb::Update::Modified);
    // The numbers are recorded on the same db as the order, inside the caller's write.
    keepNumbers(db, order);
}

std::optional<Order> OrderDao::find(const objectdb::ObjectId& id)
{
    return unmanaged(Realms::get().find<Order>(id));
}

Order OrderDao::unmanaged(const Order& order)
{
    // A record value is already a deep copy; only the screen-side fields need resetting, and the
    // lines are shared until written, so only a copy that carries such fields pays for its own.
    Order copy = order;
    const auto& lines = order.details();
    if (std::any_of(lines.begin(), lines.end(),
                    [](const OrderDetail& d) { return d.quantityController || d.movedToNumber; }))
        for (OrderDetail& line : copy.details())
            line = unmanagedOrderDetail(line);
    return copy;
}

std::optional<Order> OrderDao::unmanaged(const std::optional<Order>& order)
{
    if (!order)
        return std::nullopt;
    return unmanaged(*order);
}

OrderDetail OrderDao::unmanagedOrderDetail(const OrderDetail& detail)
{
    OrderDetail copy = detail;
    // Both reset fields are screen-side state; every other field of the line is kept as copied.
    copy.quantityController.reset();
    copy.movedToNumber.reset();
    return copy;
}

qint64 OrderDao::openBillByFacility(qint64 facilityId)
{
    return Realms::get().count<Order>(QStringLiteral("facility.id = $0 AND status = $1"), {facilityId, kOpen});
}

bool OrderDao::hasPendingTransaction()
{
    return Realms::get().count<SyncQueue>(QStringLiteral("type = $0"), {enumName(SyncQueueType::ORDER)}) > 0;
}

bool OrderDao::hasSavedTransaction()
{
    return Realms::get().count<Order>(QStringLiteral("status = $0"), {kOpen}) > 0;
}

void OrderDao::addFulfillment(Order& order, const OrderFulfillment& step)
{
    // The step goes onto the caller's copy even when nothing stored changes, so the screen shows
    // it either way.
    order.fulfillments().append(step);
    // Without a number the query would match any stored order that has none.
    if (!order.number())
        return;
    objectdb::Database& db = Realms::get();
    db.write([&] {
        // When several stored orders share the number, only the first one listed gets the step;
        // when none has it, the write ends without a change.
        const auto stored = db.list<Order>(QStringLiteral("number == $0"), {*order.number()});
        if (stored.empty())
            return;
        Order target = stored.front();
        target.fulfillments().append(OrderFulfillment(step.status(), step.note(), step.date(), step.actor()));
        db.add(target, objectdb::Update::Modified);
    });
}

// --- numbers in use --------------------------------------------------------------------------

bool OrderDao::numberUsed(qint64 number)
{
    return Realms::get().find<UsedNumber>(number).has_value();
}

void OrderDao::keepNumbers(objectdb::Database& db, const Order& order)
{
    auto keep = [&db](qint64 number) { db.add(UsedNumber(number), objectdb::Update::Modified); };
    if (order.number() && order.number()->startsWith(QLatin1String("TRX-"))) {
        bool ok = false;
        // For "TRX-1A" the text after the four-character prefix, "1A", is read as hexadecimal and
        // gives 26. A suffix that is not hexadecimal sets ok to false, and no number is kept for
        // it.
        const qint64 number = order.number()->mid(4).toLongLong(&ok, 16);
        if (ok)
            keep(number);
    }
    // Lines without a temporary id add nothing, while every payment's temporary id is kept. Adding
    // with update stores a number that is already recorded under the same key instead of a second
    // record.
    for (const OrderDetail& line : order.details())
        if (line.temporaryId())
            keep(*line.temporaryId());
    for (const OrderPayment& payment : order.payments())
        keep(payment.temporaryId());
}

// --- download --------------------------------------------------------------------------------

void OrderDao::insertOrUpdate(const QList<Order>& orders, VersionKey key, qint64 serverLatestVersion)
{
    dao::versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const Order& downloaded : orders) {
            // A downloaded order without a number matches a stored one without a number.
            const auto local = db.list<Order>(QStringLiteral("number == $0 LIMIT(1)"), {downloaded.number()});
            if (local.empty()) {
                // An unmatched order is stored as downloaded, under the fresh id it arrived with.
                db.add(downloaded, objectdb::Update::Modified);
                keepNumbers(db, downloaded);
            } else if (!SyncQueueDao::pending(local.front().id().toHex())) {
                // Replaced whole (its parts live in its row, so none of the old ones remain),
                // under the local id that routes and screens know it by.
                Order replacement = downloaded;
                replacement.setId(local.front().id());
                db.add(replacement, objectdb::Update::Modified);
                keepNumbers(db, replacement);
            }
            // else: the local order still waits for its upload and must not be overwritten.
            version = std::max(version, downloaded.version());
        }
    });
}

// --- sales figures ---------------------------------------------------------------------------

objectdb::Decimal128 OrderDao::salesAmount(const std::optional<QDateTime>& day)
{
    // Only the totals are read: a day of a busy outlet is hundreds of whole orders.
    const auto [start, end] = dayWindow(day);
    const objectdb::Values totals = Realms::get().column<Order>(
        QStringLiteral("total"), QStringLiteral("date >= $0 AND date <= $1"), {start, end});
    objectdb::Decimal128 sum = objectdb::Decimal128::zero();
    bool first = true;
    for (const objectdb::Value& total : totals) {
        // Values of any other type are skipped. The first total is taken as it is instead of being
        // added to zero. With no totals the result is Decimal128::zero().
        if (const auto* value = std::get_if<objectdb::Decimal128>(&total.variant())) {
            sum = first ? *value : dao::add(sum, *value);
            first = false;
        }
    }
    return sum;
}

qint64 OrderDao::totalOrder(const std::optional<QDateTime>& day)
{
    const auto [start, end] = dayWindow(day);
    return Realms::get().count<Order>(QStringLiteral("date >= $0 AND date <= $1"), {start, end});
}

qint64 OrderDao::totalCancelledOrder(const std::optional<QDateTime>& day)
{
    const auto [start, end] = dayWindow(day);
    // Only "CANCEL" orders are counted, over the same day window that totalOrder uses.
    return Realms::get().count<Order>(QStringLiteral("status = $0 AND date >= $1 AND date <= $2"),
                                      {kCancel, start, end});
}

qint64 OrderDao::totalOpenOrder()
{
    return Realms::get().count<Order>(QStringLiteral("status = $0"), {kOpen});
}

qint64 OrderDao::productSold(const std::optional<QDateTime>& day)
{
    return productSold(soldLinesOfDay(day));
}

std::vector<OrderDao::SoldLine> OrderDao::soldLinesOfDay(const std::optional<QDateTime>& day)
{
    const auto [start, end] = dayWindow(day);
    // Only the values the figures need are read out of each line: decoding a busy day's orders
    // whole costs many times more.
    const std::vector<objectdb::Values> rows = Realms::get().partValues<Order>(
        QStringLiteral("details"),
        {QStringLiteral("temporaryId"), QStringLiteral("referenceId"), QStringLiteral("quantity"),
         QStringLiteral("serialNumbers"), QStringLiteral("item.id"), QStringLiteral("item.name")},
        QStringLiteral("date >= $0 AND date <= $1"), {start, end});
    // A value of another type, such as a missing id, reads as none; text reads such a value as an
    // empty string.
    auto integer = [](const objectdb::Value& v) -> std::optional<qint64> {
        if (const auto* i = std::get_if<qint64>(&v.variant()))
            return *i;
        return std::nullopt;
    };
    auto text = [](const objectdb::Value& v) {
        const auto* t = std::get_if<QString>(&v.variant());
        return t ? *t : QString();
    };
    std::vector<SoldLine> sold;
    sold.reserve(rows.size());
    std::vector<dao::LineQuantity> lines;
    size_t first = 0;
    // Rows come grouped by order: each group's remaining quantities are worked out together.
    auto closeOrder = [&](size_t end) {
        // lines holds only the current order's lines while sold holds all of them, hence the index
        // i - first. Each line's remaining quantity is worked out against every line of its own
        // order, and the result is truncated to a whole number.
        for (size_t i = first; i < end; ++i)
            sold[i].remaining = dao::truncate(dao::remainingQuantity(lines[i - first], lines));
        lines.clear();
        first = end;
    };
    std::optional<qint64> order;
    for (const objectdb::Values& row : rows) {
        if (integer(row[0]) != order) {
            // For the first row sold is still empty, so closing only sets first.
            closeOrder(sold.size());
            order = integer(row[0]);
        }
        // The quantity starts at zero and stays zero when the stored value is not a Decimal128.
        dao::LineQuantity line{integer(row[1]), integer(row[2]), objectdb::Decimal128::zero(), {}};
        if (const auto* quantity = std::get_if<objectdb::Decimal128>(&row[3].variant()))
            line.quantity = *quantity;
        const QString serials = text(row[4]);
        // Serial numbers are stored as JSON text. parse runs without exceptions, and only string
        // elements become serials.
        if (!serials.isEmpty() && serials != QLatin1String("[]"))
            for (const auto& serial : objectdb::json::parse(serials.toStdString(), nullptr, false))
                if (serial.is_string())
                    line.serialNumbers.append(QString::fromStdString(serial.get<std::string>()));
        lines.push_back(std::move(line));
        sold.push_back({integer(row[5]), text(row[6]), 0});
    }
    // The last order has no following row to close it, so it is closed here.
    closeOrder(sold.size());
    return sold;
}

qint64 OrderDao::productSold(const std::vector<SoldLine>& lines)
{
    qint64 sold = 0;
    for (const SoldLine& line : lines)
        sold += line.remaining;
    return sold;
}

QList<OrderDao::ProductPerformance> OrderDao::productPerformance()
{
    return productPerformance(soldLinesOfDay(std::nullopt));
}

QList<OrderDao::ProductPerformance> OrderDao::productPerformance(const std::vector<SoldLine>& lines)
{
    struct Row {
        qint64 id;
        QString name;
        qint64 sold;
    };
    std::vector<Row> rows;
    QHash<qint64, size_t> rowOfItem;
    for (const SoldLine& line : lines) {
        if (!line.itemId)
            continue;
        // rowOfItem maps an item id to its row, so rows keep the order in which items first
        // appear. Lines without an item id count in no row and not in the rest either.
        auto at = rowOfItem.constFind(*line.itemId);
        if (at == rowOfItem.constEnd()) {
            at = rowOfItem.insert(*line.itemId, rows.size());
            rows.push_back({*line.itemId, line.itemName, 0});
        }
        rows[*at].sold += line.remaining;
    }
    // stable_sort keeps first-seen order among items with equal counts, so ties come out the same
    // way each time for the same lines.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.sold > b.sold; });

    // With 12 items, the nine with the most units stay as rows and the other three are summed into
    // rest. With nine items or fewer, rest stays 0 and no rest row is added.
    constexpr size_t kItemRows = 9;
    qint64 rest = 0;
    for (size_t i = kItemRows; i < rows.size(); ++i)
        rest += rows[i].sold;
    if (rows.size() > kItemRows)
        rows.resize(kItemRows);

    QList<ProductPerformance> out;
    for (const Row& r : rows)
        if (r.sold > 0)
            out.append(ProductPerformance{r.id, r.name, r.sold, false});
    if (rest > 0)
        out.append(ProductPerformance{0, QString(), rest, true});
    return out;
}

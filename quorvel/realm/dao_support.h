#pragma once
// What the data-access classes share: joining a caller's write transaction, the current time on
// the application clock, decimal arithmetic through doubles, the versioned-upsert frame, and
// turning the values of downloaded pages into stored values.

#include "quorvel/api/endpoint/json_reader.h"
#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/objectdb/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace dao {

// A downloaded value that cannot be stored (Base64 text that does not decode).
class PageError : public objectdb::Error {
public:
    using objectdb::Error::Error;
};

// A find that expects a stored record did not find one.
class RecordNotFound : public objectdb::Error {
public:
    using objectdb::Error::Error;
};

// Runs body inside the open write transaction when there is one, else in one of its own.
template <class F> void inWrite(objectdb::Database& db, F&& body)
{
    if (db.isInWriteTransaction())
        body();
    else
        db.write(std::forward<F>(body));
}

// Now, on the application clock (virtual in tests).
objectdb::Timestamp now();
QDateTime nowDateTime();

// Decimal arithmetic as the order engine does it: through doubles, the result read back from the
// double's shortest round-trip text.
double number(const objectdb::Decimal128& value);
objectdb::Decimal128 decimal(double value);
objectdb::Decimal128 add(const objectdb::Decimal128& a, const objectdb::Decimal128& b);
objectdb::Decimal128 subtract(const objectdb::Decimal128& a, const objectdb::Decimal128& b);
// The decimal's value truncated toward zero.
qint64 truncate(const objectdb::Decimal128& value);

// The quantity of a line still in its order after moves and returns: of the line it refers to
// (its base line, else the line itself), the serial numbers that no stored move or return line
// lists, or, without serial numbers, its quantity less the stored negative lines taken from it.
// Lines that are not stored yet (no temporaryId) take nothing.
objectdb::Decimal128 remainingQuantity(const OrderDetail& line, const Order& order);
// The values of a line that its remaining quantity depends on (read without decoding the order).
struct LineQuantity {
    std::optional<qint64> temporaryId;
    std::optional<qint64> referenceId;
    objectdb::Decimal128 quantity;
    QStringList serialNumbers;
};
// The same rule over the lines of one order.
objectdb::Decimal128 remainingQuantity(const LineQuantity& line, const std::vector<LineQuantity>& lines);

// --- downloaded values ------------------------------------------------------------------------
// A number as sent, stored through a double.
objectdb::Decimal128 decimal(const api::Number& value);
std::optional<objectdb::Timestamp> timestamp(const std::optional<QDateTime>& value);
// Standard Base64 text as bytes; none for none. Text that does not decode throws PageError.
std::optional<QByteArray> base64(const std::optional<QString>& text);
QList<qint64> intList(const std::vector<qint64>& values);

// The frame of every versioned upsert: joins the open write or opens one; starts from the stored
// version of key, lets body store the page (raising the running version it is handed), raises
// the version to serverLatestVersion and stores it. Anything body throws rolls back the page.
template <class F> void versionedUpsert(VersionKey key, qint64 serverLatestVersion, F&& body);

} // namespace dao

// ---- implementation of the upsert frame ----------------------------------------------------

#include "quorvel/realm/realms.h"
#include "quorvel/realm/version_dao.h"

template <class F> void dao::versionedUpsert(VersionKey key, qint64 serverLatestVersion, F&& body)
{
    objectdb::Database& db = Realms::get();
    inWrite(db, [&] {
        qint64 version = VersionDao::last(key);
        body(db, version);
        version = std::max(version, serverLatestVersion);
        VersionDao::updateVersion(version, version, db, key);
    });
}

/*
 * Implements the shared data-access helpers. Both clock reads go through bloc::Clock. Each decimal
 * operation turns its operands into doubles, computes, and converts the result back with
 * NumberExtension::decimal128. remainingQuantity turns an order's details into LineQuantity facts
 * and applies either the serial-number rule or the quantity rule. The converters for downloaded
 * values map an absent or invalid input to none, and throw only for Base64 text that does not
 * decode.
 */
#include "quorvel/realm/dao_support.h"

#include "quorvel/helper/format/extensions.h"

#include "platform/bloc/clock.h"

#include <cmath>

namespace dao {

objectdb::Timestamp now()
{
    return objectdb::Timestamp::fromDateTime(nowDateTime());
}

QDateTime nowDateTime()
{
    return bloc::Clock::instance().now();
}

double number(const objectdb::Decimal128& value)
{
    return value.toDouble();
}

objectdb::Decimal128 decimal(double value)
{
    return NumberExtension::decimal128(value);
}

objectdb::Decimal128 add(const objectdb::Decimal128& a, const objectdb::Decimal128& b)
{
    return decimal(number(a) + number(b));
}

objectdb::Decimal128 subtract(const objectdb::Decimal128& a, const objectdb::Decimal128& b)
{
    return decimal(number(a) - number(b));
}

// std::trunc rounds toward zero, so 2.7 gives 2 and -2.7 gives -2.
qint64 truncate(const objectdb::Decimal128& value)
{
    return qint64(std::trunc(value.toDouble()));
}

objectdb::Decimal128 remainingQuantity(const LineQuantity& line, const std::vector<LineQuantity>& lines)
{
    // The base starts as the line itself and moves to the line whose temporaryId equals its
    // referenceId. When no line in the list matches, the line counts as its own base.
    const LineQuantity* base = &line;
    if (line.referenceId) {
        for (const LineQuantity& other : lines) {
            if (other.temporaryId == line.referenceId) {
                base = &other;
                break;
            }
        }
    }
    const std::optional<qint64> baseId = base->temporaryId;
    // A line takes from the base only when the base has a temporaryId, the other line is stored
    // (has a temporaryId), and it refers to the base.
    auto isStoredReference
        = [&](const LineQuantity& other) { return baseId && other.temporaryId && other.referenceId == baseId; };
    // Serial rule: a base with serials A, B and C, and a move line listing B, leaves 2.
    if (!base->serialNumbers.isEmpty()) {
        QStringList taken;
        for (const LineQuantity& other : lines)
            if (isStoredReference(other))
                taken += other.serialNumbers;
        qint64 left = 0;
        for (const QString& serial : base->serialNumbers)
            if (!taken.contains(serial))
                ++left;
        return objectdb::Decimal128(left);
    }
    // Only negative referring quantities are summed; positive ones are ignored. A base of 5 with
    // referring lines of -2 and +1 gives 5 - |-2| = 3.
    double takenQuantity = 0;
    for (const LineQuantity& other : lines)
        if (isStoredReference(other) && number(other.quantity) < 0)
            takenQuantity += number(other.quantity);
    return decimal(number(base->quantity) - std::abs(takenQuantity));
}

objectdb::Decimal128 remainingQuantity(const OrderDetail& line, const Order& order)
{
    auto facts = [](const OrderDetail& d) {
        return LineQuantity{d.temporaryId(), d.referenceId(), d.quantity(), d.serialNumbers()};
    };
    std::vector<LineQuantity> lines;
    // Every detail of the order becomes a candidate, so the base can be any line of the order.
    lines.reserve(size_t(order.details().size()));
    for (const OrderDetail& other : order.details())
        lines.push_back(facts(other));
    // The line itself may be outside the order (a line being edited): it is looked up as given.
    return remainingQuantity(facts(line), lines);
}

objectdb::Decimal128 decimal(const api::Number& value)
{
    return decimal(value.toDouble());
}

std::optional<objectdb::Timestamp> timestamp(const std::optional<QDateTime>& value)
{
    // An invalid QDateTime is treated the same as an absent one.
    if (!value || !value->isValid())
        return std::nullopt;
    return objectdb::Timestamp::fromDateTime(*value);
}

std::optional<QByteArray> base64(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // The abort flag makes stray characters fail the decode instead of being skipped. The
    // resulting PageError unwinds out of a versionedUpsert body.
    auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw PageError("an image is not Base64 text");
    return std::move(*decoded);
}

QList<qint64> intList(const std::vector<qint64>& values)
{
    return QList<qint64>(values.begin(), values.end());
}

} // namespace dao

/*
 * Takes typed members out of decoded JSON objects for the payload readers and builds the wire
 * values the writers send. Strict readers (requiredInt, text, flag, intList and similar) check the
 * JSON type and throw PayloadError naming the key. Lenient readers (looseFlag, dateTime) turn
 * anything unreadable into false or none. number sits between these two: it accepts numeric texts
 * in Indonesian or plain notation through tryParseNumber, but refuses texts that are not numbers
 * and values beyond 2^53. Every reader goes through member, so a body that is not an object
 * behaves as if each key were absent.
 */
#include "quorvel/api/endpoint/json_reader.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace api {

qint64 Number::toInteger() const
{
    if (isInteger())
        return std::get<qint64>(m_v);
    const double d = std::trunc(std::get<double>(m_v));
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return qint64(d);
}

namespace json {

// Wraps a key in double quotes for error messages, so the key "id" appears as "id" with its
// quotes.
static std::string quoted(const char* key)
{
    return std::string("\"") + key + "\"";
}

// An unsigned value above the signed range would wrap (18446744073709551615 reads as -1): an id
// or a queue number of another record, so it is refused.
static qint64 checkedInt(const Json& v, const char* key)
{
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw PayloadError(quoted(key) + " is out of range");
    return v.get<qint64>();
}

// Returns null both for an absent key and for a value that is not an object, so callers never need
// to check the container type first.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        throw PayloadError(std::string(what) + " is not a JSON object");
}

// Accepts either thousands grouped by dots with an optional comma fraction, or plain digits with
// an optional comma fraction. Trace "1.234,5": the dots are removed, giving "1234,5", then the
// comma becomes a point, giving double 1234.5. "1.500" reads as the integer 1500, not 1.5. "12.5"
// fails both patterns and returns none, so the caller's plain parse handles it.
static std::optional<Number> parseIndonesian(const QString& t)
{
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
    static const QRegularExpression plain(QStringLiteral("^[-+]?\\d+(,\\d+)?$"));
    if (!grouped.match(t).hasMatch() && !plain.match(t).hasMatch())
        return std::nullopt;
    QString s = t;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    // With no fraction left, the integer reading is tried first, so "1.000" stays integer 1000.
    // Only an integer that overflows falls through to a double.
    if (!s.contains(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (ok)
            return Number(v);
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Number(d);
}

Number tryParseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Number();
    if (auto n = parseIndonesian(t))
        return *n;
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (ok)
        return Number(i);
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return Number(d);
    return Number();
}

Number tryParseNumber(const Json& value)
{
    if (value.is_number_integer()) {
        // An unsigned value above qint64's maximum is kept as a double instead of wrapping to a
        // negative integer.
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return Number(value.get<double>());
        return Number(value.get<qint64>());
    }
    if (value.is_number_float())
        return Number(value.get<double>());
    if (value.is_string())
        return tryParseNumber(QString::fromStdString(value.get<std::string>()));
    return Number();
}

// Only these count as true: a JSON true, the exact text "true" and the integer 1. "TRUE", "1", 2
// and 1.0 all read as false.
bool tryParseBool(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string())
        return value.get<std::string>() == "true";
    if (value.is_number_integer())
        return value.get<qint64>() == 1;
    return false;
}

std::optional<QDateTime> tryParseDate(const Json& value)
{
    if (value.is_string()) {
        const QString t = QString::fromStdString(value.get<std::string>()).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            QString s = t;
            // This turns "2024-05-01 08:00:00" into the ISO form by replacing the space at index
            // 10 with 'T'; a date-only text falls through to the yyyy-MM-dd attempt below.
            if (s.size() > 10 && s[10] == QLatin1Char(' '))
                s[10] = QLatin1Char('T');
            dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        }
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid())
                dt = d.startOfDay();
        }
        if (!dt.isValid())
            return std::nullopt;
        return dt.toLocalTime();
    }
    if (value.is_number_integer()) {
        const qint64 ms = value.get<qint64>();
        // QDateTime covers years -292 million to +292 million; beyond the calendar's range is none.
        constexpr qint64 limit = 8640000000000000LL; // ±100,000,000 days
        if (ms > limit || ms < -limit)
            return std::nullopt;
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms);
        if (!dt.isValid())
            return std::nullopt;
        return dt.toLocalTime();
    }
    return std::nullopt;
}

// A null value counts as missing. A float such as 3.0 is not an integer and fails, and an unsigned
// value beyond qint64 fails inside checkedInt.
qint64 requiredInt(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        throw PayloadError(quoted(key) + " is missing");
    if (!v->is_number_integer())
        throw PayloadError(quoted(key) + " is not an integer");
    return checkedInt(*v, key);
}

std::optional<qint64> optionalInt(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_number_integer())
        throw PayloadError(quoted(key) + " is not an integer");
    return checkedInt(*v, key);
}

// Only absence or null gives 0; a member of the wrong type still throws, as in optionalInt.
qint64 intOrZero(const Json& object, const char* key)
{
    return optionalInt(object, key).value_or(0);
}

// Absent or null gives none; a number or any other non-text value throws instead of being
// converted.
std::optional<QString> text(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw PayloadError(quoted(key) + " is not a text");
    return QString::fromStdString(v->get<std::string>());
}

QString requiredText(const Json& object, const char* key)
{
    auto t = text(object, key);
    if (!t)
        throw PayloadError(quoted(key) + " is missing");
    return *t;
}

// Strict, unlike looseFlag: a missing flag or the text "true" both throw.
bool flag(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        throw PayloadError(quoted(key) + " is missing");
    if (!v->is_boolean())
        throw PayloadError(quoted(key) + " is not a boolean");
    return v->get<bool>();
}

// Never throws; an absent member is false.
bool looseFlag(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    return v && tryParseBool(*v);
}

// The largest amount a reader takes: far above any price or total, and exactly an integer
// when it is one (a double holds integers exactly up to 2^53).
static constexpr double kLargestAmount = 9007199254740992.0;

Number number(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return Number();
    // A value that is there but is no number would read as 0: a free item at the till.
    bool readable = v->is_number() || v->is_boolean(); // a flag reads as 0, as it always did
    if (v->is_string()) {
        const QString t = QString::fromStdString(v->get<std::string>()).trimmed();
        if (t.isEmpty())
            return Number();
        // A sign is allowed, then a digit must come first, so ".5" and "abc" are refused while
        // "1.000,5" and "1e5" pass. The text is only screened here; the value comes from
        // tryParseNumber.
        static const QRegularExpression numeric(QStringLiteral("^[-+]?[0-9][0-9.,]*([eE][-+]?[0-9]+)?$"));
        readable = numeric.match(t).hasMatch();
    }
    if (!readable)
        throw PayloadError(quoted(key) + " is not a number");
    const Number n = tryParseNumber(*v);
    const double d = n.toDouble();
    // A text the number readers gave up on ("1.2.3", "1e999") also reads as 0.
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    if (v->is_string() && d == 0 && QString::fromStdString(v->get<std::string>()).contains(nonZeroDigit))
        throw PayloadError(quoted(key) + " is not a number");
    // This also catches a large JSON float or an unsigned value above qint64 that tryParseNumber
    // kept as a double.
    if (!std::isfinite(d) || std::fabs(d) > kLargestAmount)
        throw PayloadError(quoted(key) + " is out of range");
    return n;
}

// The number rules apply first; "12,9" reads as 12.9, and truncation then gives 12.
qint64 wholeNumber(const Json& object, const char* key)
{
    return number(object, key).toInteger();
}

// Never throws: a member of the wrong type, or an unreadable date, gives none, just like an absent
// one.
std::optional<QDateTime> dateTime(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    return v ? tryParseDate(*v) : std::nullopt;
}

// Absent or null gives an empty list. A single non-integer or out-of-range element fails the whole
// list.
std::vector<qint64> intList(const Json& object, const char* key)
{
    std::vector<qint64> out;
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return out;
    if (!v->is_array())
        throw PayloadError(quoted(key) + " is not a list");
    for (const Json& e : *v) {
        if (!e.is_number_integer())
            throw PayloadError("an element of " + quoted(key) + " is not an integer");
        out.push_back(checkedInt(e, key));
    }
    return out;
}

// Unlike intList, absence is kept distinct from an empty list, which returns an empty QStringList.
std::optional<QStringList> textList(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_array())
        throw PayloadError(quoted(key) + " is not a list");
    QStringList out;
    for (const Json& e : *v) {
        if (!e.is_string())
            throw PayloadError("an element of " + quoted(key) + " is not a text");
        out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

// A text is returned without quotes. Any other value is serialized, so 42 gives "42", 1.5 gives
// "1.5" and an object gives its JSON text.
QString identifier(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return QStringLiteral("null");
    if (v->is_string())
        return QString::fromStdString(v->get<std::string>());
    return QString::fromStdString(v->dump());
}

// The value is converted to local time and formatted with three-digit milliseconds and no zone
// offset. None or invalid is sent as JSON null.
Json dateTimeValue(const std::optional<QDateTime>& value)
{
    if (!value || !value->isValid())
        return nullptr;
    const QDateTime local = value->toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

Json dateValue(const std::optional<QDate>& value)
{
    if (!value || !value->isValid())
        return nullptr;
    return value->toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// None is sent as JSON null, while an empty text is sent as "".
Json textValue(const std::optional<QString>& value)
{
    if (!value)
        return nullptr;
    return value->toStdString();
}

} // namespace json
} // namespace api

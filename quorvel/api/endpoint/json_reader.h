#pragma once
// How payload readers take members out of a decoded JSON object. Texts, integers, flags, nested
// objects and lists must have their JSON type (or be absent where allowed); anything else fails
// the whole reader with PayloadError. Loose flags and date-times never fail; a number that is
// there but unreadable, infinite or beyond any amount fails, and an integer beyond the signed
// 64-bit range fails.

#include "quorvel/api/endpoint/api_types.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace objectdb {
class Decimal128;
}

namespace api {

// A member of the wrong JSON type, or a required member that is missing.
class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number as sent: an integer stays an integer, a fraction stays a double.
class Number {
public:
    Number() = default;
    Number(qint64 v) : m_v(v) {}
    Number(int v) : m_v(qint64(v)) {}
    Number(double v) : m_v(v) {}

    bool isInteger() const { return std::holds_alternative<qint64>(m_v); }
    double toDouble() const { return isInteger() ? double(std::get<qint64>(m_v)) : std::get<double>(m_v); }
    // Truncated toward zero.
    qint64 toInteger() const;
    Json toJson() const { return isInteger() ? Json(std::get<qint64>(m_v)) : Json(std::get<double>(m_v)); }
    bool operator==(const Number& o) const { return toDouble() == o.toDouble(); }

private:
    std::variant<qint64, double> m_v = qint64(0);
};

namespace json {

// Formats.tryParseNumber for a JSON value: a number unchanged; a text in the Indonesian format
// ("1.000,5"), else plain ("12.5"); anything else 0.
Number tryParseNumber(const Json& value);
Number tryParseNumber(const QString& text);
// Formats.tryParseBool: true for true, "true" and 1.
bool tryParseBool(const Json& value);
// Formats.tryParseDate: a date-time text (ISO-8601 or "yyyy-MM-dd HH:mm:ss"), or milliseconds
// since the epoch; local time; none when unreadable.
std::optional<QDateTime> tryParseDate(const Json& value);

const Json* member(const Json& object, const char* key); // null when absent

qint64 requiredInt(const Json& object, const char* key);
std::optional<qint64> optionalInt(const Json& object, const char* key);
// Integer kind whose absence (or null) reads as 0.
qint64 intOrZero(const Json& object, const char* key);
std::optional<QString> text(const Json& object, const char* key);
QString requiredText(const Json& object, const char* key);
bool flag(const Json& object, const char* key);      // must be a JSON boolean
bool looseFlag(const Json& object, const char* key); // tryParseBool
// tryParseNumber; 0 when absent, null or ""; fails for any other text that is no number and for
// a value beyond ±2^53.
Number number(const Json& object, const char* key);
qint64 wholeNumber(const Json& object, const char* key); // number truncated toward zero
std::optional<QDateTime> dateTime(const Json& object, const char* key);
std::vector<qint64> intList(const Json& object, const char* key);
std::optional<QStringList> textList(const Json& object, const char* key); // none when absent
// Any value as text (an identifier): 42 → "42", "a" → "a", absent or null → "null".
QString identifier(const Json& object, const char* key);

// The object a reader was given must be an object.
void requireObject(const Json& value, const char* what);

template <class R> std::vector<R> list(const Json& object, const char* key)
{
    std::vector<R> out;
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return out;
    if (!v->is_array())
        throw PayloadError(std::string("\"") + key + "\" is not a list");
    out.reserve(v->size());
    for (const Json& element : *v) {
        if (!element.is_object())
            throw PayloadError(std::string("an element of \"") + key + "\" is not an object");
        R r;
        r.parse(element);
        out.push_back(std::move(r));
    }
    return out;
}

template <class R> std::optional<R> object(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_object())
        throw PayloadError(std::string("\"") + key + "\" is not an object");
    R r;
    r.parse(*v);
    return r;
}

// Wire forms of what writers send: ISO-8601 local date-time without zone ("2026-01-31T08:05:00.000",
// microseconds when present), and "yyyy-MM-dd" for plain dates.
Json dateTimeValue(const std::optional<QDateTime>& value);
Json dateValue(const std::optional<QDate>& value);
Json textValue(const std::optional<QString>& value);

} // namespace json
} // namespace api

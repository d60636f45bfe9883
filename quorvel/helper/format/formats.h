#pragma once
// Formats: the one place where values become display text and back, request maps become
// JSON-ready, and a server answer's error text is found. Numbers are written and read in the
// Indonesian notation ("." groups thousands, "," before decimals); platform date-times are written
// in the locale "id"; Jiffy values in Jiffy's default locale.
//
// The "any value" operations (spell, tryParseNumber, tryParseBool, tryParseJiffy, tryParseDate)
// take a QVariant or any of the value types met in records and payloads: texts, integers,
// floating-point numbers, booleans, objectdb::Decimal128, Jiffy, QDateTime, objectdb::Timestamp,
// nlohmann JSON values and std::optional of any of them (an empty optional is absent).
//
//     Formats::spell(order.total())                       // "1.234.567,89"
//     Formats::spell(customer.name(), QStringLiteral("-")) // "-" when absent or empty
//     Formats::tryParseNumber(QStringLiteral("15.000"))  // 15000
//     Formats::tryParseBool(json["queueNumber"])          // false unless true, "true" or 1

#include "base/src/util/jiffy.h"

#include "platform/objectdb/values.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>

namespace api {
struct ApiResponse;
}

namespace formats_detail {

template <class T> struct IsOptional : std::false_type {
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {
};

QVariant fromJson(const nlohmann::ordered_json& json);
QVariant fromJson(const nlohmann::json& json);

// Wraps a value of a known kind in a QVariant (an empty optional gives an invalid QVariant).
template <class T> QVariant toVariant(const T& value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if constexpr (std::is_same_v<T, std::nullopt_t> || std::is_same_v<T, std::nullptr_t>)
        return QVariant();
    else if constexpr (IsOptional<T>::value)
        return value ? toVariant(*value) : QVariant();
    else if constexpr (std::is_same_v<T, bool>)
        return QVariant(value);
    else if constexpr (std::is_integral_v<T>)
        return QVariant(static_cast<qint64>(value));
    else if constexpr (std::is_floating_point_v<T>)
        return QVariant(static_cast<double>(value));
    else if constexpr (std::is_same_v<T, nlohmann::ordered_json> || std::is_same_v<T, nlohmann::json>)
        return fromJson(value);
    else if constexpr (std::is_convertible_v<const T&, QString>)
        return QVariant(QString(value));
    else
        return QVariant::fromValue(value);
}

} // namespace formats_detail

class Formats {
public:
    // "d MMM 'yy HH:mm" of the value's local time in Jiffy's default locale (5 Jan '24 14:05);
    // "" when absent.
    static QString dateTime(const std::optional<Jiffy>& value);
    // The same text from a platform date-time, in the locale "id"; "" when absent.
    static QString dateTimeAlternative(const std::optional<QDateTime>& value);
    static QString dateTimeAlternative(const std::optional<objectdb::Timestamp>& value);
    // "d MMM ''yy" of the local date in the locale "id" (5 Jan '24).
    static QString dateAlternative(const QDateTime& value);
    static QString dateAlternative(const objectdb::Timestamp& value);

    // The upper-cased first characters of the first two words ("budi santoso" → "BS").
    static QString initials(const QString& text);

    // Display text by kind, checked in this order: a text unchanged; a number through
    // NumberExtension::currency; a boolean as the translation of "yes"/"no"; a Jiffy through
    // dateTime(); a decimal through currency of its number value; a platform date-time through
    // dateAlternative(); anything else its text form. An absent or empty result gives
    // defaultString, or "" when none is given.
    template <class T> static QString spell(const T& value, const std::optional<QString>& defaultString = std::nullopt)
    {
        return spellVariant(formats_detail::toVariant(value), defaultString);
    }
    static QString spellVariant(const QVariant& value, const std::optional<QString>& defaultString = std::nullopt);

    // Absent → 0; a text in Indonesian notation (15.000 → 15000, 1.234,5 → 1234.5; "." is always
    // a thousands mark, so 1234.5 → 12345), else as a plain number, else 0; a number unchanged; a
    // decimal its exact value read from its own text form (1.5 stays 1.5); anything else 0.
    template <class T> static double tryParseNumber(const T& value)
    {
        return tryParseNumberVariant(formats_detail::toVariant(value));
    }
    static double tryParseNumberVariant(const QVariant& value);

    // true for the text "true", the integer 1 and true; false for everything else.
    template <class T> static bool tryParseBool(const T& value)
    {
        return tryParseBoolVariant(formats_detail::toVariant(value));
    }
    static bool tryParseBoolVariant(const QVariant& value);

    // A text read as an ISO-8601 date or date-time; an integer as milliseconds since the epoch
    // (local time); a platform date-time or Jiffy as its local time; none for anything else.
    template <class T> static std::optional<Jiffy> tryParseJiffy(const T& value)
    {
        return tryParseJiffyVariant(formats_detail::toVariant(value));
    }
    static std::optional<Jiffy> tryParseJiffyVariant(const QVariant& value);

    // tryParseJiffy as a local QDateTime.
    template <class T> static std::optional<QDateTime> tryParseDate(const T& value)
    {
        const auto j = tryParseJiffy(value);
        return j ? std::optional<QDateTime>(j->toLocal().dateTime()) : std::nullopt;
    }

    // Makes a map JSON-ready, in place, at any depth: a Jiffy becomes its ISO-8601 text
    // (2024-01-05T14:05:00.000), a platform date-time its local date "yyyy-MM-dd", a decimal a
    // number; maps and maps inside lists are converted the same way. Returns the map.
    static QVariantMap& convert(QVariantMap& map);
    // The JSON form of a value by the same rules (maps keep Qt's key order).
    static nlohmann::ordered_json toJson(const QVariant& value);
    // The QVariant form of a decoded JSON value (null → invalid, arrays → lists, objects → maps).
    static QVariant fromJson(const nlohmann::ordered_json& json) { return formats_detail::fromJson(json); }

    // The error text of an answer's body. A text body holding a JSON object whose "error" is a
    // text gives that text, any other text body itself; a decoded map gives its "error" when that
    // is a text and "" otherwise; no body, a list or anything else gives "".
    static QString spellErrorFromResponse(const api::ApiResponse& response);
    static QString spellErrorFromResponse(const QVariant& body);
    static QString spellErrorFromResponse(const nlohmann::ordered_json& body);
    static QString spellErrorFromBodyText(const QString& body);
};

/*
 * Converts values between display text, numbers, dates and JSON. The QVariant entry points sort an
 * input by its meta type and hand it to small readers. Numeric text goes first through the
 * Indonesian reader and then the C-locale one, decimals go through their own text, and platform
 * date-times go through their local time. convert and toJson share convertValue, which rewrites
 * Jiffy values, date-times and decimals and recurses into maps and lists before the JSON switch
 * sees them. The error helpers unwrap nested {"error": ...} bodies down to the innermost text, and
 * the ApiResponse overload chooses its path by the body kind.
 */
#include "quorvel/helper/format/formats.h"

#include "quorvel/api/endpoint/api_types.h"
#include "quorvel/helper/format/extensions.h"

#include "platform/i18n/translator.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Locale passed to datePattern by the platform date-time formatters; isoDate passes "en" instead.
const QString kLocaleId = QStringLiteral("id");

template <class T> bool holds(const QVariant& v)
{
    // Exact meta-type match: a QVariant that could merely be converted to T, such as a QString
    // holding a date, does not count.
    return v.metaType() == QMetaType::fromType<T>();
}

bool isInteger(const QVariant& v)
{
    // Only the integral meta types are listed; Bool and the char types are not, so the number
    // paths never read a boolean as 0 or 1.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    const int id = v.metaType().id();
    return isInteger(v) || id == QMetaType::Double || id == QMetaType::Float;
}

bool isPlatformDateTime(const QVariant& v)
{
    return holds<QDateTime>(v) || holds<objectdb::Timestamp>(v);
}

// A Timestamp uses its own toLocal; every caller tests isPlatformDateTime first, so anything else
// here is a QDateTime.
QDateTime platformLocal(const QVariant& v)
{
    if (holds<objectdb::Timestamp>(v))
        return v.value<objectdb::Timestamp>().toLocal();
    return v.toDateTime().toLocalTime();
}

// The Indonesian notation read leniently: an optional sign, then digits with "." anywhere (a
// thousands mark, skipped) and at most one "," (the decimal mark). Anything else fails.
std::optional<double> parseIndonesian(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            plain += QLatin1Char('-');
        ++i;
    }
    bool digits = false;
    bool decimalMark = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            plain += c;
            digits = true;
        } else if (c == QLatin1Char('.')) {
            // Dots are dropped wherever they stand, so "1.2.3" reads as 123 and ".5" as 5.
            continue;
        } else if (c == QLatin1Char(',') && !decimalMark) {
            plain += QLatin1Char('.');
            decimalMark = true;
        } else {
            return std::nullopt;
        }
    }
    // Text without digits ("", "-", "." or ",") fails here, leaving the caller to try the plain
    // reader.
    if (!digits)
        return std::nullopt;
    bool ok = false;
    // Example: "-1.234,5" has become "-1234.5" by now and reads as -1234.5.
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Takes what the Indonesian reader rejects, for example exponents: "1e3" gives 1000.
std::optional<double> parsePlain(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // C locale: "." is the decimal point
    return ok ? std::optional<double>(value) : std::nullopt;
}

double decimalValue(const objectdb::Decimal128& d)
{
    // The decimal's own plain text ("12.5") read with the C locale: never the Indonesian reader,
    // which takes "." for a thousands mark and would make 1.5 into 15.
    return parsePlain(d.toString()).value_or(0.0);
}

// The fixed "en" locale keeps the yyyy-MM-dd text apart from kLocaleId, e.g. 2024-01-05.
QString isoDate(const QDateTime& local)
{
    return datePattern(local, u"yyyy-MM-dd", QStringLiteral("en"));
}

// Declared ahead because convertValue and convertList call each other for nested lists.
void convertList(QVariantList& list);

// Rewrites one value; true when it was replaced.
bool convertValue(QVariant& v)
{
    // An invalid value stays invalid; toJson turns it into JSON null.
    if (!v.isValid())
        return false;
    // Jiffy is tested before platform date-times: its ISO text keeps the time, while the branch
    // below cuts a platform date-time to its local date.
    if (holds<Jiffy>(v)) {
        v = v.value<Jiffy>().toIso8601();
        return true;
    }
    if (isPlatformDateTime(v)) {
        v = isoDate(platformLocal(v));
        return true;
    }
    if (holds<objectdb::Decimal128>(v)) {
        // Also inside lists: a decimal left in place could not be encoded at all.
        v = Formats::tryParseNumber(v);
        return true;
    }
    // QVariant gives its map out by value, so the map is copied, converted through
    // Formats::convert and stored back.
    if (v.metaType().id() == QMetaType::QVariantMap) {
        auto map = v.toMap();
        Formats::convert(map);
        v = map;
        return true;
    }
    if (v.metaType().id() == QMetaType::QVariantList) {
        auto list = v.toList();
        convertList(list);
        v = list;
        return true;
    }
    // Strings, numbers and all other kinds are left unchanged.
    return false;
}

void convertList(QVariantList& list)
{
    for (auto& element : list)
        convertValue(element);
}

QString errorOfObject(const nlohmann::ordered_json& object)
{
    // Only a string under "error" counts; a number or an object under that key gives an empty
    // text, which the caller treats as no error.
    const auto it = object.find("error");
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

namespace formats_detail {

template <class J> QVariant fromJsonImpl(const J& j)
{
    // Works for both nlohmann flavours; objects become QVariantMap, whose keys are sorted, so the
    // key order of an ordered_json is not kept.
    switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
        return QVariant();
    case nlohmann::json::value_t::boolean:
        return QVariant(j.template get<bool>());
    case nlohmann::json::value_t::number_integer:
        return QVariant(static_cast<qint64>(j.template get<std::int64_t>()));
    case nlohmann::json::value_t::number_unsigned: {
        const auto u = j.template get<std::uint64_t>();
        // Unsigned values that fit qint64 stay integers; larger ones, up to 18446744073709551615,
        // become doubles with about 16 significant digits.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return QVariant(static_cast<qint64>(u));
        return QVariant(static_cast<double>(u));
    }
    case nlohmann::json::value_t::number_float:
        return QVariant(j.template get<double>());
    case nlohmann::json::value_t::string:
        return QVariant(QString::fromStdString(j.template get<std::string>()));
    case nlohmann::json::value_t::array: {
        QVariantList list;
        for (const auto& e : j)
            list.push_back(fromJsonImpl(e));
        return list;
    }
    case nlohmann::json::value_t::object: {
        QVariantMap map;
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(QString::fromStdString(it.key()), fromJsonImpl(it.value()));
        return map;
    }
    // Binary data becomes an invalid QVariant, the same as null.
    case nlohmann::json::value_t::binary:
        return QVariant();
    }
    return QVariant();
}

QVariant fromJson(const nlohmann::ordered_json& json)
{
    return fromJsonImpl(json);
}
QVariant fromJson(const nlohmann::json& json)
{
    return fromJsonImpl(json);
}

} // namespace formats_detail

QString Formats::dateTime(const std::optional<Jiffy>& value)
{
    if (!value)
        return {};
    return value->toLocal().format(u"d MMM 'yy HH:mm");
}

QString Formats::dateTimeAlternative(const std::optional<QDateTime>& value)
{
    // An invalid QDateTime is treated like an absent one and gives "".
    if (!value || !value->isValid())
        return {};
    return datePattern(value->toLocalTime(), u"d MMM ''yy HH:mm", kLocaleId);
}

QString Formats::dateTimeAlternative(const std::optional<objectdb::Timestamp>& value)
{
    if (!value)
        return {};
    return datePattern(value->toLocal(), u"d MMM ''yy HH:mm", kLocaleId);
}

QString Formats::dateAlternative(const QDateTime& value)
{
    return datePattern(value.toLocalTime(), u"d MMM ''yy", kLocaleId);
}

QString Formats::dateAlternative(const objectdb::Timestamp& value)
{
    return datePattern(value.toLocal(), u"d MMM ''yy", kLocaleId);
}

QString Formats::initials(const QString& text)
{
    // Word characters of the basic Latin set only, as the word boundary of the input rules.
    static const QRegularExpression wordStart(QStringLiteral("(?<![A-Za-z0-9_])[A-Za-z0-9_]"));
    QString out;
    auto it = wordStart.globalMatch(text);
    // Stops after two matches: "budi santoso putra" gives "BS", one word gives one letter, and
    // text with no basic Latin word character gives "". In "élan budi" the "l" starts a word,
    // giving "LB".
    for (int n = 0; n < 2 && it.hasNext(); ++n)
        out += it.next().captured(0).toUpper();
    return out;
}

QString Formats::spellVariant(const QVariant& value, const std::optional<QString>& defaultString)
{
    QString result;
    // An absent value leaves the result empty, so the default applies below.
    if (!value.isValid()) {
        // absent
    } else if (value.metaType().id() == QMetaType::QString) {
        result = value.toString();
    } else if (value.metaType().id() == QMetaType::Bool) {
        result = value.toBool() ? i18n::tr("yes") : i18n::tr("no");
    } else if (isNumber(value)) {
        result = NumberExtension::currency(value.toDouble());
    } else if (holds<Jiffy>(value)) {
        result = dateTime(value.value<Jiffy>());
    } else if (holds<objectdb::Decimal128>(value)) {
        // A decimal is read through its own plain text, so 1.5 stays 1.5 instead of the Indonesian
        // reading 15.
        result = NumberExtension::currency(tryParseNumberVariant(value));
    } else if (isPlatformDateTime(value)) {
        // Only the date is shown; the time is dropped, unlike the Jiffy branch above.
        result = dateAlternative(platformLocal(value));
    } else {
        result = value.toString();
    }
    // An empty string value also falls back to the default, as an absent value does.
    if (result.isEmpty())
        return defaultString.value_or(QString());
    return result;
}

double Formats::tryParseNumberVariant(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    if (value.metaType().id() == QMetaType::QString) {
        // Trimmed before either reader: padding must not decide which notation wins.
        const QString text = value.toString().trimmed();
        // The Indonesian reader goes first, so "15.000" is 15000 and "1.5" is 15. Only text it
        // rejects reaches the plain reader: "1e3" then gives 1000 and "1,2,3" gives 0.
        if (auto v = parseIndonesian(text))
            return *v;
        return parsePlain(text).value_or(0.0);
    }
    // A boolean is not a number here: true gives 0, not 1.
    if (value.metaType().id() == QMetaType::Bool)
        return 0;
    if (isNumber(value))
        return value.toDouble();
    if (holds<objectdb::Decimal128>(value))
        return decimalValue(value.value<objectdb::Decimal128>());
    return 0;
}

bool Formats::tryParseBoolVariant(const QVariant& value)
{
    if (!value.isValid())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // Exact, case-sensitive match: "True", "1" and " true" all give false.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString() == QLatin1String("true");
    // Any integer width counts, but only the value 1: 2 and -1 give false.
    if (isInteger(value))
        return value.toLongLong() == 1;
    return false;
}

std::optional<Jiffy> Formats::tryParseJiffyVariant(const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType().id() == QMetaType::QString)
        return Jiffy::parse(value.toString());
    if (isInteger(value)) {
        // Beyond ±100 000 000 days from the epoch no date exists.
        constexpr qint64 limit = 8'640'000'000'000'000LL;
        const qint64 ms = value.toLongLong();
        // 100 000 000 days × 86 400 000 ms = 8.64e15; so 8640000000000001 gives nullopt and never
        // reaches fromMillisecondsSinceEpoch.
        if (ms < -limit || ms > limit)
            return std::nullopt;
        return Jiffy::fromMillisecondsSinceEpoch(ms);
    }
    // A Jiffy is returned in its local form, so every branch yields local time.
    if (holds<Jiffy>(value))
        return value.value<Jiffy>().toLocal();
    if (isPlatformDateTime(value)) {
        const QDateTime local = platformLocal(value);
        // An invalid QDateTime gives nullopt instead of a Jiffy built from it.
        if (!local.isValid())
            return std::nullopt;
        return Jiffy(local);
    }
    return std::nullopt;
}

QVariantMap& Formats::convert(QVariantMap& map)
{
    // Values are rewritten in place through the iterator; keys are not touched.
    for (auto it = map.begin(); it != map.end(); ++it)
        convertValue(it.value());
    return map;
}

nlohmann::ordered_json Formats::toJson(const QVariant& value)
{
    using J = nlohmann::ordered_json;
    if (!value.isValid())
        return nullptr;
    QVariant v = value;
    // Converted first, so Jiffy values, date-times and decimals arrive as text or double. Nested
    // values are converted again by the recursive toJson calls, which find nothing left to change.
    convertValue(v);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString().toStdString();
    case QMetaType::QStringList: {
        J out = J::array();
        for (const auto& s : v.toStringList())
            out.push_back(s.toStdString());
        return out;
    }
    case QMetaType::QVariantList: {
        J out = J::array();
        for (const auto& e : v.toList())
            out.push_back(toJson(e));
        return out;
    }
    case QMetaType::QVariantMap: {
        J out = J::object();
        const auto map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            out[it.key().toStdString()] = toJson(it.value());
        return out;
    }
    default:
        break;
    }
    if (isInteger(v)) {
        // Unsigned 64-bit kinds keep their unsigned value, so numbers above the qint64 range do
        // not turn negative; all other integers, UInt included, go through qint64.
        if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong)
            return static_cast<std::uint64_t>(v.toULongLong());
        return static_cast<std::int64_t>(v.toLongLong());
    }
    // Any other kind falls back to its QVariant text, which is empty for types without a string
    // conversion.
    return v.toString().toStdString();
}

QString Formats::spellErrorFromBodyText(const QString& body)
{
    // A failing answer's body is often wrapped once more as {"error": <body>}: the message is the
    // innermost text.
    QString text = body;
    // Unwraps at most four times; {"error":"{\"error\":\"x\"}"} gives x after two rounds. The loop
    // stops at the first text that is not an object with a string "error".
    for (int depth = 0; depth < 4; ++depth) {
        // Parsed without exceptions: invalid JSON gives a discarded value, which is not an object,
        // so plain text ends the loop unchanged.
        const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
        if (!json.is_object())
            break;
        const auto it = json.find("error");
        if (it == json.end() || !it->is_string())
            break;
        text = QString::fromStdString(it->get<std::string>());
    }
    return text;
}

QString Formats::spellErrorFromResponse(const QVariant& body)
{
    if (body.metaType().id() == QMetaType::QString)
        return spellErrorFromBodyText(body.toString());
    if (body.metaType().id() == QMetaType::QVariantMap) {
        const QVariant error = body.toMap().value(QStringLiteral("error"));
        // A decoded map is read one level only: its "error" text is returned as it is, without the
        // unwrapping that a text body gets.
        return error.metaType().id() == QMetaType::QString ? error.toString() : QString();
    }
    return {};
}

QString Formats::spellErrorFromResponse(const nlohmann::ordered_json& body)
{
    if (body.is_string())
        return spellErrorFromBodyText(QString::fromStdString(body.get<std::string>()));
    if (body.is_object()) {
        const QString text = errorOfObject(body);
        // The error text of an object is unwrapped further, so an "error" holding JSON text is
        // followed down like a text body.
        return text.isEmpty() ? text : spellErrorFromBodyText(text);
    }
    return {};
}

QString Formats::spellErrorFromResponse(const api::ApiResponse& response)
{
    switch (response.bodyKind) {
    case api::ApiResponse::BodyKind::Text:
        return spellErrorFromBodyText(response.text);
    case api::ApiResponse::BodyKind::Json:
        return spellErrorFromResponse(response.json);
    case api::ApiResponse::BodyKind::JsonBytes:
        // Raw bytes are decoded as UTF-8 and then handled as a text body.
        return spellErrorFromBodyText(QString::fromUtf8(response.jsonBytes));
    // No body gives an empty text through the return below.
    case api::ApiResponse::BodyKind::None:
        break;
    }
    return {};
}

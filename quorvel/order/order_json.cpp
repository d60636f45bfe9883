/*
 * Converts orders, their nested records, payment types and QRIS payment answers to and from JSON.
 * Writing maps each field to a key: absent optionals become null, amounts become the numbers
 * Decimal128Extension gives, and times become local text or calendar dates. Reading goes through
 * the helpers of the anonymous namespace. Each fromJson first checks that it got an object, then
 * reads required and optional fields, and throws OrderJsonError naming the key when a value is
 * missing, mistyped or out of range. Nested records and lists recurse through the same
 * Mapper::fromJson functions, and amounts may arrive as numbers or as text, including Indonesian
 * digit grouping.
 */
#include "quorvel/order/order_json.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <string>

using objectdb::Decimal128;
using objectdb::Timestamp;
using orderjson::Json;
using D = Decimal128Extension;

namespace {

// --- writing ----------------------------------------------------------------------------------

Json text(const QString& s)
{
    return s.toStdString();
}
Json text(const std::optional<QString>& s)
{
    return s ? Json(s->toStdString()) : Json(nullptr);
}
Json integer(const std::optional<qint64>& v)
{
    return v ? Json(*v) : Json(nullptr);
}
Json decimal(const Decimal128& d)
{
    return D::numValue(d);
}
Json decimal(const std::optional<Decimal128>& d)
{
    return d ? decimal(*d) : Json(nullptr);
}

// Local date and time with milliseconds, and microseconds when the time has them.
Json timestamp(const std::optional<Timestamp>& t)
{
    if (!t)
        return nullptr;
    const QDateTime local = t->toLocal();
    QString s = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The `+ 1000` and second `% 1000` keep the sub-millisecond part in 0..999 for times before
    // the epoch, where C++ `%` yields a negative remainder: micros -1500 gives -500, then 500,
    // then 500.
    const qint64 micros = ((t->micros() % 1000) + 1000) % 1000;
    // Three more digits are appended only when there are microseconds: 45 becomes "045", so ".123"
    // turns into ".123045". A whole-millisecond time keeps exactly three fraction digits.
    if (micros != 0)
        s += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return s.toStdString();
}

// The date in the device's zone, unlike heldDate below, so the same time can give a different date
// on devices in other zones.
Json localDate(const std::optional<Timestamp>& t)
{
    if (!t)
        return nullptr;
    return t->toLocal().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// The calendar date of the time as the store holds it: times come back from it in UTC, so the
// date does not move with the zone of the device that writes it.
Json heldDate(const std::optional<Timestamp>& t)
{
    if (!t)
        return nullptr;
    return t->toUtc().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// An absent record is written as null rather than left out, so every key of the mapper is always
// present.
template <class Mapper, class R> Json object(const std::optional<R>& record)
{
    return record ? Mapper::toJson(*record) : Json(nullptr);
}

// Always an array: an empty list is written as [] and never as null.
template <class Mapper, class R> Json array(const QList<R>& records)
{
    Json out = Json::array();
    for (const R& r : records)
        out.push_back(Mapper::toJson(r));
    return out;
}

// --- reading ----------------------------------------------------------------------------------

[[noreturn]] void fail(const char* key, const char* what)
{
    // Every reading error has the form `"key" what`, for example `"id" is missing`.
    throw OrderJsonError(std::string("\"") + key + "\" " + what);
}

// Absent keys and explicit nulls are both answered as nullptr. Every reader treats null as
// missing: a required field that is null fails as "is missing", and an optional one becomes none.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

void requireObject(const Json& json, const char* what)
{
    if (!json.is_object())
        throw OrderJsonError(std::string(what) + " is not an object");
}

qint64 requiredInt(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    if (!v)
        fail(key, "is missing");
    // Above the signed range an id would wrap to a negative one (-1 for 2^64 - 1).
    if (v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        fail(key, "is out of range");
    // is_number_integer holds for signed and unsigned integers alike, so 1.0, 1.5 and the text "1"
    // are refused.
    if (!v->is_number_integer())
        fail(key, "is not an integer");
    return v->get<qint64>();
}

// An amount as sent: a value that is there must read as a finite number within ±2^53 (where a
// double still holds every integer). Reading it as 0 would make a free item or a zero total.
double checkedAmount(const Json& v, const char* key)
{
    // Checked first because a boolean is neither a number nor a string and would otherwise fail
    // below.
    if (v.is_boolean())
        return 0.0; // a flag reads as 0, as it always did
    // Arrays and objects fail here. Numbers and text go on to orderjson::number, which answers 0
    // for text it cannot read.
    if (!v.is_number() && !v.is_string())
        fail(key, "is not a number");
    const double d = orderjson::number(v);
    // A text reading 0 is either a real zero or unreadable, because number() answers 0 in both
    // cases. It is refused when it lacks a numeric shape ("abc", "0x1F") or holds any digit 1-9
    // that failed to parse ("1,234.5", "1.2.3"). "0", "0,00" and blank text pass as 0.
    if (v.is_string() && d == 0) {
        static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
        const QString t = QString::fromStdString(v.get<std::string>()).trimmed();
        static const QRegularExpression numeric(QStringLiteral("^[-+]?[0-9][0-9.,]*([eE][-+]?[0-9]+)?$"));
        if (!t.isEmpty() && (!numeric.match(t).hasMatch() || t.contains(nonZeroDigit)))
            fail(key, "is not a number");
    }
    // Also catches inf and NaN from a text such as "1e999", and numbers beyond 2^53 such as 1e16.
    if (!std::isfinite(d) || std::fabs(d) > 9007199254740992.0)
        fail(key, "is out of range");
    return d;
}

// Absent or null gives none, but a present value that is not an integer still throws through
// requiredInt.
std::optional<qint64> optionalInt(const Json& o, const char* key)
{
    if (!member(o, key))
        return std::nullopt;
    return requiredInt(o, key);
}

QString requiredText(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    if (!v)
        fail(key, "is missing");
    if (!v->is_string())
        fail(key, "is not a text");
    return QString::fromStdString(v->get<std::string>());
}

std::optional<QString> optionalText(const Json& o, const char* key)
{
    if (!member(o, key))
        return std::nullopt;
    return requiredText(o, key);
}

// Absent or null reads as 0, while a present but unreadable value throws.
Decimal128 decimalOf(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    return D::fromNumber(v ? checkedAmount(*v, key) : 0.0);
}

std::optional<Decimal128> optionalDecimal(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    if (!v)
        return std::nullopt;
    return D::fromNumber(checkedAmount(*v, key));
}

// Lenient and never throws: only true, the exact text "true" and the number 1 are true. "TRUE",
// "1" as text, and 2 are all false.
bool flag(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    if (!v)
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_string())
        return v->get<std::string>() == "true";
    if (v->is_number())
        return v->get<double>() == 1.0;
    return false;
}

// "2024-01-05", "2024-01-05T13:45", "2024-01-05T13:45:10.123456", with "Z" or "+07:00": kept to
// the microsecond; any other text is none.
std::optional<Timestamp> parseIsoOnly(const QString& s)
{
    // Captures 1-3 are the date, 4-6 the optional hour, minute and second, 7 the fraction of up to
    // nine digits, and 8 the optional zone, either "Z" or an offset.
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = iso.match(s.trimmed());
    if (m.hasMatch()) {
        // An impossible date such as 2024-02-30 gives an invalid QDate, and the text reads as
        // none.
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A missing hour, minute or second counts as 0, so a date alone is midnight.
        const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                         m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                         m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (date.isValid() && time.isValid()) {
            QDateTime dt;
            const QString zone = m.captured(8);
            // Without a zone the time is taken in the device's local zone.
            if (zone.isEmpty()) {
                dt = QDateTime(date, time);
            } else if (zone == QLatin1String("Z")) {
                dt = QDateTime(date, time, QTimeZone::utc());
            } else {
                // An offset of "+07:00" or "+0700" leaves the digits "0700", giving 7 * 3600 =
                // 25200 seconds. "-05" gives -18000.
                const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
                const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
                const int hours = digits.left(2).toInt();
                const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
                dt = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
            }
            if (dt.isValid()) {
                QString fraction = m.captured(7);
                // The fraction is padded or cut to six digits: "5" becomes "500000", and
                // "123456789" becomes "123456" (nanoseconds are dropped, not rounded).
                fraction = fraction.leftJustified(6, QLatin1Char('0')).left(6);
                // dt carries whole seconds only, so its milliseconds times 1000 are whole-second
                // microseconds, and the fraction is then added as microseconds.
                const qint64 micros = dt.toMSecsSinceEpoch() * 1000 + fraction.toLongLong();
                return Timestamp::fromMicros(micros);
            }
        }
    }
    return std::nullopt;
}

// ISO-8601 as above; other forms go through Formats::tryParseJiffy (milliseconds).
std::optional<Timestamp> parseIso(const QString& s)
{
    if (auto t = parseIsoOnly(s))
        return t;
    // Only texts that are not ISO-8601 reach this step. The result is taken from the parsed
    // dateTime.
    if (const auto j = Formats::tryParseJiffy(s))
        return Timestamp::fromDateTime(j->dateTime());
    return std::nullopt;
}

// A time as text or as milliseconds since the epoch; anything else (or unreadable) is none.
std::optional<Timestamp> timestampOf(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    if (!v)
        return std::nullopt;
    // Unreadable text gives none rather than an error, unlike strictDate.
    if (v->is_string())
        return parseIso(QString::fromStdString(v->get<std::string>()));
    if (v->is_number_integer() || v->is_number_unsigned()) {
        // Milliseconds are kept as microseconds: beyond the calendar's ±100,000,000 days the
        // product would not fit.
        constexpr qint64 limit = 8640000000000000LL;
        // The unsigned case is tested first so that a huge unsigned value is not compared after
        // wrapping to a negative qint64. The limit of 8.64e15 ms becomes 8.64e18 µs, still below
        // the qint64 maximum of about 9.22e18.
        if ((v->is_number_unsigned() && v->get<quint64>() > quint64(limit)) || v->get<qint64>() > limit
            || v->get<qint64>() < -limit)
            fail(key, "is out of range");
        return Timestamp::fromMillis(v->get<qint64>());
    }
    // Floating numbers such as 1.5e12 and any other type give none.
    return std::nullopt;
}

// A date that must be there and readable: a date alone is its local midnight.
Timestamp strictDate(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    // Absent, null and non-text values all fail with the same message.
    if (!v || !v->is_string())
        fail(key, "is not a date");
    // ISO-8601 only: the lenient forms of the other times ("2024/01/05") are refused here.
    const auto t = parseIsoOnly(QString::fromStdString(v->get<std::string>()));
    if (!t)
        fail(key, "is not a date");
    return *t;
}

// Checks the object under the caller's key first, so the error names the key. The mapper's own
// requireObject check then sees an object.
template <class Mapper> auto objectOf(const Json& o, const char* key) -> std::optional<decltype(Mapper::fromJson(o))>
{
    const Json* v = member(o, key);
    if (!v)
        return std::nullopt;
    requireObject(*v, key);
    return Mapper::fromJson(*v);
}

// Appends to `out` without clearing it, so entries already in the list are kept before the read
// ones.
template <class Mapper, class R> void arrayOf(const Json& o, const char* key, QList<R>& out)
{
    const Json* v = member(o, key);
    if (!v)
        return;
    if (!v->is_array())
        fail(key, "is not a list");
    out.reserve(qsizetype(v->size()));
    for (const Json& element : *v) {
        // Each element must be an object, and an error names the list's key rather than the
        // element's index.
        requireObject(element, key);
        out.append(Mapper::fromJson(element));
    }
}

// A strict boolean of the payment type: absent or null is false, any other type an error.
bool strictFlag(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    if (!v)
        return false;
    if (!v->is_boolean())
        fail(key, "is not a boolean");
    return v->get<bool>();
}

} // namespace

double orderjson::number(const Json& value)
{
    // Lenient and never throws: a value that is neither a number nor text, or text that cannot be
    // read, gives 0.
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return 0.0;
    const QString t = QString::fromStdString(value.get<std::string>()).trimmed();
    // Indonesian notation only when the text is written that way: "." between whole groups of
    // three digits, or "," before the fraction. "12.5" is a plain decimal, not 125.
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}(\.\d{3})+(,\d+)?$)"));
    static const QRegularExpression comma(QStringLiteral(R"(^[+-]?\d+,\d+$)"));
    bool ok = false;
    if (grouped.match(t).hasMatch() || comma.match(t).hasMatch()) {
        QString plain = t;
        plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = plain.toDouble(&ok);
        return ok ? v : 0.0;
    }
    // Also reads exponents: "1e3" gives 1000.
    const double v = t.toDouble(&ok); // C locale: "." is the decimal point
    return ok && std::isfinite(v) ? v : 0.0;
}

// --- parts ------------------------------------------------------------------------------------

Json OrderChannelJ::toJson(const OrderChannel& r)
{
    // Names the written keys so that fromJson below reads the same ones back.
    return Json{{"id", r.id()}, {"name", text(r.name())}};
}

OrderChannel OrderChannelJ::fromJson(const Json& j)
{
    requireObject(j, "channel");
    return OrderChannel(requiredInt(j, "id"), requiredText(j, "name"));
}

Json OrderFacilityJ::toJson(const OrderFacility& r)
{
    return Json{{"id", r.id()}, {"name", text(r.name())}, {"validUntil", timestamp(r.validUntil())}};
}

OrderFacility OrderFacilityJ::fromJson(const Json& j)
{
    requireObject(j, "facility");
    const qint64 id = requiredInt(j, "id");
    const QString name = requiredText(j, "name");
    // validUntil is optional and read leniently, so an unreadable time leaves it none rather than
    // failing.
    return OrderFacility(id, name, {.validUntil = timestampOf(j, "validUntil")});
}

Json OrderCustomerJ::toJson(const OrderCustomer& r)
{
    // The customer's serverId is written under "id", which is the key fromJson reads it back from.
    return Json{{"id", integer(r.serverId())}, {"name", text(r.name())}};
}

OrderCustomer OrderCustomerJ::fromJson(const Json& j)
{
    requireObject(j, "customer");
    const auto serverId = optionalInt(j, "id");
    return OrderCustomer(requiredText(j, "name"), {.serverId = serverId});
}

Json OrderFulfillmentJ::toJson(const OrderFulfillment& r)
{
    return Json{{"status", text(r.status())},
                {"note", text(r.note())},
                {"date", heldDate(r.date())},
                {"actor", text(r.actor())}};
}

OrderFulfillment OrderFulfillmentJ::fromJson(const Json& j)
{
    requireObject(j, "fulfillment");
    const QString status = requiredText(j, "status");
    const QString note = requiredText(j, "note");
    // Required and strict: a fulfillment without a readable ISO-8601 date is refused, though other
    // times elsewhere are lenient.
    const Timestamp date = strictDate(j, "date");
    return OrderFulfillment(status, note, date, requiredText(j, "actor"));
}

Json OrderCouponJ::toJson(const OrderCoupon& r)
{
    return Json{{"id", r.id()},
                {"name", text(r.name())},
                {"code", text(r.code())},
                {"amountType", text(r.amountType())},
                {"amount", decimal(r.amount())},
                {"minimumAmount", decimal(r.minimumAmount())},
                {"discountAmount", decimal(r.discountAmount())},
                {"maximumDiscount", decimal(r.maximumDiscount())}};
}

OrderCoupon OrderCouponJ::fromJson(const Json& j)
{
    requireObject(j, "coupon");
    const qint64 id = requiredInt(j, "id");
    const QString name = requiredText(j, "name");
    const QString code = requiredText(j, "code");
    const QString amountType = requiredText(j, "amountType");
    // All four amounts default to 0 when absent or null.
    return OrderCoupon(id, name, code, amountType, decimalOf(j, "amount"), decimalOf(j, "minimumAmount"),
                       decimalOf(j, "discountAmount"), decimalOf(j, "maximumDiscount"));
}

Json OrderStaffCommissionJ::toJson(const OrderStaffCommission& r)
{
    return Json{{"id", text(r.id())}, {"name", text(r.name())}, {"amount", decimal(r.amount())}};
}

OrderStaffCommission OrderStaffCommissionJ::fromJson(const Json& j)
{
    requireObject(j, "commission");
    const QString id = requiredText(j, "id");
    const QString name = requiredText(j, "name");
    return OrderStaffCommission(id, name, decimalOf(j, "amount"));
}

Json OrderStaffJ::toJson(const OrderStaff& r)
{
    return Json{
        {"id", text(r.id())}, {"name", text(r.name())}, {"commission", object<OrderStaffCommissionJ>(r.commission())}};
}

OrderStaff OrderStaffJ::fromJson(const Json& j)
{
    requireObject(j, "staff");
    const QString id = requiredText(j, "id");
    const QString name = requiredText(j, "name");
    return OrderStaff(id, name, {.commission = objectOf<OrderStaffCommissionJ>(j, "commission")});
}

Json OrderDetailStaffCommissionJ::toJson(const OrderDetailStaffCommission& r)
{
    return Json{{"id", text(r.id())}, {"name", text(r.name())}, {"amount", decimal(r.amount())}};
}

OrderDetailStaffCommission OrderDetailStaffCommissionJ::fromJson(const Json& j)
{
    requireObject(j, "commission");
    const QString id = requiredText(j, "id");
    const QString name = requiredText(j, "name");
    return OrderDetailStaffCommission(id, name, decimalOf(j, "amount"));
}

Json OrderDetailStaffJ::toJson(const OrderDetailStaff& r)
{
    return Json{{"id", text(r.id())},
                {"name", text(r.name())},
                {"commission", object<OrderDetailStaffCommissionJ>(r.commission())}};
}

OrderDetailStaff OrderDetailStaffJ::fromJson(const Json& j)
{
    requireObject(j, "staff");
    const QString id = requiredText(j, "id");
    const QString name = requiredText(j, "name");
    return OrderDetailStaff(id, name, {.commission = objectOf<OrderDetailStaffCommissionJ>(j, "commission")});
}

Json OrderPaymentJ::toJson(const OrderPayment& r)
{
    // temporaryId and paymentTypeId are written as plain integers, and both are required when read
    // back.
    return Json{{"temporaryId", r.temporaryId()},
                {"paymentTypeId", r.paymentTypeId()},
                {"paymentTypeName", text(r.paymentTypeName())},
                {"refundMethodId", integer(r.refundMethodId())},
                {"refundMethodName", text(r.refundMethodName())},
                {"reference", text(r.reference())},
                {"amount", decimal(r.amount())},
                {"orderAmount", decimal(r.orderAmount())},
                {"discountType", text(r.discountType())},
                {"discountValue", decimal(r.discountValue())},
                {"discountAmount", decimal(r.discountAmount())},
                {"date", timestamp(r.date())}};
}

OrderPayment OrderPaymentJ::fromJson(const Json& j)
{
    requireObject(j, "payment");
    const qint64 temporaryId = requiredInt(j, "temporaryId");
    const qint64 paymentTypeId = requiredInt(j, "paymentTypeId");
    const QString paymentTypeName = requiredText(j, "paymentTypeName");
    // Only the three ids and name are required. Everything collected in `named` may be absent.
    OrderPayment::Named named;
    named.refundMethodId = optionalInt(j, "refundMethodId");
    named.refundMethodName = optionalText(j, "refundMethodName");
    named.reference = optionalText(j, "reference");
    const Decimal128 amount = decimalOf(j, "amount");
    const Decimal128 orderAmount = decimalOf(j, "orderAmount");
    named.discountType = optionalText(j, "discountType");
    const Decimal128 discountValue = decimalOf(j, "discountValue");
    const Decimal128 discountAmount = decimalOf(j, "discountAmount");
    named.date = timestampOf(j, "date");
    return OrderPayment(temporaryId, paymentTypeId, paymentTypeName, amount, orderAmount, discountValue, discountAmount,
                        std::move(named));
}

Json OrderPromotionJ::toJson(const OrderPromotion& r)
{
    return Json{{"id", r.id()},
                {"name", text(r.name())},
                {"type", text(r.type())},
                {"discountType", text(r.discountType())},
                {"discountValue", decimal(r.discountValue())},
                {"discountAmount", decimal(r.discountAmount())}};
}

OrderPromotion OrderPromotionJ::fromJson(const Json& j)
{
    requireObject(j, "promotion");
    const qint64 id = requiredInt(j, "id");
    const QString name = requiredText(j, "name");
    const QString type = requiredText(j, "type");
    const QString discountType = requiredText(j, "discountType");
    // On an order promotion discountType is required, while on a line promotion below it is
    // optional.
    return OrderPromotion(id, name, type, discountType, decimalOf(j, "discountValue"), decimalOf(j, "discountAmount"));
}

Json OrderDetailItemJ::toJson(const OrderDetailItem& r)
{
    return Json{{"id", r.id()},
                {"name", text(r.name())},
                {"categoryId", r.categoryId()},
                {"categoryName", text(r.categoryName())}};
}

OrderDetailItem OrderDetailItemJ::fromJson(const Json& j)
{
    requireObject(j, "item");
    const qint64 id = requiredInt(j, "id");
    const QString name = requiredText(j, "name");
    const qint64 categoryId = requiredInt(j, "categoryId");
    return OrderDetailItem(id, name, categoryId, requiredText(j, "categoryName"));
}

Json OrderDetailPricingJ::toJson(const OrderDetailPricing& r)
{
    return Json{{"id", r.id()}, {"referenceType", text(r.referenceType())}, {"referenceId", r.referenceId()}};
}

OrderDetailPricing OrderDetailPricingJ::fromJson(const Json& j)
{
    requireObject(j, "pricing");
    const qint64 id = requiredInt(j, "id");
    const QString referenceType = requiredText(j, "referenceType");
    return OrderDetailPricing(id, referenceType, requiredInt(j, "referenceId"));
}

Json OrderDetailModifierJ::toJson(const OrderDetailModifier& r)
{
    return Json{{"id", r.id()},
                {"name", text(r.name())},
                {"groupId", r.groupId()},
                {"groupName", text(r.groupName())},
                {"price", decimal(r.price())},
                {"quantity", decimal(r.quantity())}};
}

OrderDetailModifier OrderDetailModifierJ::fromJson(const Json& j)
{
    requireObject(j, "modifier");
    const qint64 id = requiredInt(j, "id");
    const QString name = requiredText(j, "name");
    const qint64 groupId = requiredInt(j, "groupId");
    const QString groupName = requiredText(j, "groupName");
    return OrderDetailModifier(id, name, groupId, groupName, decimalOf(j, "price"), decimalOf(j, "quantity"));
}

Json OrderDetailPromotionJ::toJson(const OrderDetailPromotion& r)
{
    return Json{{"id", r.id()},
                {"name", text(r.name())},
                {"type", text(r.type())},
                {"discountType", text(r.discountType())},
                {"discountValue", decimal(r.discountValue())},
                {"discountAmount", decimal(r.discountAmount())}};
}

OrderDetailPromotion OrderDetailPromotionJ::fromJson(const Json& j)
{
    requireObject(j, "promotion");
    const qint64 id = requiredInt(j, "id");
    const QString name = requiredText(j, "name");
    const QString type = requiredText(j, "type");
    // The three discount fields stay none when absent, rather than becoming 0 as with decimalOf.
    OrderDetailPromotion::Named named;
    named.discountType = optionalText(j, "discountType");
    named.discountValue = optionalDecimal(j, "discountValue");
    named.discountAmount = optionalDecimal(j, "discountAmount");
    return OrderDetailPromotion(id, name, type, std::move(named));
}

Json OrderDetailJ::toJson(const OrderDetail& r)
{
    Json serials = Json::array();
    for (const QString& s : r.serialNumbers())
        serials.push_back(s.toStdString());
    // The serial numbers are written as an array of texts, and an empty list gives [].
    return Json{{"temporaryId", integer(r.temporaryId())},
                {"referenceId", integer(r.referenceId())},
                {"waste", r.waste()},
                {"note", text(r.note())},
                {"quantity", decimal(r.quantity())},
                {"price", decimal(r.price())},
                {"normalPrice", decimal(r.normalPrice())},
                {"discount", decimal(r.discount())},
                {"amount", decimal(r.amount())},
                {"excludeTax", r.excludeTax()},
                {"taxType", text(r.taxType())},
                {"item", object<OrderDetailItemJ>(r.item())},
                {"pricing", object<OrderDetailPricingJ>(r.pricing())},
                {"serialNumbers", serials},
                {"modifiers", array<OrderDetailModifierJ>(r.modifiers())},
                {"staffs", array<OrderDetailStaffJ>(r.staffs())},
                {"promotions", array<OrderDetailPromotionJ>(r.promotions())}};
}

OrderDetail OrderDetailJ::fromJson(const Json& j)
{
    requireObject(j, "detail");
    // waste and excludeTax go through the lenient flag, so any unexpected value reads as false.
    const bool waste = flag(j, "waste");
    const Decimal128 quantity = decimalOf(j, "quantity");
    const Decimal128 price = decimalOf(j, "price");
    const Decimal128 discount = decimalOf(j, "discount");
    const Decimal128 amount = decimalOf(j, "amount");
    const Decimal128 normalPrice = decimalOf(j, "normalPrice");
    const bool excludeTax = flag(j, "excludeTax");
    // A missing or null tax type is taken as "PB1".
    const QString taxType = optionalText(j, "taxType").value_or(QStringLiteral("PB1"));
    OrderDetail::Named named;
    named.temporaryId = optionalInt(j, "temporaryId");
    named.referenceId = optionalInt(j, "referenceId");
    named.note = optionalText(j, "note");
    named.item = objectOf<OrderDetailItemJ>(j, "item");
    named.pricing = objectOf<OrderDetailPricingJ>(j, "pricing");
    // Every element must be text. One number in the list makes the whole detail fail.
    if (const Json* serials = member(j, "serialNumbers")) {
        if (!serials->is_array())
            fail("serialNumbers", "is not a list");
        for (const Json& s : *serials) {
            if (!s.is_string())
                fail("serialNumbers", "holds a value that is not a text");
            named.serialNumbers.append(QString::fromStdString(s.get<std::string>()));
        }
    }
    arrayOf<OrderDetailModifierJ>(j, "modifiers", named.modifiers);
    arrayOf<OrderDetailStaffJ>(j, "staffs", named.staffs);
    arrayOf<OrderDetailPromotionJ>(j, "promotions", named.promotions);
    return OrderDetail(waste, quantity, price, discount, amount, normalPrice, excludeTax, taxType, std::move(named));
}

OrderGoFood OrderGoFoodJ::fromJson(const Json& j)
{
    // All four fields are optional text.
    requireObject(j, "goFood");
    OrderGoFood::Named named;
    named.number = optionalText(j, "number");
    named.pin = optionalText(j, "pin");
    named.status = optionalText(j, "status");
    named.type = optionalText(j, "type");
    return OrderGoFood(std::move(named));
}

namespace {

// The two platforms of the same maker send their orders in one shape.
template <class Record> Record grabOrderFromJson(const Json& j, const char* what)
{
    // `what` names the object in the error message, so each platform reports its own key.
    requireObject(j, what);
    typename Record::Named named;
    named.number = optionalText(j, "number");
    named.shortNumber = optionalText(j, "shortNumber");
    named.status = optionalText(j, "status");
    named.type = optionalText(j, "type");
    return Record(std::move(named));
}

} // namespace

OrderGrabFood OrderGrabFoodJ::fromJson(const Json& j)
{
    return grabOrderFromJson<OrderGrabFood>(j, "grabFood");
}

OrderGrabMart OrderGrabMartJ::fromJson(const Json& j)
{
    return grabOrderFromJson<OrderGrabMart>(j, "grabMart");
}

// --- the order --------------------------------------------------------------------------------

Json OrderJ::toJson(const Order& r)
{
    // The written object holds no version, grabFood, grabMart or goFood keys, although fromJson
    // reads them.
    return Json{{"date", timestamp(r.date())},
                {"number", text(r.number())},
                {"status", text(r.status())},
                {"note", text(r.note())},
                {"queueNumber", integer(r.queueNumber())},
                {"payLaterDue", localDate(r.payLaterDue())},
                {"pb1ableAmount", decimal(r.pb1ableAmount())},
                {"ppnableAmount", decimal(r.ppnableAmount())},
                {"subTotal", decimal(r.subTotal())},
                {"discount", decimal(r.discount())},
                {"serviceChargeRatio", decimal(r.serviceChargeRatio())},
                {"serviceChargeAmount", decimal(r.serviceChargeAmount())},
                {"pb1Ratio", decimal(r.pb1Ratio())},
                {"pb1Amount", decimal(r.pb1Amount())},
                {"ppnRatio", decimal(r.ppnRatio())},
                {"ppnAmount", decimal(r.ppnAmount())},
                {"taxCalculationType", text(r.taxCalculationType())},
                {"rounding", decimal(r.rounding())},
                {"total", decimal(r.total())},
                {"pointRedeemed", decimal(r.pointRedeemed())},
                {"pointRedeemedAmount", decimal(r.pointRedeemedAmount())},
                {"channel", object<OrderChannelJ>(r.channel())},
                {"facility", object<OrderFacilityJ>(r.facility())},
                {"customer", object<OrderCustomerJ>(r.customer())},
                {"promotions", array<OrderPromotionJ>(r.promotions())},
                {"details", array<OrderDetailJ>(r.details())},
                {"payments", array<OrderPaymentJ>(r.payments())},
                {"staffs", array<OrderStaffJ>(r.staffs())},
                {"coupons", array<OrderCouponJ>(r.coupons())},
                {"fulfillments", array<OrderFulfillmentJ>(r.fulfillments())}};
}

static qint64 versionOf(const Json& v)
{
    // Truncates toward zero: 3.9 gives 3 and -2.5 gives -2. checkedAmount has already kept it
    // within ±2^53, so it fits a qint64, and a boolean reads as 0.
    const double d = std::trunc(checkedAmount(v, "version"));
    return qint64(d);
}

Order OrderJ::fromJson(const Json& j)
{
    requireObject(j, "order");
    const Json* version = member(j, "version");
    // Each read generates a new ObjectId, so reading the same JSON twice gives two orders with
    // different ids. A missing or null version is 0.
    Order order(objectdb::ObjectId::generate(), decimalOf(j, "pb1ableAmount"), decimalOf(j, "ppnableAmount"),
                decimalOf(j, "subTotal"), decimalOf(j, "discount"), decimalOf(j, "serviceChargeRatio"),
                decimalOf(j, "serviceChargeAmount"), decimalOf(j, "pb1Ratio"), decimalOf(j, "pb1Amount"),
                decimalOf(j, "ppnRatio"), decimalOf(j, "ppnAmount"), decimalOf(j, "rounding"), decimalOf(j, "total"),
                decimalOf(j, "pointRedeemed"), decimalOf(j, "pointRedeemedAmount"), version ? versionOf(*version) : 0);
    order.setDate(timestampOf(j, "date"));
    order.setNumber(optionalText(j, "number"));
    order.setStatus(optionalText(j, "status"));
    order.setNote(optionalText(j, "note"));
    order.setQueueNumber(optionalInt(j, "queueNumber"));
    order.setPayLaterDue(timestampOf(j, "payLaterDue"));
    order.setTaxCalculationType(optionalText(j, "taxCalculationType"));
    order.setChannel(objectOf<OrderChannelJ>(j, "channel"));
    order.setFacility(objectOf<OrderFacilityJ>(j, "facility"));
    order.setCustomer(objectOf<OrderCustomerJ>(j, "customer"));
    order.setGrabFood(objectOf<OrderGrabFoodJ>(j, "grabFood"));
    order.setGrabMart(objectOf<OrderGrabMartJ>(j, "grabMart"));
    order.setGoFood(objectOf<OrderGoFoodJ>(j, "goFood"));
    // The lists are filled through the order's own accessors, in the order given, appending to
    // whatever the constructor left there.
    arrayOf<OrderPromotionJ>(j, "promotions", order.promotions());
    arrayOf<OrderDetailJ>(j, "details", order.details());
    arrayOf<OrderPaymentJ>(j, "payments", order.payments());
    arrayOf<OrderStaffJ>(j, "staffs", order.staffs());
    arrayOf<OrderCouponJ>(j, "coupons", order.coupons());
    arrayOf<OrderFulfillmentJ>(j, "fulfillments", order.fulfillments());
    return order;
}

// --- payment type and QRIS answer ---------------------------------------------------------------

Json PaymentTypeJ::toJson(const PaymentType& r)
{
    return Json{{"id", r.id()},
                {"name", text(r.name())},
                {"discountType", text(r.discountType())},
                {"discountValue", decimal(r.discountValue())},
                {"inputable", r.inputable()},
                {"referenceNumberMandatory", r.referenceNumberMandatory()},
                {"start", heldDate(r.start())},
                {"end", heldDate(r.end())},
                {"version", r.version()}};
}

PaymentType PaymentTypeJ::fromJson(const Json& j)
{
    requireObject(j, "paymentType");
    const qint64 id = requiredInt(j, "id");
    PaymentType::Named named;
    // Only id is required. The name and discount type may be absent.
    named.name = optionalText(j, "name");
    named.discountType = optionalText(j, "discountType");
    const Decimal128 discountValue = decimalOf(j, "discountValue");
    const bool inputable = strictFlag(j, "inputable");
    const bool referenceNumberMandatory = strictFlag(j, "referenceNumberMandatory");
    // Only a present, non-null value is parsed, and then it must be strict ISO-8601. An absent
    // start or end stays none.
    if (member(j, "start"))
        named.start = strictDate(j, "start");
    if (member(j, "end"))
        named.end = strictDate(j, "end");
    // A missing version defaults to 1 here, unlike the order's 0.
    const qint64 version = optionalInt(j, "version").value_or(1);
    return PaymentType(id, discountValue, inputable, referenceNumberMandatory, version, std::move(named));
}

api::PayWithQrisResponse PayWithQrisResponseJ::fromJson(const Json& j)
{
    requireObject(j, "payWithQrisResponse");
    api::PayWithQrisResponse r;
    // Read leniently: anything but true, "true" or 1 counts as not paid.
    r.paid = flag(j, "paid");
    r.qris = optionalText(j, "qris");
    r.deepLinkUrl = optionalText(j, "deepLinkUrl");
    return r;
}

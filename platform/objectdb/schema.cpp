/*
 * Moves property values between their forms: query Values, the two JSON modes, SQLite column
 * fields and a tree-free text form for parts and lists. valueToJson and jsonToValue back the
 * schema's JSON codec. StoredReader with the readStored overloads reads the stored text straight
 * into C++ members, answering false on any form it does not take so the caller can decode through
 * the JSON library instead. writeStored writes that text so that it matches the library's compact
 * dump. Each type must keep the same shape on both sides: decimals, object ids and bytes as
 * strings, and timestamps as microsecond integers.
 */
#include "platform/objectdb/schema.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace objectdb {

// Gives the type's name for messages; "?" covers a value outside the enumerators.
QString typeName(Type t)
{
    switch (t) {
    case Type::Int:
        return QStringLiteral("integer");
    case Type::Text:
        return QStringLiteral("text");
    case Type::Bool:
        return QStringLiteral("boolean");
    case Type::Decimal:
        return QStringLiteral("decimal128");
    case Type::Timestamp:
        return QStringLiteral("timestamp");
    case Type::ObjectId:
        return QStringLiteral("ObjectId");
    case Type::Bytes:
        return QStringLiteral("bytes");
    case Type::IntList:
        return QStringLiteral("list of integer");
    case Type::TextList:
        return QStringLiteral("list of text");
    case Type::Link:
        return QStringLiteral("link");
    case Type::LinkList:
        return QStringLiteral("list of parts");
    }
    return QStringLiteral("?");
}

// A linear scan that returns the first property with the name.
int ClassInfo::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_props.size(); ++i)
        if (m_props[i].name == name)
            return int(i);
    return -1;
}

namespace detail {

void throwCodec(const QString& cls, const QString& what)
{
    throw CodecError(("invalid extended JSON for " + cls + ": " + what).toStdString());
}

namespace {
std::string toStd(const QString& s)
{
    return s.toStdString();
}
QString fromStd(const std::string& s)
{
    return QString::fromStdString(s);
}
} // namespace

// A null Value becomes JSON null whatever t is; otherwise the variant must hold the C++ type that
// t names, or std::get throws std::bad_variant_access.
json valueToJson(const Value& v, Type t, JsonMode mode)
{
    const auto& var = v.variant();
    if (std::holds_alternative<std::monostate>(var))
        return json();
    const bool ext = mode == JsonMode::Extended;
    switch (t) {
    case Type::Int: {
        const qint64 i = std::get<qint64>(var);
        if (ext)
            return json{{"$numberLong", std::to_string(i)}};
        return json(i);
    }
    case Type::Text:
        return json(toStd(std::get<QString>(var)));
    case Type::Bool:
        return json(std::get<bool>(var));
    case Type::Decimal: {
        const QString s = std::get<Decimal128>(var).toString();
        if (ext)
            return json{{"$numberDecimal", toStd(s)}};
        return json(toStd(s));
    }
    case Type::Timestamp: {
        const Timestamp ts = std::get<Timestamp>(var);
        // The units differ by mode: Extended gives the milliseconds inside $date, while Storage
        // gives the bare microsecond count.
        if (ext)
            return json{{"$date", json{{"$numberLong", std::to_string(ts.millis())}}}};
        return json(ts.micros());
    }
    case Type::ObjectId: {
        const QString hex = std::get<ObjectId>(var).toHex();
        if (ext)
            return json{{"$oid", toStd(hex)}};
        return json(toStd(hex));
    }
    case Type::Bytes: {
        const std::string b64 = std::get<QByteArray>(var).toBase64().toStdString();
        if (ext)
            return json{{"$binary", json{{"base64", b64}, {"subType", "00"}}}};
        return json(b64);
    }
    // Lists, links and lists of parts are not single values, so they give null here; their
    // property ops build them.
    default:
        return json();
    }
}

// An integer the JSON library holds as unsigned because it does not fit a signed 64-bit one:
// read as one it would wrap to a negative number.
static bool aboveInt64(const json& j)
{
    // For example, 9223372036854775808 (2^63) is held as unsigned and is refused here instead of
    // wrapping.
    return j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max());
}

Value jsonToValue(const json& j, Type t, JsonMode mode, const QString& cls, const QString& prop)
{
    // JSON null is no value for every type, in both modes.
    if (j.is_null())
        return {};
    // Always throws, since throwCodec never returns, so the declared Value return is never
    // reached; the message quotes at most 80 characters of the offending JSON.
    auto bad = [&](const char* expected) -> Value {
        throwCodec(cls,
                   QStringLiteral("property '%1' expects %2, got %3")
                       .arg(prop, QString::fromLatin1(expected), fromStd(j.dump()).left(80)));
    };
    // Unwraps only in Extended mode and only from a one-key object, so in Storage mode
    // {"$numberLong":"5"} is a type error for an integer.
    auto wrapped = [&](const char* key) -> const json* {
        if (mode == JsonMode::Extended && j.is_object() && j.size() == 1 && j.contains(key))
            return &j.at(key);
        return nullptr;
    };
    switch (t) {
    case Type::Int: {
        // Either wrapper must hold a string; toLongLong fails on text that is not a number or does
        // not fit 64 bits.
        if (const json* w = wrapped("$numberLong"); w || (w = wrapped("$numberInt"))) {
            if (!w->is_string())
                return bad("an integer");
            bool ok = false;
            const qint64 v = fromStd(w->get<std::string>()).toLongLong(&ok);
            if (!ok)
                return bad("an integer");
            return Value(v);
        }
        // Checked before is_number_integer, which is also true for unsigned numbers.
        if (aboveInt64(j))
            return bad("an integer within 64 bits");
        if (j.is_number_integer())
            return Value(j.get<qint64>());
        return bad("an integer");
    }
    case Type::Text:
        if (j.is_string())
            return Value(fromStd(j.get<std::string>()));
        return bad("a text");
    case Type::Bool:
        if (j.is_boolean())
            return Value(j.get<bool>());
        return bad("a boolean");
    case Type::Decimal: {
        const json* w = wrapped("$numberDecimal");
        // A decimal may be wrapped or bare, and may arrive as text, an integer or a double.
        const json& src = w ? *w : j;
        if (src.is_string()) {
            auto d = Decimal128::parse(fromStd(src.get<std::string>()));
            if (!d)
                return bad("a decimal");
            return Value(*d);
        }
        if (aboveInt64(src))
            return bad("a decimal within 64 bits");
        if (src.is_number_integer())
            return Value(Decimal128(src.get<long long>()));
        if (src.is_number_float())
            return Value(Decimal128::fromDouble(src.get<double>()));
        return bad("a decimal");
    }
    case Type::Timestamp: {
        // $date takes {"$numberLong":"ms"}, a signed integer or an unsigned one, always in
        // milliseconds and within Timestamp's range; anything else is refused.
        if (const json* w = wrapped("$date")) {
            if (w->is_object() && w->contains("$numberLong") && w->at("$numberLong").is_string()) {
                bool ok = false;
                const qint64 ms = fromStd(w->at("$numberLong").get<std::string>()).toLongLong(&ok);
                if (ok && Timestamp::millisInRange(ms))
                    return Value(Timestamp::fromMillis(ms));
            }
            if (w->is_number_integer() && !w->is_number_unsigned() && Timestamp::millisInRange(w->get<qint64>()))
                return Value(Timestamp::fromMillis(w->get<qint64>()));
            // The unsigned bound makes the cast to qint64 that follows exact.
            if (w->is_number_unsigned() && w->get<std::uint64_t>() <= std::uint64_t(Timestamp::kMaxMillis))
                return Value(Timestamp::fromMillis(w->get<qint64>()));
            return bad("a date");
        }
        if (aboveInt64(j))
            return bad("a date within 64 bits");
        // A bare integer is taken as microseconds, the Storage form.
        if (j.is_number_integer())
            return Value(Timestamp::fromMicros(j.get<qint64>()));
        return bad("a date");
    }
    case Type::ObjectId: {
        const json* w = wrapped("$oid");
        const json& src = w ? *w : j;
        if (src.is_string()) {
            auto id = ObjectId::fromHex(fromStd(src.get<std::string>()));
            if (!id)
                return bad("an object id");
            return Value(*id);
        }
        return bad("an object id");
    }
    case Type::Bytes: {
        const json* src = &j;
        // Inside $binary only the base64 member is read.
        if (const json* w = wrapped("$binary")) {
            if (!w->is_object() || !w->contains("base64"))
                return bad("binary data");
            src = &w->at("base64");
        }
        if (!src->is_string())
            return bad("binary data");
        // With AbortOnBase64DecodingErrors, text that is not valid base64 gives no result, and the
        // value is refused.
        auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(src->get<std::string>()),
                                                QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            return bad("binary data");
        return Value(*r);
    }
    default:
        return {};
    }
}

// ---- stored JSON read without a tree --------------------------------------------------------

bool StoredReader::literal(const char* word, size_t n)
{
    space();
    // Whitespace is skipped before the comparison even when the word does not match.
    if (size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
        return false;
    m_p += n;
    return true;
}

bool StoredReader::boolean(bool& out)
{
    if (literal("true", 4)) {
        out = true;
        return true;
    }
    if (literal("false", 5)) {
        out = false;
        return true;
    }
    return false;
}

bool StoredReader::integer(qint64& out)
{
    space();
    const char* p = m_p;
    const bool neg = p < m_end && *p == '-';
    if (neg)
        ++p;
    if (p == m_end || *p < '0' || *p > '9')
        return false;
    // JSON has no leading zeros; a fraction or an exponent makes a number the library keeps as a double.
    if (*p == '0' && p + 1 < m_end && p[1] >= '0' && p[1] <= '9')
        return false;
    quint64 mag = 0;
    for (; p < m_end && *p >= '0' && *p <= '9'; ++p) {
        // Keeps mag*10+9 within quint64: past 1844674407370955160 one more digit could overflow,
        // so the read stops with false.
        if (mag > (std::numeric_limits<quint64>::max() - 9) / 10)
            return false;
        mag = mag * 10 + quint64(*p - '0');
    }
    // A fraction or an exponent means a double, which is left to the JSON library; m_p has not
    // moved yet.
    if (p < m_end && (*p == '.' || *p == 'e' || *p == 'E'))
        return false;
    // The negative side reaches one further: its magnitude may be 9223372036854775808, which is
    // the minimum qint64.
    const quint64 limit
        = neg ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    if (mag > limit)
        return false;
    // 0 - mag wraps in unsigned arithmetic, and the cast then gives the negative value in two's
    // complement.
    out = neg ? qint64(0 - mag) : qint64(mag);
    m_p = p;
    return true;
}

namespace {
// The length of the UTF-8 sequence at p as the JSON library accepts it (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF); 0 when it is not one.
int utf8Length(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
    auto cont = [&](int i, unsigned char lo, unsigned char hi) { return p + i < end && p[i] >= lo && p[i] <= hi; };
    // Starting at 0xC2 refuses the overlong two-byte forms that begin with C0 and C1.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1, 0x80, 0xBF) ? 2 : 0;
    // A second byte of at least A0 refuses overlong three-byte forms.
    if (c == 0xE0)
        return cont(1, 0xA0, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    // A second byte of at most 9F refuses the surrogates U+D800 to U+DFFF.
    if (c == 0xED)
        return cont(1, 0x80, 0x9F) && cont(2, 0x80, 0xBF) ? 3 : 0;
    // A second byte of at least 90 refuses overlong four-byte forms.
    if (c == 0xF0)
        return cont(1, 0x90, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    // A second byte of at most 8F caps the code point at U+10FFFF.
    if (c == 0xF4)
        return cont(1, 0x80, 0x8F) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}
} // namespace

bool StoredReader::string(std::string_view& out)
{
    if (!take('"'))
        return false;
    const char* start = m_p;
    // The common case returns a view into the input itself, with no copy.
    for (const char* p = m_p; p < m_end;) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = std::string_view(start, size_t(p - start));
            m_p = p + 1;
            return true;
        }
        // At the first backslash the scan starts over from the opening quote, copying into the
        // scratch buffer.
        if (c == '\\')
            return unescape(start, out);
        // JSON forbids raw control characters inside strings.
        if (c < 0x20)
            return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        const int n
            = utf8Length(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(m_end));
        if (!n)
            return false;
        p += n;
    }
    // An unterminated string fails.
    return false;
}

// The rare string with escapes, into the scratch buffer. \u escapes (only control characters are
// written that way) are left to the JSON library.
bool StoredReader::unescape(const char* from, std::string_view& out)
{
    // Clearing the buffer spoils the view from any earlier escaped string, so a caller must use a
    // view before reading the next string.
    m_scratch.clear();
    for (const char* p = from; p < m_end;) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = m_scratch;
            m_p = p + 1;
            return true;
        }
        if (c == '\\') {
            if (p + 1 >= m_end)
                return false;
            char e;
            switch (p[1]) {
            case '"':
                e = '"';
                break;
            case '\\':
                e = '\\';
                break;
            case '/':
                e = '/';
                break;
            case 'b':
                e = '\b';
                break;
            case 'f':
                e = '\f';
                break;
            case 'n':
                e = '\n';
                break;
            case 'r':
                e = '\r';
                break;
            case 't':
                e = '\t';
                break;
            default:
                return false;
            }
            m_scratch.push_back(e);
            p += 2;
            continue;
        }
        if (c < 0x20)
            return false;
        int n = 1;
        if (c >= 0x80
            && !(n = utf8Length(reinterpret_cast<const unsigned char*>(p),
                                reinterpret_cast<const unsigned char*>(m_end))))
            return false;
        m_scratch.append(p, size_t(n));
        p += n;
    }
    return false;
}

namespace {
QString utf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

bool readStored(StoredReader& in, qint64& out)
{
    // A null reads as the type's empty value; std::optional members are handled by the template,
    // which checks null first.
    if (in.null()) {
        out = 0;
        return true;
    }
    return in.integer(out);
}

bool readStored(StoredReader& in, QString& out)
{
    if (in.null()) {
        out = QString();
        return true;
    }
    std::string_view s;
    if (!in.string(s))
        return false;
    out = utf8(s);
    return true;
}

bool readStored(StoredReader& in, bool& out)
{
    if (in.null()) {
        out = false;
        return true;
    }
    return in.boolean(out);
}

bool readStored(StoredReader& in, Decimal128& out)
{
    if (in.null()) {
        out = Decimal128();
        return true;
    }
    std::string_view s;
    // A stored decimal is a string; an integer is also taken, but a double such as 1.5 fails and
    // goes to the JSON library.
    if (in.string(s)) {
        auto d = Decimal128::parse(s);
        if (!d)
            return false;
        out = *d;
        return true;
    }
    qint64 i = 0;
    if (!in.integer(i))
        return false;
    out = Decimal128(static_cast<long long>(i));
    return true;
}

bool readStored(StoredReader& in, Timestamp& out)
{
    if (in.null()) {
        out = Timestamp();
        return true;
    }
    qint64 us = 0;
    if (!in.integer(us))
        return false;
    out = Timestamp::fromMicros(us);
    return true;
}

bool readStored(StoredReader& in, ObjectId& out)
{
    if (in.null()) {
        out = ObjectId();
        return true;
    }
    std::string_view s;
    // The length and digit checks come first because QByteArray::fromHex skips invalid characters
    // instead of failing.
    if (!in.string(s) || s.size() != 24)
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    out = ObjectId::fromBytes(QByteArray::fromHex(QByteArray::fromRawData(s.data(), 24)));
    return true;
}

bool readStored(StoredReader& in, QByteArray& out)
{
    if (in.null()) {
        out = QByteArray();
        return true;
    }
    std::string_view s;
    if (!in.string(s))
        return false;
    auto r = QByteArray::fromBase64Encoding(QByteArray(s.data(), qsizetype(s.size())),
                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return false;
    out = std::move(*r);
    return true;
}

// ---- column values ----------------------------------------------------------------------------

bool fieldTo(const Field& f, qint64& out)
{
    // A real column is cut to an integer by the cast, e.g. 2.9 becomes 2.
    out = f.kind == Field::Real ? qint64(f.d) : f.i;
    return true;
}

bool fieldTo(const Field& f, QString& out)
{
    out = utf8(f.s);
    return true;
}

bool fieldTo(const Field& f, bool& out)
{
    // Any nonzero integer reads as true.
    out = f.i != 0;
    return true;
}

bool fieldTo(const Field& f, Decimal128& out)
{
    if (f.kind == Field::Int) {
        out = Decimal128(static_cast<long long>(f.i));
        return true;
    }
    if (f.kind == Field::Real) {
        out = Decimal128::fromDouble(f.d);
        return true;
    }
    // Stored decimals are plain ASCII; text in any other shape takes the general parse.
    auto d = Decimal128::parse(f.s);
    if (!d)
        d = Decimal128::parse(utf8(f.s));
    if (!d)
        return false;
    out = *d;
    return true;
}

bool fieldTo(const Field& f, Timestamp& out)
{
    out = Timestamp::fromMicros(f.i);
    return true;
}

bool fieldTo(const Field& f, ObjectId& out)
{
    // An id column holds 12 raw bytes; any other length is false, and the caller then leaves the
    // property without a value.
    if (f.s.size() != 12)
        return false;
    out = ObjectId::fromBytes(QByteArray::fromRawData(f.s.data(), 12));
    return true;
}

bool fieldTo(const Field& f, QByteArray& out)
{
    out = QByteArray(f.s.data(), qsizetype(f.s.size()));
    return true;
}

void writeStoredString(std::string& out, std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Bytes that need no escape are copied in runs, not one at a time.
    size_t plain = 0; // start of the run of characters copied as they are
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Bytes 0x80 and above pass unchanged, since the input is already UTF-8.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    // Appends the run that follows the last escape.
    out.append(utf8.data() + plain, utf8.size() - plain);
    out += '"';
}

void writeStored(std::string& out, qint64 v)
{
    // 24 characters hold the 19 digits and the sign of any qint64.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, size_t(end - digits));
}

void writeStored(std::string& out, const QString& v)
{
    const QByteArray utf8 = v.toUtf8();
    writeStoredString(out, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void writeStored(std::string& out, bool v)
{
    out += v ? "true" : "false";
}

void writeStored(std::string& out, const Decimal128& v)
{
    // Decimals are written as JSON strings of their text, the form readStored parses.
    writeStored(out, v.toString());
}

void writeStored(std::string& out, const Timestamp& v)
{
    // Timestamps are written as microsecond integers, matching the Storage form of valueToJson.
    writeStored(out, v.micros());
}

void writeStored(std::string& out, const ObjectId& v)
{
    writeStored(out, v.toHex());
}

void writeStored(std::string& out, const QByteArray& v)
{
    // Bytes are written as a base64 string, which readStored decodes with the same abort-on-error
    // option.
    const QByteArray base64 = v.toBase64();
    writeStoredString(out, std::string_view(base64.constData(), size_t(base64.size())));
}

namespace {
[[noreturn]] void badConversion(const Value& v, const char* to)
{
    throw Error(("cannot store " + v.debugText() + " as " + QString::fromLatin1(to)).toStdString());
}
} // namespace

void convertTo(const Value& v, qint64& out)
{
    if (auto p = std::get_if<qint64>(&v.variant())) {
        out = *p;
        return;
    }
    // A boolean is stored as 1 or 0.
    if (auto p = std::get_if<bool>(&v.variant())) {
        out = *p ? 1 : 0;
        return;
    }
    // A double is taken only when whole and below 9.2e18 in size, so it fits qint64: 3.0 gives 3,
    // while 3.5 throws.
    if (auto p = std::get_if<double>(&v.variant()); p && std::trunc(*p) == *p && std::abs(*p) < 9.2e18) {
        out = qint64(*p);
        return;
    }
    badConversion(v, "integer");
}
void convertTo(const Value& v, QString& out)
{
    if (auto p = std::get_if<QString>(&v.variant())) {
        out = *p;
        return;
    }
    badConversion(v, "text");
}
void convertTo(const Value& v, bool& out)
{
    if (auto p = std::get_if<bool>(&v.variant())) {
        out = *p;
        return;
    }
    // Any nonzero integer converts to true.
    if (auto p = std::get_if<qint64>(&v.variant())) {
        out = *p != 0;
        return;
    }
    badConversion(v, "boolean");
}
void convertTo(const Value& v, Decimal128& out)
{
    if (auto p = std::get_if<Decimal128>(&v.variant())) {
        out = *p;
        return;
    }
    if (auto p = std::get_if<qint64>(&v.variant())) {
        out = Decimal128(static_cast<long long>(*p));
        return;
    }
    if (auto p = std::get_if<double>(&v.variant())) {
        out = Decimal128::fromDouble(*p);
        return;
    }
    if (auto p = std::get_if<QString>(&v.variant())) {
        out = Decimal128(*p);
        return;
    }
    badConversion(v, "decimal128");
}
void convertTo(const Value& v, Timestamp& out)
{
    if (auto p = std::get_if<Timestamp>(&v.variant())) {
        out = *p;
        return;
    }
    badConversion(v, "timestamp");
}
void convertTo(const Value& v, ObjectId& out)
{
    if (auto p = std::get_if<ObjectId>(&v.variant())) {
        out = *p;
        return;
    }
    // Hex text is taken as an id when ObjectId::fromHex accepts it; otherwise the conversion
    // throws.
    if (auto p = std::get_if<QString>(&v.variant())) {
        if (auto id = ObjectId::fromHex(*p)) {
            out = *id;
            return;
        }
    }
    badConversion(v, "ObjectId");
}
void convertTo(const Value& v, QByteArray& out)
{
    if (auto p = std::get_if<QByteArray>(&v.variant())) {
        out = *p;
        return;
    }
    badConversion(v, "bytes");
}

} // namespace detail
} // namespace objectdb

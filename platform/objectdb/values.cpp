/*
 * Implements the stored value types: a decimal with a signed 128-bit coefficient and a base-ten
 * exponent, a 12-byte object id, a microsecond timestamp, and debug text for the variant value
 * that holds them. Decimals keep trailing zeros folded into the exponent, so parsing, the integer
 * constructor and the arithmetic operators end in normalizeTrailingZeros. Decimal arithmetic is
 * exact and throws Error on 128-bit overflow rather than rounding; only parse rounds, to 34
 * digits. Conversions to and from double go through text, and object ids combine seconds, a
 * per-process random block and a counter.
 */
#include "platform/objectdb/values.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace objectdb {

namespace {

// Significant digits a coefficient keeps; parse rounds longer input down to this many.
constexpr int kMaxDigits = 34;

std::string digitsOf(__int128 v) // magnitude digits, no sign
{
    // Negating as -(v + 1) + 1 in unsigned arithmetic keeps the most negative value from
    // overflowing; for v = -5 it gives 4 + 1 = 5.
    unsigned __int128 u = v < 0 ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
    if (u == 0)
        return "0";
    std::string s;
    while (u) {
        s.push_back(char('0' + int(u % 10)));
        u /= 10;
    }
    // Digits come out least significant first, so they are reversed.
    std::reverse(s.begin(), s.end());
    return s;
}

} // namespace

Decimal128::Decimal128(long long v) : m_coeff(v), m_exp(0)
{
    // For example 1200 becomes coefficient 12 with exponent 2.
    normalizeTrailingZeros();
}

// parse trims the text first, and the error quotes at most 64 characters of it.
Decimal128::Decimal128(const QString& text)
{
    auto d = parse(text);
    if (!d)
        throw Error(("not a decimal number: '" + text.left(64) + "'").toStdString());
    *this = *d;
}

void Decimal128::normalizeTrailingZeros()
{
    // Every zero gets exponent 0, so zero has a single form.
    if (m_coeff == 0) {
        m_exp = 0;
        return;
    }
    // Most coefficients fit 64 bits, where a division is a machine instruction and not a call.
    if (m_coeff >= std::numeric_limits<qint64>::min() && m_coeff <= std::numeric_limits<qint64>::max()) {
        qint64 c = qint64(m_coeff);
        // Terminates because c is nonzero here.
        while (c % 10 == 0) {
            c /= 10;
            ++m_exp;
        }
        m_coeff = c;
        return;
    }
    // Coefficients outside 64 bits take the slower 128-bit division.
    while (m_coeff % 10 == 0) {
        m_coeff /= 10;
        ++m_exp;
    }
}

Decimal128 Decimal128::fromDouble(double v)
{
    if (!std::isfinite(v))
        throw Error("a decimal cannot hold NaN or infinity");
    char buf[64];
    // Shortest text keeps 0.1 as coefficient 1 and exponent -1 instead of its binary expansion;
    // exponent forms such as 1e-07 are read by parse.
    auto res = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back as v
    return *parse(QString::fromLatin1(buf, int(res.ptr - buf)));
}

std::optional<Decimal128> Decimal128::parse(const QString& input)
{
    // Characters outside Latin-1 turn into '?' and make parsing fail.
    const QByteArray text = input.trimmed().toLatin1();
    return parse(std::string_view(text.constData(), size_t(text.size())));
}

std::optional<Decimal128> Decimal128::parse(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    if (p == end)
        return std::nullopt;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        ++p;
    }
    // Only the first 35 significant digits are ever looked at (34 kept, one to round by); the
    // rest only count. No allocation: decimals are read for every stored price.
    char digits[kMaxDigits + 1];
    size_t count = 0;
    long long exp = 0; // wide: the digits and the written exponent are added before the range check
    bool sawDigit = false, sawPoint = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            sawDigit = true;
            // Leading zeros are skipped. For "0.05" both zeros are skipped, but the second lowers
            // exp to -1, and the 5 lowers it to -2, giving 5e-2.
            if (count == 0 && *p == '0') {
                if (sawPoint)
                    --exp; // leading zeros after the point still scale
                continue;
            }
            // Digits past the buffer are dropped but still counted, and the rounding step uses
            // that count to raise the exponent.
            if (count < sizeof digits)
                digits[count] = *p;
            ++count;
            if (sawPoint)
                --exp;
        } else if (*p == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        int e = 0;
        // from_chars does not accept a leading '+', so it is stepped over, and the exponent must
        // run to the end of the text.
        auto r = std::from_chars(p + (p < end && *p == '+' ? 1 : 0), end, e);
        if (r.ec != std::errc() || r.ptr != end)
            return std::nullopt;
        exp += e; // both below 2^31 in size: no overflow in 64 bits
        p = end;
    }
    if (p != end)
        return std::nullopt;
    // Keep at most 34 significant digits, rounding half away from zero.
    if (count > size_t(kMaxDigits)) {
        // Only the 35th digit decides rounding. With 40 digits after the point, exp is -40, the
        // count adds 6 to give -34, and 34 digits remain.
        const bool up = digits[kMaxDigits] >= '5';
        exp += (long long)(count)-kMaxDigits;
        count = kMaxDigits;
        if (up) {
            int i = kMaxDigits - 1;
            // Rounding carries through trailing nines.
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits[0] = '1';
                ++exp;
            } // 99…9 rounds to 10…0: one digit more, the last one dropped
            else
                ++digits[i];
        }
    }
    if (exp > 6111 || exp < -6176)
        return std::nullopt;
    __int128 c = 0;
    for (size_t i = 0; i < count; ++i)
        c = c * 10 + (digits[i] - '0');
    // A zero coefficient gets exponent 0, and the sign is lost, so "-0" reads as 0.
    Decimal128 d(neg ? -c : c, count == 0 ? 0 : int(exp));
    d.normalizeTrailingZeros();
    return d;
}

double Decimal128::toDouble() const
{
    const std::string s = toString().toStdString();
    // strtod rounds the decimal text to the nearest double.
    return std::strtod(s.c_str(), nullptr);
}

QString Decimal128::toString() const
{
    std::string digits = digitsOf(m_coeff);
    std::string out;
    if (m_coeff < 0)
        out.push_back('-');
    // Coefficient 12 with exponent 3 prints "12000", and zero prints "0".
    if (m_exp >= 0) {
        out += digits;
        if (m_coeff != 0)
            out.append(size_t(m_exp), '0');
    } else {
        // Coefficient 12345 with exponent -2 gives point 3 and "123.45". Coefficient 5 with
        // exponent -3 gives point -2 and "0.005".
        const int point = int(digits.size()) + m_exp; // digits before the point
        if (point > 0) {
            out += digits.substr(0, size_t(point));
            out.push_back('.');
            out += digits.substr(size_t(point));
        } else {
            out += "0.";
            out.append(size_t(-point), '0');
            out += digits;
        }
    }
    return QString::fromLatin1(out.data(), int(out.size()));
}

Decimal128 Decimal128::abs() const
{
    return m_coeff < 0 ? -*this : *this;
}

Decimal128 Decimal128::truncated() const
{
    if (m_exp >= 0 || m_coeff == 0)
        return *this;
    // At most 34 digits: dropping 39 or more of them leaves nothing.
    if (m_exp <= -39)
        return Decimal128();
    // At most 10^38 here, which fits in 128 bits.
    __int128 divisor = 1;
    for (int i = 0; i < -m_exp; ++i)
        divisor *= 10;
    // Coefficient -1234 with exponent -2 gives -12.
    Decimal128 whole(m_coeff / divisor, 0); // C++ division truncates toward zero
    whole.normalizeTrailingZeros();
    return whole;
}

Decimal128 Decimal128::operator-() const
{
    // Negation leaves the trailing-zero form intact, so no normalizing is needed.
    return Decimal128(-m_coeff, m_exp);
}

namespace {
// Brings both coefficients to the smaller exponent; throws when that overflows 128 bits.
void align(__int128& a, int& ea, __int128& b, int& eb)
{
    // Alignment never rounds: 1e40 + 1 scales the coefficient 1 by ten forty times, overflows past
    // 10^38 and throws.
    auto scale = [](__int128& c, int by) {
        for (int i = 0; i < by; ++i)
            if (__builtin_mul_overflow(c, static_cast<__int128>(10), &c))
                throw Error("decimal arithmetic overflow");
    };
    if (ea > eb) {
        scale(a, ea - eb);
        ea = eb;
    } else if (eb > ea) {
        scale(b, eb - ea);
        eb = ea;
    }
}
} // namespace

Decimal128 Decimal128::operator+(const Decimal128& o) const
{
    __int128 a = m_coeff, b = o.m_coeff;
    int ea = m_exp, eb = o.m_exp;
    // A zero operand returns the other one unchanged without aligning.
    if (a == 0)
        return o;
    if (b == 0)
        return *this;
    align(a, ea, b, eb);
    __int128 r;
    if (__builtin_add_overflow(a, b, &r))
        throw Error("decimal arithmetic overflow");
    // For example 1.5 + 2.5 is 15e-1 + 25e-1 = 40e-1, which normalizes to 4.
    Decimal128 d(r, ea);
    d.normalizeTrailingZeros();
    return d;
}

Decimal128 Decimal128::operator-(const Decimal128& o) const
{
    // Subtraction is addition of the negated operand, with the same overflow rules.
    return *this + (-o);
}

Decimal128 Decimal128::operator*(const Decimal128& o) const
{
    __int128 r;
    // Coefficients multiply and exponents add: 1.5 * 0.2 is 15e-1 * 2e-1 = 30e-2, which normalizes
    // to 3e-1.
    if (__builtin_mul_overflow(m_coeff, o.m_coeff, &r))
        throw Error("decimal arithmetic overflow");
    Decimal128 d(r, m_exp + o.m_exp);
    d.normalizeTrailingZeros();
    return d;
}

std::strong_ordering Decimal128::operator<=>(const Decimal128& o) const
{
    // Sign decides first, so magnitudes are only compared for equal signs.
    const int sa = m_coeff < 0 ? -1 : (m_coeff > 0 ? 1 : 0);
    const int sb = o.m_coeff < 0 ? -1 : (o.m_coeff > 0 ? 1 : 0);
    if (sa != sb)
        return sa <=> sb;
    if (sa == 0)
        return std::strong_ordering::equal;
    // Same sign: compare magnitudes by order of magnitude, then digit by digit.
    const std::string da = digitsOf(m_coeff), db = digitsOf(o.m_coeff);
    // Digit count plus exponent places the leading digit: 123 gives 3 and 5e1 gives 2.
    const int ma = int(da.size()) + m_exp, mb = int(db.size()) + o.m_exp;
    std::strong_ordering mag = std::strong_ordering::equal;
    if (ma != mb) {
        mag = ma <=> mb;
    } else {
        const size_t n = std::max(da.size(), db.size());
        // Padding to equal length compares digit strings by value. 12 against 12.5 compares "120"
        // with "125" and yields less.
        std::string pa = da, pb = db;
        pa.append(n - pa.size(), '0');
        pb.append(n - pb.size(), '0');
        const int c = pa.compare(pb);
        mag = c <=> 0;
    }
    if (sa > 0)
        return mag;
    return 0 <=> mag; // negative numbers: larger magnitude is smaller
}

// ---- ObjectId --------------------------------------------------------------------------------

ObjectId ObjectId::generate()
{
    // Five random bytes drawn once per process; C++ runs this static initialization only once,
    // even with concurrent callers.
    static const auto processRandom = [] {
        std::array<std::uint8_t, 5> r{};
        auto* gen = QRandomGenerator::system();
        for (auto& b : r)
            b = std::uint8_t(gen->bounded(256));
        return r;
    }();
    // The counter starts at a random 24-bit value. fetch_add hands each caller a distinct value,
    // and masking wraps it after 16,777,216 ids.
    static std::atomic<std::uint32_t> counter{QRandomGenerator::system()->generate() & 0xFFFFFFu};
    // Seconds go in big-endian first, so byte and hex order sort ids by creation second.
    const std::uint32_t secs = std::uint32_t(QDateTime::currentSecsSinceEpoch());
    const std::uint32_t c = counter.fetch_add(1) & 0xFFFFFFu;
    ObjectId id;
    id.m_bytes[0] = std::uint8_t(secs >> 24);
    id.m_bytes[1] = std::uint8_t(secs >> 16);
    id.m_bytes[2] = std::uint8_t(secs >> 8);
    id.m_bytes[3] = std::uint8_t(secs);
    std::copy(processRandom.begin(), processRandom.end(), id.m_bytes.begin() + 4);
    id.m_bytes[9] = std::uint8_t(c >> 16);
    id.m_bytes[10] = std::uint8_t(c >> 8);
    id.m_bytes[11] = std::uint8_t(c);
    return id;
}

std::optional<ObjectId> ObjectId::fromHex(const QString& hex)
{
    // Twenty-four hex digits make the 12 bytes. Every character is checked because
    // QByteArray::fromHex skips invalid characters.
    if (hex.size() != 24)
        return std::nullopt;
    for (QChar ch : hex)
        if (!std::isxdigit(ch.toLatin1()))
            return std::nullopt;
    return fromBytes(QByteArray::fromHex(hex.toLatin1()));
}

ObjectId ObjectId::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() != 12)
        throw Error("an object id has 12 bytes");
    ObjectId id;
    std::memcpy(id.m_bytes.data(), bytes.constData(), 12);
    return id;
}

QString ObjectId::toHex() const
{
    return QString::fromLatin1(toBytes().toHex());
}

QByteArray ObjectId::toBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), 12);
}

QDateTime ObjectId::timestamp() const
{
    // Reads back the big-endian seconds written by generate.
    const std::uint32_t secs = (std::uint32_t(m_bytes[0]) << 24) | (std::uint32_t(m_bytes[1]) << 16)
        | (std::uint32_t(m_bytes[2]) << 8) | std::uint32_t(m_bytes[3]);
    return QDateTime::fromSecsSinceEpoch(secs);
}

bool ObjectId::isNull() const
{
    // An all-zero id counts as null.
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](auto b) { return b == 0; });
}

// ---- Timestamp ---------------------------------------------------------------------------------

Timestamp Timestamp::fromDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        throw Error("an invalid date-time cannot be stored");
    // Milliseconds are scaled to microseconds, so a converted QDateTime has zero sub-millisecond
    // part.
    return fromMicros(dt.toMSecsSinceEpoch() * 1000);
}

Timestamp Timestamp::now()
{
    using namespace std::chrono;
    return fromMicros(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

qint64 Timestamp::millis() const
{
    // Rounds toward earlier time: -1500 µs gives -(2499 / 1000) = -2 ms, while 1500 µs gives 1 ms.
    return m_us >= 0 ? m_us / 1000 : -((-m_us + 999) / 1000);
}

QDateTime Timestamp::toLocal() const
{
    return QDateTime::fromMSecsSinceEpoch(millis(), Qt::LocalTime);
}

QDateTime Timestamp::toUtc() const
{
    return QDateTime::fromMSecsSinceEpoch(millis(), Qt::UTC);
}

// ---- Value ---------------------------------------------------------------------------------------

Value::Value(const QDateTime& v)
{
    // An invalid date-time leaves the value default-constructed instead of throwing as
    // fromDateTime would.
    if (v.isValid())
        m_v = Timestamp::fromDateTime(v);
}

QString Value::debugText() const
{
    return std::visit(
        [](const auto& x) -> QString {
            using X = std::decay_t<decltype(x)>;
            // Strings are cut to 64 characters and quoted. The final branch covers the remaining
            // alternative by its size.
            if constexpr (std::is_same_v<X, std::monostate>)
                return QStringLiteral("null");
            else if constexpr (std::is_same_v<X, qint64>)
                return QString::number(x);
            else if constexpr (std::is_same_v<X, double>)
                return QString::number(x);
            else if constexpr (std::is_same_v<X, bool>)
                return x ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<X, QString>)
                return QLatin1Char('\'') + x.left(64) + QLatin1Char('\'');
            else if constexpr (std::is_same_v<X, Decimal128>)
                return x.toString();
            else if constexpr (std::is_same_v<X, Timestamp>)
                return x.toUtc().toString(Qt::ISODateWithMs);
            else if constexpr (std::is_same_v<X, ObjectId>)
                return x.toHex();
            else
                return QStringLiteral("<%1 bytes>").arg(x.size());
        },
        m_v);
}

} // namespace objectdb

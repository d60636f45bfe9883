#pragma once
// Value types of the object database: exact decimals, BSON object identifiers and
// microsecond timestamps, plus the tagged Value used for query arguments.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace objectdb {

// Base of every error the layer raises.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An exact decimal number: a signed coefficient of at most 34 digits and a power-of-ten
// exponent, like the IEEE 754 128-bit decimal. Built from a double through the shortest text
// that reads back as the same double, so 0.1 is exactly 0.1 and not 0.1000000000000000055….
class Decimal128 {
public:
    Decimal128() = default; // zero
    Decimal128(int v) : Decimal128(static_cast<long long>(v)) {}
    Decimal128(long v) : Decimal128(static_cast<long long>(v)) {}
    Decimal128(long long v);
    explicit Decimal128(double v) { *this = fromDouble(v); }
    explicit Decimal128(const QString& text); // throws Error when the text is not a number
    explicit Decimal128(const char* text) : Decimal128(QString::fromLatin1(text)) {}

    static Decimal128 fromDouble(double v);                      // NaN and infinities are refused with Error
    static std::optional<Decimal128> parse(const QString& text); // "12.5", "-3", "1e3", "1.5E-2"
    // The same grammar over ASCII bytes as stored, without trimming and without a conversion:
    // what the database reads a stored decimal with.
    static std::optional<Decimal128> parse(std::string_view text);
    static Decimal128 zero() { return Decimal128(); }
    static Decimal128 one() { return Decimal128(1LL); }

    double toDouble() const;
    QString toString() const; // plain notation, no exponent, no trailing zeros: "12.5", "-3", "0"
    bool isZero() const { return m_coeff == 0; }
    bool isNegative() const { return m_coeff < 0; }
    Decimal128 abs() const;
    // The whole part, truncated toward zero, exactly (1500.75 → 1500, -2.5 → -2).
    Decimal128 truncated() const;
    Decimal128 operator-() const;
    Decimal128 operator+(const Decimal128& o) const; // exact while the result fits 34 digits
    Decimal128 operator-(const Decimal128& o) const;
    Decimal128 operator*(const Decimal128& o) const;

    // Numeric comparison: 1.50 == 1.5.
    std::strong_ordering operator<=>(const Decimal128& o) const;
    bool operator==(const Decimal128& o) const { return (*this <=> o) == 0; }

    __int128 coefficient() const { return m_coeff; }
    int exponent() const { return m_exp; }

private:
    Decimal128(__int128 c, int e) : m_coeff(c), m_exp(e) {}
    void normalizeTrailingZeros();
    __int128 m_coeff = 0;
    int m_exp = 0;
};

// 12-byte BSON object identifier: 4-byte creation second (big endian), 5 bytes random per
// process, 3-byte counter starting at a random value.
class ObjectId {
public:
    ObjectId() = default; // all zero
    static ObjectId generate();
    static std::optional<ObjectId> fromHex(const QString& hex); // exactly 24 hex digits
    static ObjectId fromBytes(const QByteArray& bytes);         // 12 bytes, else Error
    QString toHex() const;
    QByteArray toBytes() const;
    QDateTime timestamp() const; // creation second
    bool isNull() const;
    auto operator<=>(const ObjectId&) const = default;
    const std::array<std::uint8_t, 12>& data() const { return m_bytes; }

private:
    std::array<std::uint8_t, 12> m_bytes{};
};

// A point in time with microsecond precision. The instant is kept; callers get local time back.
class Timestamp {
public:
    Timestamp() = default; // the epoch
    static Timestamp fromMicros(qint64 usSinceEpoch)
    {
        Timestamp t;
        t.m_us = usSinceEpoch;
        return t;
    }
    static Timestamp fromMillis(qint64 ms) { return fromMicros(ms * 1000); }
    // The calendar's range (±100,000,000 days): a millisecond value beyond it has no date, and
    // far beyond it its microseconds would not fit.
    static constexpr qint64 kMaxMillis = 8640000000000000LL;
    static bool millisInRange(qint64 ms) { return ms >= -kMaxMillis && ms <= kMaxMillis; }
    static Timestamp fromDateTime(const QDateTime& dt); // invalid → Error
    static Timestamp now();
    qint64 micros() const { return m_us; }
    qint64 millis() const; // floor
    QDateTime toLocal() const;
    QDateTime toUtc() const;
    auto operator<=>(const Timestamp&) const = default;

private:
    qint64 m_us = 0;
};

// A query argument or a property value taken out of a record.
class Value {
public:
    using Variant
        = std::variant<std::monostate, qint64, double, bool, QString, Decimal128, Timestamp, ObjectId, QByteArray>;
    Value() = default;
    Value(std::nullptr_t) {}
    Value(std::nullopt_t) {}
    Value(int v) : m_v(qint64(v)) {}
    Value(long v) : m_v(qint64(v)) {}
    Value(long long v) : m_v(qint64(v)) {}
    Value(unsigned v) : m_v(qint64(v)) {}
    Value(double v) : m_v(v) {}
    Value(bool v) : m_v(v) {}
    Value(const QString& v) : m_v(v) {}
    Value(const char* v) : m_v(QString::fromUtf8(v)) {}
    Value(const Decimal128& v) : m_v(v) {}
    Value(const Timestamp& v) : m_v(v) {}
    Value(const QDateTime& v);
    Value(const ObjectId& v) : m_v(v) {}
    Value(const QByteArray& v) : m_v(v) {}
    template <class T> Value(const std::optional<T>& v)
    {
        if (v)
            *this = Value(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    const Variant& variant() const { return m_v; }
    QString debugText() const; // for error messages of the layer (never used with secrets)

private:
    Variant m_v;
};

using Values = std::vector<Value>;

} // namespace objectdb

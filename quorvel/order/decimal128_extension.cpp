#include "quorvel/order/decimal128_extension.h"

#include "quorvel/helper/preference/preferences.h"

#include "platform/prefs/store.h"

#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

using objectdb::Decimal128;

namespace {

// The decimal's value as the nearest double. Its own plain text ("12.5") read with the C
// reader: the value is exact text, never a number in Indonesian notation.
double value(const Decimal128& d)
{
    if (d.isZero())
        return 0.0;
    return d.toDouble();
}

// The exact value of a double written with `places` fractional digits, rounding a tie away from
// zero. The digits come from the exact binary value (to_chars with enough precision writes it in
// full), so the next digit alone decides: 5 or more rounds the magnitude up.
std::string roundedText(double v, int places)
{
    int exponent = 0;
    std::frexp(v, &exponent);
    // A double with binary exponent e has at most 53 - e fractional binary digits, and as many
    // fractional decimal digits.
    const int exactDigits = std::max(0, std::min(1100, 53 - exponent));
    const int precision = std::max(places + 1, exactDigits);

    std::string buf(size_t(precision) + 400, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, precision);
    std::string text(buf.data(), res.ptr);

    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.erase(0, 1);
    }
    const auto point = text.find('.');
    std::string intPart = point == std::string::npos ? text : text.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : text.substr(point + 1);
    frac.resize(size_t(places + 1), '0');
    const bool up = frac[size_t(places)] >= '5';
    frac.resize(size_t(places));

    std::string digits = intPart + frac;
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    const size_t intLen = digits.size() - size_t(places);
    std::string out = negative ? "-" : "";
    out += digits.substr(0, intLen);
    if (places > 0) {
        out += '.';
        out += digits.substr(intLen);
    }
    return out;
}

// The result of an operation. A double that overflowed (or became undefined from such a value)
// is no amount at all: storing it as zero would silently price an order at nothing.
Decimal128 result(double v)
{
    if (!std::isfinite(v))
        throw DecimalOverflowError();
    return Decimal128::fromDouble(v);
}

} // namespace

Decimal128 Decimal128Extension::fromNumber(double v)
{
    if (!std::isfinite(v))
        return Decimal128();
    return Decimal128::fromDouble(v);
}

Decimal128 Decimal128Extension::add(const Decimal128& a, const Decimal128& b)
{
    return result(value(a) + value(b));
}

Decimal128 Decimal128Extension::subtract(const Decimal128& a, const Decimal128& b)
{
    return result(value(a) - value(b));
}

Decimal128 Decimal128Extension::multiply(const Decimal128& a, const Decimal128& b)
{
    return result(value(a) * value(b));
}

Decimal128 Decimal128Extension::divide(const Decimal128& a, const Decimal128& b)
{
    const double divisor = isNotZero(b) ? value(b) : 1.0;
    return result(value(a) / divisor);
}

Decimal128 Decimal128Extension::percentage(const Decimal128& a)
{
    return divide(a, hundred());
}

Decimal128 Decimal128Extension::negate(const Decimal128& a)
{
    return multiply(a, minusOne());
}

Decimal128 Decimal128Extension::negative(const Decimal128& a)
{
    return isPositive(a) ? negate(a) : a;
}

Decimal128 Decimal128Extension::negativeToZero(const Decimal128& a)
{
    return isNegative(a) ? Decimal128() : a;
}

int Decimal128Extension::decimalPlaces()
{
    try {
        return int(Preferences::getInt(PreferenceKey::CURRENCY_DECIMAL_PLACE).value_or(0));
    } catch (const prefs::Error&) {
        // A store that is not open (or holds another kind under the key) has no setting.
        return 0;
    }
}

Decimal128 Decimal128Extension::normalize(const Decimal128& a)
{
    return normalize(a, decimalPlaces());
}

Decimal128 Decimal128Extension::normalize(const Decimal128& a, int places)
{
    places = qBound(0, places, 20);
    const double v = value(a);
    if (!std::isfinite(v))
        throw DecimalOverflowError();
    const std::string text = roundedText(v, places);
    // Read back as a number ("-0" is 0), then stored through its double like every result.
    return fromNumber(std::strtod(text.c_str(), nullptr));
}

double Decimal128Extension::numValue(const Decimal128& a)
{
    return value(a);
}
bool Decimal128Extension::isNegative(const Decimal128& a)
{
    return value(a) < 0;
}
bool Decimal128Extension::isPositive(const Decimal128& a)
{
    return value(a) > 0;
}
bool Decimal128Extension::isNotZero(const Decimal128& a)
{
    return value(a) != 0;
}
bool Decimal128Extension::lessThan(const Decimal128& a, const Decimal128& b)
{
    return value(a) < value(b);
}
bool Decimal128Extension::greaterThan(const Decimal128& a, const Decimal128& b)
{
    return value(a) > value(b);
}
bool Decimal128Extension::greaterThanOrEqualTo(const Decimal128& a, const Decimal128& b)
{
    return value(a) >= value(b);
}
bool Decimal128Extension::notEqual(const Decimal128& a, const Decimal128& b)
{
    return value(a) != value(b);
}

#pragma once
// Arithmetic and comparisons of money, quantities and ratios.
//
// The decimals are stored exactly, but every operation here computes in double precision and
// keeps the double's shortest round-trip text as the new decimal, so 0.1 + 0.2 gives
// 0.30000000000000004. The server and the other devices of the outlet compute their figures the
// same way; exact decimal arithmetic would differ in the last digits and at the half-way points
// of rounding, so do not "improve" this. normalize() is where amounts are cut back to the
// currency's decimal places.
//
//     using D = Decimal128Extension;
//     Decimal128 tax = D::normalize(D::multiply(base, D::percentage(ratio)));

#include "platform/objectdb/values.h"

#include <optional>
#include <stdexcept>

// An operation whose result is beyond what a double holds. Pricing catches it and leaves the
// order as it was (OrderExtension::calculate answers false).
class DecimalOverflowError : public std::overflow_error {
public:
    DecimalOverflowError() : std::overflow_error("amount beyond the range of a number") {}
};

struct Decimal128Extension {
    using Decimal128 = objectdb::Decimal128;

    // The decimal of a double: its shortest round-trip text. A NaN or an infinity cannot be held
    // and gives zero. The operations below never pass one on: a result that overflows a double
    // (and normalize() of a decimal beyond its range) throws DecimalOverflowError.
    static Decimal128 fromNumber(double value);

    static Decimal128 add(const Decimal128& a, const Decimal128& b);
    static Decimal128 subtract(const Decimal128& a, const Decimal128& b);
    static Decimal128 multiply(const Decimal128& a, const Decimal128& b);
    // A divisor whose value is 0 counts as 1.
    static Decimal128 divide(const Decimal128& a, const Decimal128& b);
    // a ÷ 100.
    static Decimal128 percentage(const Decimal128& a);
    // a × -1.
    static Decimal128 negate(const Decimal128& a);
    // -|a| through negate(): never positive.
    static Decimal128 negative(const Decimal128& a);
    // Zero when a is negative, else a itself, untouched.
    static Decimal128 negativeToZero(const Decimal128& a);

    // a rounded to CURRENCY_DECIMAL_PLACE decimal places (absent: 0), ties away from zero on
    // the exact value of the double (so 1.005 to two places is 1.00: the double lies below).
    static Decimal128 normalize(const Decimal128& a);
    // The same with the decimal places given (clamped to 0…20).
    static Decimal128 normalize(const Decimal128& a, int decimalPlaces);
    // The setting normalize() reads: CURRENCY_DECIMAL_PLACE, 0 when absent.
    static int decimalPlaces();

    static double numValue(const Decimal128& a);
    static bool isNegative(const Decimal128& a);
    static bool isPositive(const Decimal128& a);
    static bool isNotZero(const Decimal128& a);
    static bool lessThan(const Decimal128& a, const Decimal128& b);
    static bool greaterThan(const Decimal128& a, const Decimal128& b);
    static bool greaterThanOrEqualTo(const Decimal128& a, const Decimal128& b);
    static bool notEqual(const Decimal128& a, const Decimal128& b);

    static Decimal128 hundred() { return Decimal128(100); }
    static Decimal128 minusOne() { return Decimal128(-1); }
};

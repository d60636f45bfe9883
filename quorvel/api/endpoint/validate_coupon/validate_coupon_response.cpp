/*
 * Reads a coupon-check answer and renders its value as text. currencyText does the number
 * formatting: it rounds to cents, groups thousands with dots and shows up to two decimals after a
 * comma.
 */
#include "quorvel/api/endpoint/validate_coupon/validate_coupon_response.h"

#include <cmath>

namespace api {

ValidateCouponResponse& ValidateCouponResponse::parse(const Json& j)
{
    json::requireObject(j, "coupon answer");
    id = json::optionalInt(j, "id");
    name = json::text(j, "name");
    code = json::text(j, "code");
    amountType = json::text(j, "amountType");
    amount = json::number(j, "amount");
    minimumAmount = json::number(j, "minimumAmount");
    maximumDiscount = json::number(j, "maximumDiscount");
    return *this;
}

QString ValidateCouponResponse::spell(const QString& discountWord) const
{
    QString text = discountWord + QLatin1Char(' ') + currencyText(amount.toDouble());
    // Only the exact text PERCENT adds the percent sign. Any other type, or none, shows a plain
    // amount.
    if (amountType == QStringLiteral("PERCENT"))
        text += QLatin1Char('%');
    return text;
}

QString currencyText(double value)
{
    // Beyond 2^53 the cents are gone and beyond 2^63 the whole part has no integer: no grouping.
    if (!std::isfinite(value) || std::fabs(value) >= 9007199254740992.0)
        return QString::number(value, 'g', 17);
    // The sign is taken off first and handled on its own, so grouping and cents always work on a
    // non-negative value.
    const bool negative = value < 0;
    const double rounded = std::round(std::fabs(value) * 100.0) / 100.0;
    const qint64 whole = qint64(std::floor(rounded));
    // llround guards against values like 28.9999 from binary error becoming 28. For 1234.5,
    // rounded is 1234.5, whole is 1234 and cents is 50.
    const int cents = int(std::llround((rounded - double(whole)) * 100.0));
    QString digits = QString::number(whole);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes before each digit whose remaining count is a multiple of 3. For "1234567"
        // that happens at i=1 and i=4, giving "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += digits[i];
    }
    if (cents != 0) {
        QString frac = QString::number(cents).rightJustified(2, QLatin1Char('0'));
        // Trailing zeros are dropped, so cents 50 shows as ",5" and 1234.5 becomes "1.234,5",
        // while cents 05 stays ",05".
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        grouped += QLatin1Char(',') + frac;
    }
    // The minus is added only when something nonzero is left after rounding, so -0.004 prints "0",
    // not "-0".
    return (negative && (whole != 0 || cents != 0) ? QStringLiteral("-") : QString()) + grouped;
}

} // namespace api

/*
 * Reads typed quantities in two written forms and turns a failed read into a translated message
 * for form validation. parseQuantity tries the Indonesian form first, then a plain decimal.
 * Anything else, such as "12.5.3", a sign or letters, is no number.
 */
#include "quorvel/module/stock/common/quantity_text.h"

#include "platform/i18n/translator.h"

#include <QRegularExpression>

namespace stock {

std::optional<double> parseQuantity(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Indonesian: digits grouped by "." in threes, one "," before the decimals.
    static const QRegularExpression indonesian(QStringLiteral("^(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    // "1.234,5" loses its dot and has its comma swapped, giving 1234.5. "1.234" reads as 1234,
    // since three digits after a dot count as a group.
    if (indonesian.match(text).hasMatch()) {
        QString plain = text;
        plain.remove(QLatin1Char('.'));
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = plain.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    // Plain: one decimal point that cannot be a thousands separator.
    static const QRegularExpression plainNumber(QStringLiteral("^\\d+\\.\\d+$"));
    // Only inputs the Indonesian form rejected get here, so "12.5" or "1234.567" read as decimals.
    if (plainNumber.match(text).hasMatch()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> quantityProblem(const QString& text)
{
    // Blank input gets its own message before any parsing is tried.
    if (text.trimmed().isEmpty())
        return i18n::tr("this_field_is_required");
    if (!parseQuantity(text))
        return i18n::tr("quantity_must_be_a_number");
    return std::nullopt;
}

} // namespace stock

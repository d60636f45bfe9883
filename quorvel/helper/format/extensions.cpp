/*
 * Formatting helpers. currency() prints two fixed decimals, strips trailing zeros, then regroups
 * the text in Indonesian notation. shortHand() scales large values to K, M or B. Drawer commands
 * are read entry by entry into bytes, and decimalToBytes() turns a failed read into
 * FormatException.
 */
#include "quorvel/helper/format/extensions.h"

#include <algorithm>
#include <cmath>

namespace {

// Groups the integer digits of a plain decimal text by three with ".", and writes "," before the
// decimals.
QString indonesianNotation(const QString& plain)
{
    // Expects the form QString::number gives: an optional leading "-" and "." as the decimal
    // point.
    QString digits = plain;
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-'))) {
        negative = true;
        digits.remove(0, 1);
    }
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? digits : digits.left(dot);
    const QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A dot goes where the digits left are a multiple of three. For "1234567" (size 7), dots
        // come before i=1 and i=4, giving "1.234.567".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += whole[i];
    }
    QString out = negative ? QStringLiteral("-") + grouped : grouped;
    if (!fraction.isEmpty())
        out += QLatin1Char(',') + fraction;
    return out;
}

QString stripZeros(QString text)
{
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -0.001 prints as "-0.00", which strips to "-0" and becomes "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString oneDecimal(double value)
{
    // Only an exact ".0" is dropped: 1500/1000 keeps "1.5", while 2000/1000 turns "2.0" into "2".
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

} // namespace

QString NumberExtension::currency(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    return indonesianNotation(stripZeros(QString::number(value, 'f', 2)));
}

QString NumberExtension::shortHand(double value)
{
    // Negative values pass none of the thresholds, so -5000 gives currency's "-5.000".
    if (value >= 1e9)
        return oneDecimal(value / 1e9) + QLatin1Char('B');
    if (value >= 1e6)
        return oneDecimal(value / 1e6) + QLatin1Char('M');
    if (value >= 1000)
        return oneDecimal(value / 1000) + QLatin1Char('K');
    return currency(value);
}

objectdb::Decimal128 NumberExtension::decimal128(double value)
{
    return objectdb::Decimal128::fromDouble(value);
}

QString JiffyExtension::dateFormat(const Jiffy& value)
{
    return value.format(u"yyyy-MM-dd", QStringLiteral("en"));
}

QStringList StringExtension::splitStringByMaxChars(const QString& text, int n)
{
    if (text.isEmpty())
        return {};
    // A step of 0 or less would never move i forward, so the text is returned whole.
    if (n < 1)
        return {text};
    QStringList pieces;
    for (qsizetype i = 0; i < text.size(); i += n)
        pieces.push_back(text.mid(i, n));
    return pieces;
}

StringExtension::DrawerCommand StringExtension::readDrawerCommand(const QString& text)
{
    DrawerCommand command;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const QString entry = piece.trimmed();
        if (entry.isEmpty())
            continue;
        // Digits only: toInt alone would take "+5", " 5" or a byte written in another base.
        const bool digits = entry.size() <= 3 && std::all_of(entry.begin(), entry.end(), [](QChar c) {
                                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                            });
        // Up to three digits pass the check, so "256" to "999" are caught by the range test, and
        // "0255" fails for its length.
        const int value = digits ? entry.toInt() : -1;
        // Reading stops at the first bad entry. Bytes read before it stay in the command, but
        // sendable() is false.
        if (value < 0 || value > 255) {
            command.badEntry = entry;
            return command;
        }
        command.bytes.push_back(value);
    }
    return command;
}

QList<int> StringExtension::decimalToBytes(const QString& text)
{
    const DrawerCommand command = readDrawerCommand(text);
    // The bad entry is checked first, so it is named. A text of only ";" and spaces reads no bytes
    // and gets the second message.
    if (command.badEntry)
        throw FormatException("not a byte value in the command: \"" + command.badEntry->toStdString() + "\"");
    if (command.bytes.isEmpty())
        throw FormatException("no byte value in the command: \"" + text.toStdString() + "\"");
    return command.bytes;
}

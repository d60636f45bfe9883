/*
 * Trims line ends and tabs from both ends of a scanned code, then refuses the code if any control
 * or format character, line separator or paragraph separator remains.
 */
#include "quorvel/module/sale/scanner/scanned_code.h"

bool ScannedCode::isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

std::optional<QString> ScannedCode::clean(const QString& raw)
{
    const auto isEdge
        = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = raw.size();
    while (start < end && isEdge(raw.at(start)))
        ++start;
    while (end > start && isEdge(raw.at(end - 1)))
        --end;
    const QString code = raw.mid(start, end - start);
    // Only the ends are trimmed: "\r\nAB12\r\n" gives "AB12", but "AB\t12" keeps its tab and gives
    // none.
    for (QChar c : code)
        if (isControl(c))
            return std::nullopt;
    return code;
}

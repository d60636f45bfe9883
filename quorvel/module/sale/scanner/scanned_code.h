#pragma once
// What a scanned code may hold before it is handed on. Codes end up as item codes, serial
// numbers and order codes that are stored, sent and printed: a control character inside one
// (an escape sequence reaching a receipt printer, a line break in a stored serial number) would
// act rather than be read, so such a code is refused. The line ends a reader adds around a code
// are only cut off.

#include <QString>

#include <optional>

struct ScannedCode {
    // The code without its surrounding line ends and tabs; none when a control character is left.
    static std::optional<QString> clean(const QString& raw);
    static bool isControl(QChar c);
};

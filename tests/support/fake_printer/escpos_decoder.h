#pragma once
// Reads an ESC/POS stream back into what the paper would show: text lines with the style they
// were printed in, feeds, cuts, drawer pulses, QR codes and pictures. Only the commands our
// documents use are understood; anything else is kept as an "unknown" element so a test notices.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PrintedElement {
    enum Kind { Init, Text, Feed, Cut, Pulse, Qr, ColumnImage, RasterImage, Unknown };
    Kind kind = Unknown;

    // Text: one printed line (a line feed ends it) and the printer's state when it printed.
    QString text;
    bool bold = false;
    int align = 0; // 0 left, 1 centre, 2 right
    int font = 0;  // 0 font A, 1 font B

    int count = 0;           // Feed: lines fed
    QByteArray data;         // Qr: stored data; Pulse, Unknown: the command bytes
    int moduleSize = 0;      // Qr
    int errorCorrection = 0; // Qr: 0x30..0x33
    int width = 0;           // images: dots per row
    int height = 0;          // images: dot rows (column images: bands × 24)
};

class EscPosDecoder {
public:
    static QList<PrintedElement> decode(const QByteArray& bytes);

    // Only the text lines, in order.
    static QStringList lines(const QByteArray& bytes);
    // The non-empty lines trimmed, with each run of two or more spaces (the gap between a
    // left and a right column) shown as " | ", so layout tests read like the paper.
    static QStringList readable(const QByteArray& bytes);
    static QList<PrintedElement> textLines(const QByteArray& bytes);
};

} // namespace testsupport

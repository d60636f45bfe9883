#include "tests/support/fake_printer/escpos_decoder.h"

#include <QRegularExpression>

namespace testsupport {

namespace {

const char16_t kPc850High[]
    = u"\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5"
      u"\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00F8\u00A3\u00D8\u00D7\u0192"
      u"\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u00AE\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB"
      u"\u2591\u2592\u2593\u2502\u2524\u00C1\u00C2\u00C0\u00A9\u2563\u2551\u2557\u255D\u00A2\u00A5\u2510"
      u"\u2514\u2534\u252C\u251C\u2500\u253C\u00E3\u00C3\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u00A4"
      u"\u00F0\u00D0\u00CA\u00CB\u00C8\u0131\u00CD\u00CE\u00CF\u2518\u250C\u2588\u2584\u00A6\u00CC\u2580"
      u"\u00D3\u00DF\u00D4\u00D2\u00F5\u00D5\u00B5\u00FE\u00DE\u00DA\u00DB\u00D9\u00FD\u00DD\u00AF\u00B4"
      u"\u00AD\u00B1\u2017\u00BE\u00B6\u00A7\u00F7\u00B8\u00B0\u00A8\u00B7\u00B9\u00B3\u00B2\u25A0\u00A0";

// Text bytes as the printer shows them: code page 850 after ESC t 2, Latin-1 otherwise.
QString decodeText(const QByteArray& bytes, int codePage)
{
    if (codePage != 2)
        return QString::fromLatin1(bytes);
    QString out;
    for (char c : bytes)
        out += quint8(c) < 0x80 ? QChar(c) : QChar(kPc850High[quint8(c) - 0x80]);
    return out;
}

struct Reader {
    const QByteArray& b;
    qsizetype i = 0;
    bool has(qsizetype n) const { return i + n <= b.size(); }
    int at(qsizetype k) const { return quint8(b[i + k]); }
};

PrintedElement element(PrintedElement::Kind kind)
{
    PrintedElement e;
    e.kind = kind;
    return e;
}

} // namespace

QList<PrintedElement> EscPosDecoder::decode(const QByteArray& bytes)
{
    QList<PrintedElement> out;
    Reader r{bytes};
    bool bold = false;
    int align = 0;
    int font = 0;
    QByteArray pending;
    bool lineOpen = false;
    int codePage = 0;
    int qrModule = 3;
    int qrLevel = 0x30;
    QByteArray qrData;

    auto unknown = [&](qsizetype len) {
        PrintedElement e;
        e.kind = PrintedElement::Unknown;
        e.data = bytes.mid(r.i, len);
        out.append(e);
        r.i += len;
    };

    while (r.i < bytes.size()) {
        const int c = r.at(0);
        if (c == 0x0A) {
            PrintedElement e;
            e.kind = PrintedElement::Text;
            e.text = decodeText(pending, codePage);
            e.bold = bold;
            e.align = align;
            e.font = font;
            out.append(e);
            pending.clear();
            lineOpen = false;
            ++r.i;
            continue;
        }
        if (c == 0x1B && r.has(2)) {
            const int cmd = r.at(1);
            switch (cmd) {
            case '@':
                bold = false;
                align = 0;
                font = 0;
                codePage = 0;
                out.append(element(PrintedElement::Init));
                r.i += 2;
                continue;
            case 't':
                if (!r.has(3))
                    break;
                codePage = r.at(2);
                r.i += 3;
                continue;
            case 'M':
                if (!r.has(3))
                    break;
                font = r.at(2) & 1;
                r.i += 3;
                continue;
            case 'a':
                if (!r.has(3))
                    break;
                align = r.at(2) >= '0' ? r.at(2) - '0' : r.at(2);
                r.i += 3;
                continue;
            case 'E':
                if (!r.has(3))
                    break;
                bold = r.at(2) & 1;
                r.i += 3;
                continue;
            case '$':
                if (!r.has(4))
                    break;
                r.i += 4;
                continue;
            case 'd': {
                if (!r.has(3))
                    break;
                PrintedElement e;
                e.kind = PrintedElement::Feed;
                e.count = r.at(2);
                out.append(e);
                r.i += 3;
                continue;
            }
            case '3':
                if (!r.has(3))
                    break;
                r.i += 3;
                continue;
            case '2':
                r.i += 2;
                continue;
            case 'p': {
                if (!r.has(5))
                    break;
                PrintedElement e;
                e.kind = PrintedElement::Pulse;
                e.data = bytes.mid(r.i, 5);
                out.append(e);
                r.i += 5;
                continue;
            }
            case '*': {
                // A column image is a run of ESC * 33 bands, each followed by its line feed.
                PrintedElement e;
                e.kind = PrintedElement::ColumnImage;
                while (r.has(5) && r.at(0) == 0x1B && r.at(1) == '*') {
                    const int w = r.at(3) | (r.at(4) << 8);
                    const int perColumn = r.at(2) >= 32 ? 3 : 1;
                    e.width = w;
                    e.height += perColumn * 8;
                    r.i += 5 + qsizetype(w) * perColumn;
                    if (r.i < bytes.size() && r.at(0) == 0x0A)
                        ++r.i;
                }
                out.append(e);
                continue;
            }
            default:
                break;
            }
            unknown(2);
            continue;
        }
        if (c == 0x1C && r.has(2) && r.at(1) == '.') {
            r.i += 2;
            continue;
        }
        if (c == 0x10 && r.has(5) && r.at(1) == 0x14) {
            PrintedElement e;
            e.kind = PrintedElement::Pulse;
            e.data = bytes.mid(r.i, 5);
            out.append(e);
            r.i += 5;
            continue;
        }
        if (c == 0x1D && r.has(3)) {
            const int cmd = r.at(1);
            if (cmd == 'V') {
                out.append(element(PrintedElement::Cut));
                r.i += (r.at(2) == 65 || r.at(2) == 66) ? 4 : 3;
                continue;
            }
            if (cmd == 'v' && r.has(8) && r.at(2) == '0') {
                PrintedElement e;
                e.kind = PrintedElement::RasterImage;
                const int xBytes = r.at(4) | (r.at(5) << 8);
                e.height = r.at(6) | (r.at(7) << 8);
                e.width = xBytes * 8;
                out.append(e);
                r.i += 8 + qsizetype(xBytes) * e.height;
                continue;
            }
            if (cmd == '(' && r.has(5) && r.at(2) == 'k') {
                const int len = r.at(3) | (r.at(4) << 8);
                if (!r.has(5 + len) || len < 2) {
                    unknown(bytes.size() - r.i);
                    continue;
                }
                const int fn = r.at(6);
                const QByteArray params = bytes.mid(r.i + 7, len - 2);
                if (fn == 0x43 && !params.isEmpty())
                    qrModule = quint8(params[0]);
                else if (fn == 0x45 && !params.isEmpty())
                    qrLevel = quint8(params[0]);
                else if (fn == 0x50)
                    qrData = params.mid(1);
                else if (fn == 0x51) {
                    PrintedElement e;
                    e.kind = PrintedElement::Qr;
                    e.data = qrData;
                    e.moduleSize = qrModule;
                    e.errorCorrection = qrLevel;
                    e.align = align;
                    out.append(e);
                }
                r.i += 5 + len;
                continue;
            }
            unknown(2);
            continue;
        }
        if (c < 0x20) {
            unknown(1);
            continue;
        }
        pending.append(char(c));
        lineOpen = true;
        ++r.i;
    }
    if (lineOpen) {
        PrintedElement e;
        e.kind = PrintedElement::Text;
        e.text = decodeText(pending, codePage);
        e.bold = bold;
        e.align = align;
        e.font = font;
        out.append(e);
    }
    return out;
}

QList<PrintedElement> EscPosDecoder::textLines(const QByteArray& bytes)
{
    QList<PrintedElement> out;
    for (const PrintedElement& e : decode(bytes))
        if (e.kind == PrintedElement::Text)
            out.append(e);
    return out;
}

QStringList EscPosDecoder::lines(const QByteArray& bytes)
{
    QStringList out;
    for (const PrintedElement& e : textLines(bytes))
        out.append(e.text);
    return out;
}

QStringList EscPosDecoder::readable(const QByteArray& bytes)
{
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    QStringList out;
    for (const QString& l : lines(bytes)) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            out.append(QString(t).replace(gap, QStringLiteral(" | ")));
    }
    return out;
}

} // namespace testsupport

#include "tests/support/fake_printer/escpos_decoder.h"

#include <QRegularExpression>

namespace testsupport {

namespace {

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
            e.text = QString::fromLatin1(pending);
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
                out.append(element(PrintedElement::Init));
                r.i += 2;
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
        e.text = QString::fromLatin1(pending);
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

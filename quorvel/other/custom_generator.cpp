#include "quorvel/other/custom_generator.h"

#include "platform/escpos/paper.h"
#include "platform/escpos/qr_command.h"

#include <QStringView>

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

// FS . — cancels Kanji character mode; sent after every style change so that Latin-1 bytes
// above 0x7F are never taken as the first half of a double-byte character.
const QByteArray kCancelKanji("\x1C\x2E", 2);

QByteArray bytesOf(std::initializer_list<char> values)
{
    return QByteArray(values.begin(), qsizetype(values.size()));
}

escpos::Paper toPaper(PrinterPaperSize paper)
{
    return static_cast<escpos::Paper>(static_cast<int>(paper));
}

escpos::Font toFont(std::optional<FontType> font)
{
    return font == FontType::FONT_B ? escpos::Font::B : escpos::Font::A;
}

QByteArray fontCommand(FontType font)
{
    return bytesOf({ESC, 'M', font == FontType::FONT_B ? char(1) : char(0)});
}

// Whether a pixel prints: opaque enough and darker than mid-grey. Transparent areas stay
// white on paper whatever colour they carry.
inline bool isDot(QRgb pixel)
{
    return qAlpha(pixel) >= 128 && 255 - qGray(pixel) > 127;
}

// Code page 850 (multilingual Latin), bytes 0x80 to 0xFF: the code page for letters beyond ASCII
// (é, ü, ñ, ß, å, ø ...) that ESC/POS printers carry, under table number 2.
const char16_t kPc850High[]
    = u"\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5"
      u"\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00F8\u00A3\u00D8\u00D7\u0192"
      u"\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u00AE\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB"
      u"\u2591\u2592\u2593\u2502\u2524\u00C1\u00C2\u00C0\u00A9\u2563\u2551\u2557\u255D\u00A2\u00A5\u2510"
      u"\u2514\u2534\u252C\u251C\u2500\u253C\u00E3\u00C3\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u00A4"
      u"\u00F0\u00D0\u00CA\u00CB\u00C8\u0131\u00CD\u00CE\u00CF\u2518\u250C\u2588\u2584\u00A6\u00CC\u2580"
      u"\u00D3\u00DF\u00D4\u00D2\u00F5\u00D5\u00B5\u00FE\u00DE\u00DA\u00DB\u00D9\u00FD\u00DD\u00AF\u00B4"
      u"\u00AD\u00B1\u2017\u00BE\u00B6\u00A7\u00F7\u00B8\u00B0\u00A8\u00B7\u00B9\u00B3\u00B2\u25A0\u00A0";
constexpr char kPc850Table = 2;

// Appends one character of Latin-1, or "?" when it has none: QR content is read by the
// scanning phone, not printed through a code page.
inline void appendLatin1(QByteArray& out, char32_t cp)
{
    out.append(cp <= 0xFF && !(cp >= 0x80 && cp <= 0x9F) ? char(cp) : '?');
}

// Appends one character in code page 850, or "?" when the code page has none for it.
inline void appendPc850(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
        return;
    }
    for (int i = 0; i < 128; ++i) {
        if (kPc850High[i] == cp) {
            out.append(char(0x80 + i));
            return;
        }
    }
    out.append('?');
}

template <typename Fn> void forEachCodePoint(const QString& text, Fn&& fn)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            fn(QChar::surrogateToUcs4(u, p[i + 1].unicode()));
            ++i;
        } else {
            fn(char32_t(u));
        }
    }
}

} // namespace

QString fontTypeName(FontType font)
{
    return font == FontType::FONT_B ? QStringLiteral("FONT_B") : QStringLiteral("FONT_A");
}

FontType fontTypeFromName(const QString& name)
{
    return name == QLatin1String("FONT_B") ? FontType::FONT_B : FontType::FONT_A;
}

CustomGenerator::CustomGenerator(PrinterPaperSize paper) : m_paper(paper) {}

PrinterPaperSize CustomGenerator::paperSizeFor(int paperWidth, PrinterPaperSize wideClass)
{
    return paperWidth == 58 ? PrinterPaperSize::MM58 : wideClass;
}

QByteArray CustomGenerator::open(const QString& fontType, int maxCharactersInOneLine, int lineFeedHeader)
{
    QByteArray out = reset();
    out += setGlobalFont(fontTypeFromName(fontType), maxCharactersInOneLine);
    out += feed(lineFeedHeader);
    return out;
}

QByteArray CustomGenerator::reset()
{
    m_style = PrintStyle{};
    setGlobalCodeTable();
    QByteArray out = bytesOf({ESC, '@'});
    out += setGlobalFont(m_globalFont);
    return out;
}

QByteArray CustomGenerator::setGlobalFont(std::optional<FontType> font, std::optional<int> maxCharsPerLine)
{
    m_globalFont = font;
    if (!font || !maxCharsPerLine || *maxCharsPerLine <= 0)
        return {};
    m_lineWidth = *maxCharsPerLine;
    m_style.font = font;
    return fontCommand(*font);
}

QByteArray CustomGenerator::setGlobalCodeTable()
{
    // Nothing is sent here: the code page is chosen by the first text that needs it, so a
    // document in plain ASCII goes out as before.
    m_codePageSelected = false;
    return {};
}

QByteArray CustomGenerator::styleChanges(const PrintStyle& style)
{
    QByteArray out;
    if (style.align != m_style.align) {
        out.append(ESC).append('a').append(char('0' + static_cast<int>(style.align)));
        m_style.align = style.align;
    }
    if (style.bold != m_style.bold) {
        out.append(ESC).append('E').append(style.bold ? char(1) : char(0));
        m_style.bold = style.bold;
    }
    if (style.font && style.font != m_style.font) {
        out += fontCommand(*style.font);
        m_style.font = style.font;
    } else if (m_globalFont && m_globalFont != m_style.font) {
        out += fontCommand(*m_globalFont);
        m_style.font = m_globalFont;
    }
    out += kCancelKanji;
    return out;
}

QByteArray CustomGenerator::setStyles(const PrintStyle& style)
{
    return styleChanges(style);
}

QByteArray CustomGenerator::encodeText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    forEachCodePoint(text, [&out](char32_t cp) {
        switch (cp) {
        case U'\u2019':
        case U'\u00B4':
            out.append('\'');
            return;
        case U'\u00BB':
            out.append('"');
            return;
        case U'\u2022':
            out.append('.');
            return;
        case U'\n':
            out.append(LF);
            return;
        case U'\t':
            out.append(' ');
            return;
        default:
            break;
        }
        // A note or a name must not be able to drive the printer (open the drawer, cut,
        // reset): every other control character is left out.
        if (cp < 0x20 || cp == 0x7F)
            return;
        appendPc850(out, cp);
    });
    return out;
}

QByteArray CustomGenerator::text(const QString& text, const PrintStyle& styles)
{
    QByteArray out = bytesOf({ESC, '$', 0, 0});
    out += styleChanges(styles);
    const QByteArray body = encodeText(text);
    if (!m_codePageSelected && std::any_of(body.begin(), body.end(), [](char c) { return quint8(c) >= 0x80; })) {
        // The printer's own code page is unknown (often 437, without most accented capitals):
        // select the one the bytes are in.
        out += bytesOf({ESC, 't', kPc850Table});
        m_codePageSelected = true;
    }
    out += body;
    out.append(LF);
    return out;
}

QByteArray CustomGenerator::emptyLines(int n)
{
    return n < 1 ? QByteArray() : QByteArray(n, LF);
}

QByteArray CustomGenerator::feed(int n)
{
    if (n < 1 || n > 255)
        return {};
    return bytesOf({ESC, 'd', char(n)});
}

QByteArray CustomGenerator::hr()
{
    const int width = m_lineWidth ? *m_lineWidth : escpos::charsPerLine(toPaper(m_paper), toFont(m_style.font));
    return text(QString(width, QLatin1Char('-')));
}

QByteArray CustomGenerator::cut()
{
    return bytesOf({GS, 'V', '0'});
}

QByteArray CustomGenerator::rawBytes(const QList<int>& values)
{
    QByteArray out = kCancelKanji;
    out.reserve(out.size() + values.size());
    for (int v : values)
        out.append(char(v & 0xFF));
    return out;
}

QByteArray CustomGenerator::centredPictureStart()
{
    PrintStyle centred;
    centred.align = ReceiptTextAlign::CENTER;
    return styleChanges(centred);
}

QByteArray CustomGenerator::qrcode(const QString& content, int moduleSize)
{
    QByteArray data;
    data.reserve(content.size());
    forEachCodePoint(content, [&data](char32_t cp) { appendLatin1(data, cp); });
    QByteArray out = centredPictureStart();
    out += escpos::qrCode(data, moduleSize, escpos::QrErrorCorrection::L);
    return out;
}

QByteArray CustomGenerator::image(const QImage& picture)
{
    QByteArray out = centredPictureStart();
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // The height is always rounded up to the next band, so an exact multiple of 24 gains a
    // blank band, as the printers expect.
    const int bands = (h + 24 - (h % 24)) / 24;

    out.append(ESC).append('3').append(char(0));
    out.reserve(out.size() + bands * (6 + 3 * w) + 2);
    for (int band = 0; band < bands; ++band) {
        out.append(ESC).append('*').append(char(33)).append(char(w & 0xFF)).append(char((w >> 8) & 0xFF));
        const int top = band * 24;
        const qsizetype start = out.size();
        out.append(QByteArray(3 * w, '\0'));
        char* cols = out.data() + start;
        for (int dy = 0; dy < 24; ++dy) {
            const int y = top + dy;
            if (y >= h)
                break;
            const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            const int byteInCol = dy / 8;
            const char bit = char(0x80 >> (dy % 8));
            for (int x = 0; x < w; ++x) {
                if (isDot(row[x]))
                    cols[3 * x + byteInCol] |= bit;
            }
        }
        out.append(LF);
    }
    out.append(ESC).append('2');
    return out;
}

QByteArray CustomGenerator::imageRaster(const QImage& picture)
{
    QByteArray out = centredPictureStart();
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    const int bytesPerRow = (w + 7) / 8;
    // Rows are padded on the left so that the picture's right edge ends on a byte boundary.
    const int lead = w % 8 == 0 ? 0 : 8 - w % 8;

    out.append(GS).append('v').append('0').append(char(0));
    out.append(char(bytesPerRow & 0xFF)).append(char((bytesPerRow >> 8) & 0xFF));
    out.append(char(h & 0xFF)).append(char((h >> 8) & 0xFF));
    const qsizetype start = out.size();
    out.append(QByteArray(qsizetype(bytesPerRow) * h, '\0'));
    char* data = out.data() + start;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        char* dst = data + qsizetype(y) * bytesPerRow;
        for (int x = 0; x < w; ++x) {
            if (isDot(row[x])) {
                const int p = x + lead;
                dst[p / 8] |= char(0x80 >> (p % 8));
            }
        }
    }
    return out;
}

int CustomGenerator::getCharsPerLine(const std::optional<PrintStyle>& style) const
{
    if (style && style->font)
        return escpos::charsPerLine(toPaper(m_paper), toFont(style->font));
    if (m_lineWidth)
        return *m_lineWidth;
    return escpos::charsPerLine(toPaper(m_paper), toFont(m_style.font));
}

int CustomGenerator::getMaxCharsPerLine(std::optional<FontType> font) const
{
    return escpos::charsPerLine(toPaper(m_paper), toFont(font));
}

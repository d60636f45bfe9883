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

// Appends one character of Latin-1, or "?" when the code page has none for it.
inline void appendLatin1(QByteArray& out, char32_t cp)
{
    out.append(cp <= 0xFF && !(cp >= 0x80 && cp <= 0x9F) ? char(cp) : '?');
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
    // The printer keeps the code page it is set to; no ESC t is ever sent.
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
        appendLatin1(out, cp);
    });
    return out;
}

QByteArray CustomGenerator::text(const QString& text, const PrintStyle& styles)
{
    QByteArray out = bytesOf({ESC, '$', 0, 0});
    out += styleChanges(styles);
    out += encodeText(text);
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

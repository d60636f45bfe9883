#pragma once
// The ESC/POS byte builder of every document that goes to a receipt printer.
//
// A generator is made for one document and one printer. Each operation returns the bytes it
// contributes and keeps a record of what the printer is set to, so that style commands are
// only sent when something changes. The generator never sends anything itself.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

enum class FontType { FONT_A, FONT_B };

// Constant name as stored in a printer's settings, and back ("FONT_B" is font B, anything
// else font A).
QString fontTypeName(FontType font);
FontType fontTypeFromName(const QString& name);

enum class ReceiptTextAlign { LEFT, CENTER, RIGHT };

// Paper class, numbered as the printers' own classes: 1 = 58 mm, 2 = 72 mm, 3 = 80 mm.
enum class PrinterPaperSize { MM58 = 1, MM72 = 2, MM80 = 3 };

struct PrintStyle {
    bool bold = false;
    ReceiptTextAlign align = ReceiptTextAlign::LEFT;
    std::optional<FontType> font{};
    bool operator==(const PrintStyle&) const = default;
};

class CustomGenerator {
public:
    explicit CustomGenerator(PrinterPaperSize paper);

    // Paper class of a printer: class 1 for exactly 58 mm, else `wideClass` (class 3 for most
    // documents, class 2 for receipt style 2).
    static PrinterPaperSize paperSizeFor(int paperWidth, PrinterPaperSize wideClass = PrinterPaperSize::MM80);

    // The opening of a document for a printer: reset, the printer's font with its line width,
    // and `lineFeedHeader` blank lines of feed.
    QByteArray open(const QString& fontType, int maxCharactersInOneLine, int lineFeedHeader);

    QByteArray reset();
    QByteArray setGlobalFont(std::optional<FontType> font, std::optional<int> maxCharsPerLine = std::nullopt);
    QByteArray setGlobalCodeTable();
    QByteArray setStyles(const PrintStyle& style);
    QByteArray text(const QString& text, const PrintStyle& styles = {});
    QByteArray emptyLines(int n);
    QByteArray feed(int n);
    QByteArray hr();
    QByteArray cut();
    QByteArray rawBytes(const QList<int>& values);
    QByteArray qrcode(const QString& content, int moduleSize);
    QByteArray image(const QImage& picture);
    QByteArray imageRaster(const QImage& picture);

    int getCharsPerLine(const std::optional<PrintStyle>& style = std::nullopt) const;
    int getMaxCharsPerLine(std::optional<FontType> font) const;

    PrinterPaperSize paperSize() const { return m_paper; }
    const PrintStyle& styleInForce() const { return m_style; }

    // The bytes a printer receives for a text: typographic marks folded to their plain
    // forms, code page 850 (selected with ESC t by the first text that has a byte beyond
    // ASCII), control characters other than line feeds removed (tabs become spaces), and "?"
    // for every character the code page has no byte for.
    static QByteArray encodeText(const QString& text);

private:
    QByteArray styleChanges(const PrintStyle& style);
    QByteArray centredPictureStart();

    PrinterPaperSize m_paper;
    std::optional<int> m_lineWidth;
    std::optional<FontType> m_globalFont;
    PrintStyle m_style;
    bool m_codePageSelected = false;
};

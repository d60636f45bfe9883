// Byte-exact output of the ESC/POS generator.
#include "quorvel/other/custom_generator.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Turns a hex string into the expected bytes, so each expectation can be split into one group per
// command. The spaces are removed before QByteArray::fromHex reads the digit pairs, so they only
// serve as visual separators.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

CustomGenerator opened(PrinterPaperSize paper, const QString& font, int maxChars, int header = 0)
{
    CustomGenerator g(paper);
    g.open(font, maxChars, header);
    return g;
}

TEST(CustomGeneratorTest, OpeningForAPrinterResetsSetsTheFontAndFeedsTheHeader)
{
    CustomGenerator g(CustomGenerator::paperSizeFor(58));
    EXPECT_EQ(g.paperSize(), PrinterPaperSize::MM58);
    EXPECT_EQ(g.open(QStringLiteral("FONT_B"), 42, 3), hex("1B40 1B4D01 1B6403"));
    EXPECT_EQ(g.getCharsPerLine(), 42);

    CustomGenerator wide(CustomGenerator::paperSizeFor(80));
    EXPECT_EQ(wide.paperSize(), PrinterPaperSize::MM80);
    EXPECT_EQ(wide.open(QStringLiteral("anything"), 48, 0), hex("1B40 1B4D00"));
    EXPECT_EQ(CustomGenerator::paperSizeFor(76, PrinterPaperSize::MM72), PrinterPaperSize::MM72);
}

TEST(CustomGeneratorTest, TextSendsOnlyTheStyleChanges)
{
    CustomGenerator g = opened(PrinterPaperSize::MM80, QStringLiteral("FONT_A"), 48);
    // Every text call starts with 1B240000 1C2E and ends with 0A. The second identical call yields
    // the same bytes, so it shows that nothing else is sent while the style in force is unchanged.
    EXPECT_EQ(g.text(QStringLiteral("Hi")), hex("1B240000 1C2E 4869 0A"));
    EXPECT_EQ(g.text(QStringLiteral("Hi")), hex("1B240000 1C2E 4869 0A"));

    PrintStyle boldCentre{.bold = true, .align = ReceiptTextAlign::CENTER};
    EXPECT_EQ(g.text(QStringLiteral("A"), boldCentre), hex("1B240000 1B6131 1B4501 1C2E 41 0A"));
    EXPECT_EQ(g.text(QStringLiteral("A")), hex("1B240000 1B6130 1B4500 1C2E 41 0A"));
    PrintStyle right{.align = ReceiptTextAlign::RIGHT};
    // setStyles on its own emits just the changed alignment and the trailing 1C2E. It does not
    // emit the 1B240000 prefix that text adds.
    EXPECT_EQ(g.setStyles(right), hex("1B6132 1C2E"));
}

TEST(CustomGeneratorTest, FontWithoutWidthIsSentWithTheFirstText)
{
    CustomGenerator g(PrinterPaperSize::MM58);
    EXPECT_EQ(g.reset(), hex("1B40"));
    // With a width of 0, setGlobalFont emits nothing and leaves the line width at the MM58 default
    // of 32. The font bytes 1B4D01 go out with the next text instead, and at that point the width
    // becomes 42.
    EXPECT_EQ(g.setGlobalFont(FontType::FONT_B, 0), QByteArray());
    EXPECT_EQ(g.getCharsPerLine(), 32);
    EXPECT_EQ(g.text(QStringLiteral("x")), hex("1B240000 1B4D01 1C2E 78 0A"));
    EXPECT_EQ(g.getCharsPerLine(), 42);
    // hr writes exactly getCharsPerLine() dashes, so after the deferred font it writes 42 of them
    // rather than 32.
    EXPECT_EQ(g.hr(), hex("1B240000 1C2E") + QByteArray(42, '-') + hex("0A"));
}

TEST(CustomGeneratorTest, RuleUsesTheConfiguredLineWidth)
{
    CustomGenerator g(PrinterPaperSize::MM58);
    g.reset();
    EXPECT_EQ(g.setGlobalFont(FontType::FONT_B, 42), hex("1B4D01"));
    EXPECT_EQ(g.getCharsPerLine(), 42);
    EXPECT_EQ(g.hr(), hex("1B240000 1C2E") + QByteArray(42, '-') + hex("0A"));
    PrintStyle fontA{.font = FontType::FONT_A};
    EXPECT_EQ(g.getCharsPerLine(fontA), 32);
    EXPECT_EQ(g.getMaxCharsPerLine(FontType::FONT_B), 42);
    EXPECT_EQ(g.getMaxCharsPerLine(std::nullopt), 32);
}

TEST(CustomGeneratorTest, LineWidthTableOfEveryPaperAndFont)
{
    // Each row gives the FONT_A and FONT_B line widths for one paper size, checked on a fresh
    // generator.
    const struct {
        PrinterPaperSize paper;
        int a;
        int b;
    } rows[] = {{PrinterPaperSize::MM58, 32, 42}, {PrinterPaperSize::MM72, 42, 56}, {PrinterPaperSize::MM80, 48, 64}};
    for (const auto& r : rows) {
        CustomGenerator g(r.paper);
        EXPECT_EQ(g.getMaxCharsPerLine(FontType::FONT_A), r.a);
        EXPECT_EQ(g.getMaxCharsPerLine(FontType::FONT_B), r.b);
    }
}

TEST(CustomGeneratorTest, FeedCutLinesAndRawBytes)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    EXPECT_EQ(g.feed(0), QByteArray());
    EXPECT_EQ(g.feed(-1), QByteArray());
    EXPECT_EQ(g.feed(256), QByteArray());
    EXPECT_EQ(g.feed(255), hex("1B64FF"));
    EXPECT_EQ(g.emptyLines(0), QByteArray());
    EXPECT_EQ(g.emptyLines(3), hex("0A0A0A"));
    EXPECT_EQ(g.cut(), hex("1D5630"));
    EXPECT_EQ(g.rawBytes({27, 112, 0, 60, 255}), hex("1C2E 1B70003CFF"));
    EXPECT_EQ(g.rawBytes({16 + 256, -1}), hex("1C2E 10FF"));
}

TEST(CustomGeneratorTest, TypographicMarksAreFoldedAndLettersBeyondAsciiGoInCodePage850)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    // The typographic right quote, the bullet, the right guillemet and the acute accent are folded
    // to ASCII (', ., " and '), while é is written as code page 850 byte 82.
    const QByteArray out = g.text(QString::fromUtf8("\u2019Nasi\u2019 \u2022 caf\u00e9 \u00bbx\u00b4"));
    // The code page is selected once, by the first text that needs it.
    EXPECT_EQ(out, hex("1B240000 1C2E 1B7402") + QByteArray("'Nasi' . caf\x82 \"x'") + hex("0A"));
    EXPECT_EQ(g.text(QString::fromUtf8("M\u00fcller Pi\u00f1a \u00c9")),
              hex("1B240000 1C2E")
                  + QByteArray("M\x81ller Pi\xa4"
                               "a \x90")
                  + hex("0A"));
    EXPECT_EQ(g.text(QStringLiteral("plain")), hex("1B240000 1C2E") + QByteArray("plain") + hex("0A"));
    // After a reset the printer is back on its own code page: selected again when needed.
    g.reset();
    // reset makes the generator forget the chosen code page, so the next accented text sends the
    // select bytes 1B7402 again.
    EXPECT_EQ(g.text(QString::fromUtf8("\u00e9")), hex("1B240000 1C2E 1B7402") + QByteArray("\x82") + hex("0A"));
}

// A note or a customer name goes onto the paper as text: it must not carry printer commands.
TEST(CustomGeneratorTest, TextCannotCarryControlBytes)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    // The note mixes ESC, NUL, GS, CR, tab and DEL in with printable text and a newline.
    const QString note = QStringLiteral("open") + QChar(0x1B) + QStringLiteral("p") + QChar(0) + QChar(0x3C)
        + QChar(0x1D) + QStringLiteral("V0\r\nnext\tcol") + QChar(0x7F);
    const QByteArray out = g.text(note);
    // Offset 6 skips the 1B240000 1C2E prefix, and size - 7 also drops the trailing 0A. What
    // remains is only the bytes produced from the note.
    const QByteArray body = out.mid(6, out.size() - 7); // after ESC $ 0 0 FS ., before the final LF
    // The expected body shows what happens to each control character. ESC, NUL, GS, CR and DEL are
    // dropped, tab becomes a space, and LF is kept.
    EXPECT_EQ(body, QByteArray("openp<V0\nnext col"));
    for (char c : body)
        EXPECT_TRUE(quint8(c) >= 0x20 || c == '\n') << int(c);
}

TEST(CustomGeneratorTest, CharactersOutsideTheCodePagePrintAsQuestionMarks)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    // An emoji is one character (two UTF-16 units) and prints as one "?".
    const QByteArray out = g.text(QString::fromUtf8("\u201cTeh\u201d \U0001F375 \u0080"));
    EXPECT_EQ(out, hex("1B240000 1C2E") + QByteArray("?Teh? ? ?") + hex("0A"));
}

TEST(CustomGeneratorTest, QrCodeIsCentredAndFramedWithBothLengthBytes)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    const QString content(40, QLatin1Char('a'));
    // The QR output starts by centring, then sends four framed commands, each with a two-byte
    // length written low byte first. In the store command, 0x2B = 43 is the 40 content bytes plus
    // 3.
    EXPECT_EQ(g.qrcode(content, 5),
              hex("1B6131 1C2E"
                  "1D286B0300 3143 05"
                  "1D286B0300 3145 30"
                  "1D286B2B00 3150 30")
                  + content.toLatin1() + hex("1D286B0300 3151 30"));
    // The QR code leaves centre alignment in force afterwards.
    EXPECT_EQ(g.styleInForce().align, ReceiptTextAlign::CENTER);

    // 300 bytes: the length 303 needs its high byte.
    const QString longContent(300, QLatin1Char('b'));
    // Because centre is already in force from the first call, this output starts with 1C2E and no
    // alignment command. The length 303 is 0x012F, which is written as 2F 01.
    const QByteArray out = g.qrcode(longContent, 8);
    const QByteArray store = hex("1D286B 2F01 3150 30") + longContent.toLatin1();
    EXPECT_TRUE(out.contains(store));
    EXPECT_TRUE(out.startsWith(hex("1C2E 1D286B0300314308")));
    EXPECT_TRUE(out.endsWith(hex("1D286B0300315130")));
}

TEST(CustomGeneratorTest, QrContentKeepsControlCharactersButNotCharactersBeyondLatin1)
{
    CustomGenerator g(PrinterPaperSize::MM58);
    const QByteArray out = g.qrcode(QString::fromUtf8("a\u2019\tb"), 5);
    // QR content is not folded like text. The tab byte 09 passes through unchanged, while the
    // right quote, which is beyond Latin-1, becomes 3F. The length 7 is the 4 content bytes plus
    // 3.
    EXPECT_TRUE(out.contains(hex("1D286B0700 3150 30 61 3F 09 62")));
}

// Makes a white, opaque canvas, so only the pixels a test sets can produce dots.
QImage picture(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

TEST(CustomGeneratorTest, ColumnImageOf300DotsIn24DotBands)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    QImage img = picture(300, 48);
    img.setPixel(0, 0, qRgb(0, 0, 0));        // top-left dot: bit 7 of the first byte
    img.setPixel(1, 23, qRgb(0, 0, 0));       // bottom dot of column 1: bit 0 of its third byte
    img.setPixel(2, 30, qRgb(100, 100, 100)); // second band, row 6: bit 1 of the first byte
    img.setPixel(3, 0, qRgb(200, 200, 200));  // light: no dot
    const QByteArray out = g.image(img);

    const QByteArray start = hex("1B6131 1C2E 1B3300");
    ASSERT_TRUE(out.startsWith(start));
    // Each band is a 5-byte header, then 300 columns of 3 bytes each (24 dots), then a newline: 5
    // + 900 + 1 = 906 bytes.
    const qsizetype band = 5 + 900 + 1;
    ASSERT_EQ(out.size(), start.size() + 3 * band + 2); // 48 rows make three bands, the last blank
    const QByteArray b0 = out.mid(start.size(), band);
    // The header ends with 2C01, which is 300 written low byte first: the number of columns in the
    // band.
    EXPECT_EQ(b0.left(5), hex("1B2A212C01"));
    EXPECT_EQ(quint8(b0[5]), 0x80);
    // Offset 5 + 3 + 2 is the third byte of column 1, the byte that holds that column's bottom
    // dot.
    EXPECT_EQ(quint8(b0[5 + 3 + 2]), 0x01);
    EXPECT_EQ(quint8(b0[5 + 9]), 0x00);
    EXPECT_EQ(b0.back(), '\n');
    const QByteArray b1 = out.mid(start.size() + band, band);
    EXPECT_EQ(quint8(b1[5 + 6]), 0x02);
    const QByteArray b2 = out.mid(start.size() + 2 * band, band);
    EXPECT_EQ(b2.mid(5, 900), QByteArray(900, '\0'));
    EXPECT_TRUE(out.endsWith(hex("1B32")));
}

TEST(CustomGeneratorTest, ColumnImageRoundsAnyHeightUpToTheNextBand)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    // A height of 25 is one row more than a 24-dot band, so two band headers appear.
    const QByteArray out = g.image(picture(10, 25));
    EXPECT_EQ(out.count(hex("1B2A21")), 2);
}

TEST(CustomGeneratorTest, RasterImagePadsRowsToWholeBytesOnTheLeft)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    QImage img = picture(300, 2);
    img.setPixel(0, 0, qRgb(0, 0, 0));   // after 4 blank dots: bit 3 of the row's first byte
    img.setPixel(299, 1, qRgb(0, 0, 0)); // last dot of the second row: bit 0 of its last byte
    const QByteArray out = g.imageRaster(img);
    // The raster header carries 38 bytes per row (2600) and 2 rows (0200). The 300 dots are padded
    // up to 304 = 38 × 8, and the 4 spare bits go on the left of each row.
    const QByteArray head = hex("1B6131 1C2E 1D763000 2600 0200");
    ASSERT_TRUE(out.startsWith(head));
    ASSERT_EQ(out.size(), head.size() + 38 * 2);
    // Pixel 0 comes after the 4 padding bits, so it lands on bit 3 of the first byte, giving 0x08.
    EXPECT_EQ(quint8(out[head.size()]), 0x08);
    EXPECT_EQ(quint8(out[head.size() + 38 + 37]), 0x01);
}

// A logo with a transparent background prints its drawing only, whichever colour the
// transparent pixels happen to hold.
TEST(CustomGeneratorTest, TransparentPixelsPrintNoDotsInEitherMode)
{
    QImage img(8, 1, QImage::Format_ARGB32);
    // Every pixel is black but fully transparent, except the opaque pixel 7.
    img.fill(qRgba(0, 0, 0, 0));
    img.setPixel(7, 0, qRgba(0, 0, 0, 255));
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    const QByteArray raster = g.imageRaster(img);
    // In raster mode the one row fits in one byte, and only its last dot is set, giving 0x01.
    EXPECT_EQ(quint8(raster.back()), 0x01);
    const QByteArray column = g.image(img);
    const QByteArray data = column.mid(column.indexOf(hex("1B2A21")) + 5, 24);
    // In column mode, 8 columns of 3 bytes make 24 data bytes. Only column 7 has a dot, and it is
    // the top one, so its first byte is 0x80.
    EXPECT_EQ(data, QByteArray(21, '\0') + hex("800000"));
}

TEST(CustomGeneratorTest, PicturesLeaveTheStyleCentredAndNotBold)
{
    CustomGenerator g(PrinterPaperSize::MM80);
    g.reset();
    g.text(QStringLiteral("x"), PrintStyle{.bold = true});
    const QByteArray out = g.image(picture(8, 8));
    // The image turns bold off and centres the alignment before any data is sent.
    EXPECT_TRUE(out.startsWith(hex("1B6131 1B4500 1C2E")));
    // The next text only has to restore left alignment, because bold is already off.
    EXPECT_EQ(g.text(QStringLiteral("y")), hex("1B240000 1B6130 1C2E 79 0A"));
}

} // namespace

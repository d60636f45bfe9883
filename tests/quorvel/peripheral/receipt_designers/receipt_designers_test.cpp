// Line layout, read back from the printed bytes as the paper would show it.
#include "quorvel/holder/receipt_designers.h"

#include "tests/support/fake_printer/escpos_decoder.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::EscPosDecoder;
using testsupport::PrintedElement;

namespace {

// One paper set-up and the line width in characters expected from it.
struct Paper {
    const char* name;
    int paperWidth;
    const char* font;
    int maxChars; // as set on the printer; 0 = the table's width
    int expectedWidth;
};

// Widths are 32 and 42 on 58 mm and 48 and 64 on 80 mm. The last entry leaves maxChars at 0 and
// expects the 58 mm font A width of 32.
const Paper kPapers[] = {
    {"58mm font A", 58, "FONT_A", 32, 32},     {"58mm font B", 58, "FONT_B", 42, 42},
    {"80mm font A", 80, "FONT_A", 48, 48},     {"80mm font B", 80, "FONT_B", 64, 64},
    {"58mm unset width", 58, "FONT_A", 0, 32},
};

// A generator opened for the paper; `opening` receives the bytes that set the printer up.
CustomGenerator generatorFor(const Paper& p, QByteArray* opening = nullptr)
{
    // The paper size comes from the width in millimetres, and open() yields the setup bytes for
    // font and width.
    CustomGenerator g(CustomGenerator::paperSizeFor(p.paperWidth));
    const QByteArray bytes = g.open(QString::fromLatin1(p.font), p.maxChars, 0);
    // Tests that check the font prepend these bytes, because the decoder learns the font from
    // them.
    if (opening)
        *opening = bytes;
    return g;
}

QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

TEST(ReceiptDesignersTest, OneColumnFillsEveryLineToTheWidthOfEachPaper)
{
    for (const Paper& p : kPapers) {
        SCOPED_TRACE(p.name);
        QByteArray bytes;
        CustomGenerator g = generatorFor(p, &bytes);
        const int w = p.expectedWidth;
        bytes += ReceiptDesigners::oneColumn(QStringLiteral("abc"), {.customGenerator = &g}).bytes;
        bytes += ReceiptDesigners::oneColumn(QStringLiteral("abc"),
                                             {.customGenerator = &g, .textAlign = ReceiptTextAlign::RIGHT})
                     .bytes;
        bytes += ReceiptDesigners::oneColumn(QStringLiteral("Total"),
                                             {.bold = true, .customGenerator = &g, .textAlign = ReceiptTextAlign::LEFT})
                     .bytes;
        const QList<PrintedElement> lines = EscPosDecoder::textLines(bytes);
        ASSERT_EQ(lines.size(), 3);
        // Centring puts (w-3)/2 spaces, rounded down, before the text and the rest after. For w =
        // 42 that is 19 before and 20 after.
        EXPECT_EQ(lines[0].text, spaces((w - 3) / 2) + "abc" + spaces(w - 3 - (w - 3) / 2));
        EXPECT_EQ(lines[1].text, spaces(w - 3) + "abc");
        EXPECT_EQ(lines[2].text, "Total" + spaces(w - 5));
        EXPECT_TRUE(lines[2].bold);
        EXPECT_FALSE(lines[0].bold);
        for (const PrintedElement& l : lines) {
            EXPECT_EQ(l.align, 0); // laid out with spaces, never with an alignment command
            // The decoder reports FONT_B as 1 and FONT_A as 0, as set by the opening bytes.
            EXPECT_EQ(l.font, QByteArray(p.font) == "FONT_B" ? 1 : 0);
        }
    }
}

TEST(ReceiptDesignersTest, OneColumnKnownCentring)
{
    CustomGenerator g = generatorFor(kPapers[0]);
    const QStringList lines
        = EscPosDecoder::lines(ReceiptDesigners::oneColumn(QStringLiteral("abc"), {.customGenerator = &g}).bytes);
    ASSERT_EQ(lines.size(), 1);
    // 32 - 3 = 29 spare: 14 before the text, 15 after.
    EXPECT_EQ(lines[0], spaces(14) + "abc" + spaces(15));
}

TEST(ReceiptDesignersTest, OneColumnOfSeveralLinesIsOneTextCommand)
{
    CustomGenerator g = generatorFor(kPapers[0]);
    // The bullet is printed as "-", as the second expected line shows.
    const QByteArray bytes = ReceiptDesigners::oneColumn(QString::fromUtf8("Jl. Mawar 1\n\u2022 Depok"),
                                                         {.customGenerator = &g, .textAlign = ReceiptTextAlign::LEFT})
                                 .bytes;
    // The four-byte sequence occurs once, so both lines come from one text command rather than one
    // command per line.
    EXPECT_EQ(bytes.count(QByteArray("\x1B\x24\x00\x00", 4)), 1);
    const QStringList lines = EscPosDecoder::lines(bytes);
    ASSERT_EQ(lines.size(), 2);
    // Each line is padded to 32 on its own: 11 + 21 and 7 + 25.
    EXPECT_EQ(lines[0], "Jl. Mawar 1" + spaces(21));
    EXPECT_EQ(lines[1], "- Depok" + spaces(25));
}

TEST(ReceiptDesignersTest, OneColumnLongerThanTheLineIsLeftToThePrinterToWrap)
{
    CustomGenerator g = generatorFor(kPapers[0]);
    const QString longText(40, QLatin1Char('x'));
    // A 40-character text on a 32-character line is sent unpadded and unbroken, and the decoder
    // reads it as one line.
    EXPECT_EQ(EscPosDecoder::lines(ReceiptDesigners::oneColumn(longText, {.customGenerator = &g}).bytes),
              QStringList{longText});
}

TEST(ReceiptDesignersTest, TwoColumnsSpreadOrCutTheLongerText)
{
    const struct {
        QString left;
        QString right;
        QString line;
    } cases[] = {
        {"Nasi", "15.000", "Nasi" + spaces(22) + "15.000"},
        {"abcde", "123456", "abcde" + spaces(21) + "123456"},
        // 20 + 1 + 20 > 32: equal lengths cut the left text.
        {QString(20, 'L'), QString(20, 'R'), QString(8, 'L') + "... " + QString(20, 'R')},
        // The right text is cut when it is the longer one.
        {"Qty", QString(40, 'R'), "Qty " + QString(25, 'R') + "..."},
        {QString(31, 'L'), "1", QString(27, 'L') + "... 1"},
    };
    // When left + 1 + right exceeds 32, the longer text is cut, the left one on a tie, and ends in
    // "...". For 20 and 20: 8 + "..." + " " + 20 = 32. For "Qty" and 40: "Qty " + 25 + "..." = 32.
    // For 31 and 1: 27 + "..." + " 1" = 32.
    for (const auto& c : cases) {
        CustomGenerator g = generatorFor(kPapers[0]);
        const QStringList lines
            = EscPosDecoder::lines(ReceiptDesigners::twoColumn(c.left, c.right, {.customGenerator = &g}).bytes);
        ASSERT_EQ(lines.size(), 1) << c.left.toStdString();
        EXPECT_EQ(lines[0], c.line);
    }
}

TEST(ReceiptDesignersTest, TwoColumnsWithoutAValuePrintNothing)
{
    CustomGenerator g = generatorFor(kPapers[0]);
    // An empty or missing right value yields no bytes; a missing left text throws
    // ReceiptLayoutError instead.
    EXPECT_TRUE(
        ReceiptDesigners::twoColumn(QStringLiteral("Diskon"), QString(), {.customGenerator = &g}).bytes.isEmpty());
    EXPECT_TRUE(
        ReceiptDesigners::twoColumn(QStringLiteral("Diskon"), std::nullopt, {.customGenerator = &g}).bytes.isEmpty());
    EXPECT_THROW(ReceiptDesigners::twoColumn(std::nullopt, QStringLiteral("5"), {.customGenerator = &g}),
                 ReceiptLayoutError);
}

TEST(ReceiptDesignersTest, RowColumnWidthsShareTheRemainderFromTheFirstColumn)
{
    // Widths round down and the spare goes one each from the first column. Thirds of 32 are 10.656
    // each: 10, 10, 10, spare 2, giving 11, 11, 10. 70/30 of 42 gives 29 and 12, spare 1, giving
    // 30, 12. Shares over 100 are not scaled down: 60% twice of 10 gives 6 and 6.
    EXPECT_EQ(ReceiptDesigners::columnWidths({{"", 75}, {"", 25}}, 32), (QList<int>{24, 8}));
    EXPECT_EQ(ReceiptDesigners::columnWidths({{"", 33.3}, {"", 33.3}, {"", 33.3}}, 32), (QList<int>{11, 11, 10}));
    EXPECT_EQ(ReceiptDesigners::columnWidths({{"", 70}, {"", 30}}, 42), (QList<int>{30, 12}));
    EXPECT_EQ(ReceiptDesigners::columnWidths({{"", 60}, {"", 60}}, 10), (QList<int>{6, 6}));
}

TEST(ReceiptDesignersTest, RowCutsAndAlignsEachColumn)
{
    QByteArray bytes;
    CustomGenerator g = generatorFor(kPapers[1], &bytes); // 42 characters
    // Widths come out as 22, 8 and 12. The first text is cut to 22 characters with no "...". "2"
    // is centred in 8 with 3 spaces before and 4 after, and "10.000" is right-aligned in 12.
    bytes += ReceiptDesigners::row({{QStringLiteral("Es teh manis jumbo sekali"), 50, ReceiptTextAlign::LEFT},
                                    {QStringLiteral("2"), 20, ReceiptTextAlign::CENTER},
                                    {QStringLiteral("10.000"), 30, ReceiptTextAlign::RIGHT}},
                                   g, {.bold = true});
    const QList<PrintedElement> lines = EscPosDecoder::textLines(bytes);
    ASSERT_EQ(lines.size(), 1);
    // 21 + 8 + 12 = 41: the one spare character goes to the first column.
    EXPECT_EQ(lines[0].text, QStringLiteral("Es teh manis jumbo sek") + "   2    " + "      10.000");
    EXPECT_EQ(lines[0].text.size(), 42);
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[0].font, 1);
}

TEST(ReceiptDesignersTest, DividerSpaceAndTheirConditions)
{
    for (const Paper& p : kPapers) {
        SCOPED_TRACE(p.name);
        CustomGenerator g = generatorFor(p);
        QByteArray bytes = ReceiptDesigners::divider({.customGenerator = &g}).bytes;
        bytes += ReceiptDesigners::space({.customGenerator = &g}).bytes;
        // A divider is a full line of dashes at the paper width, and space is one blank line.
        EXPECT_EQ(EscPosDecoder::lines(bytes), (QStringList{QString(p.expectedWidth, '-'), QString()}));
        // A false condition yields no bytes at all.
        EXPECT_TRUE(ReceiptDesigners::divider({.condition = false, .customGenerator = &g}).bytes.isEmpty());
        EXPECT_TRUE(ReceiptDesigners::space({.condition = false, .customGenerator = &g}).bytes.isEmpty());
    }
}

TEST(ReceiptDesignersTest, QrCodeUsesModuleSizeFive)
{
    CustomGenerator g = generatorFor(kPapers[2]);
    const QList<PrintedElement> out = EscPosDecoder::decode(
        ReceiptDesigners::qrCode(QStringLiteral("https://example.test/share/AB12"), {.customGenerator = &g}).bytes);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].kind, PrintedElement::Qr);
    EXPECT_EQ(out[0].data, QByteArray("https://example.test/share/AB12"));
    // Module size 5, against 8 on the self-service sheet.
    EXPECT_EQ(out[0].moduleSize, 5);
    EXPECT_EQ(out[0].errorCorrection, 0x30);
    EXPECT_EQ(out[0].align, 1);
    // An empty text yields no QR code.
    EXPECT_TRUE(ReceiptDesigners::qrCode(QString(), {.customGenerator = &g}).bytes.isEmpty());
}

QByteArray png(int w, int h)
{
    // A solid black picture of the given size, encoded as PNG in memory.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return data;
}

TEST(ReceiptDesignersTest, PicturesAreScaledTo300DotsInTheChosenMode)
{
    CustomGenerator g = generatorFor(kPapers[2]);
    // Scaling 600 × 100 to 300 dots wide keeps the aspect ratio, giving 50 rows.
    const QByteArray logo = png(600, 100);

    const QList<PrintedElement> raster = EscPosDecoder::decode(
        ReceiptDesigners::image(logo, {.customGenerator = &g, .imageMode = QStringLiteral("RASTER")}).bytes);
    ASSERT_EQ(raster.size(), 1);
    EXPECT_EQ(raster[0].kind, PrintedElement::RasterImage);
    EXPECT_EQ(raster[0].width, 304); // 300 dots, padded to whole bytes
    EXPECT_EQ(raster[0].height, 50);

    // No mode and "STANDARD" both choose column mode.
    for (const std::optional<QString>& mode : {std::optional<QString>(), std::optional<QString>("STANDARD")}) {
        const QList<PrintedElement> column
            = EscPosDecoder::decode(ReceiptDesigners::image(logo, {.customGenerator = &g, .imageMode = mode}).bytes);
        ASSERT_EQ(column.size(), 1);
        EXPECT_EQ(column[0].kind, PrintedElement::ColumnImage);
        // Column images keep 300 dots across. Rows go in bands of 24, so 50 rows need ceil(50/24)
        // = 3 bands = 72.
        EXPECT_EQ(column[0].width, 300);
        EXPECT_EQ(column[0].height, 72); // 50 rows round up to three bands
    }

    // "NONE" prints no picture, and bytes that do not decode as an image also yield nothing rather
    // than an error.
    EXPECT_TRUE(
        ReceiptDesigners::image(logo, {.customGenerator = &g, .imageMode = QStringLiteral("NONE")}).bytes.isEmpty());
    EXPECT_TRUE(ReceiptDesigners::image(QByteArray("not a picture"), {.customGenerator = &g}).bytes.isEmpty());
}

TEST(ReceiptDesignersTest, ScreenComponentsShowTheSameContent)
{
    // Without a customGenerator a piece carries a widget and no bytes.
    auto one = ReceiptDesigners::oneColumn(QStringLiteral("Toko Maju"),
                                           {.bold = true, .textAlign = ReceiptTextAlign::RIGHT});
    auto* label = qobject_cast<QLabel*>(one.widget.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Toko Maju"));
    EXPECT_EQ(label->font().weight(), QFont::Bold);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    EXPECT_TRUE(one.bytes.isEmpty());

    auto two = ReceiptDesigners::twoColumn(QStringLiteral("Total"), QStringLiteral("25.000"));
    ASSERT_NE(two.widget, nullptr);
    // The two-column widget holds labels named "left" and "right".
    EXPECT_EQ(two.widget->findChild<QLabel*>("left")->text(), QStringLiteral("Total"));
    EXPECT_EQ(two.widget->findChild<QLabel*>("right")->text(), QStringLiteral("25.000"));

    // Dividers and spaces are 10 high on screen, and a QR code is a 90 × 90 box.
    EXPECT_EQ(ReceiptDesigners::divider().widget->height(), 10);
    EXPECT_EQ(ReceiptDesigners::space().widget->height(), 10);
    EXPECT_EQ(ReceiptDesigners::qrCode(QStringLiteral("x")).widget->size(), QSize(90, 90));
    ASSERT_NE(ReceiptDesigners::image(png(160, 40)).widget, nullptr);
    EXPECT_EQ(ReceiptDesigners::image(png(160, 40)).widget->objectName(), QStringLiteral("receiptImage"));

    // Nothing to show is an empty box of no size.
    std::vector<ReceiptPiece> nothings;
    // Every empty piece still returns a widget, never null, with its maximum size capped at 0 × 0.
    nothings.push_back(ReceiptDesigners::oneColumn(QString()));
    nothings.push_back(ReceiptDesigners::twoColumn(QStringLiteral("a"), QString()));
    nothings.push_back(ReceiptDesigners::divider({.condition = false}));
    nothings.push_back(ReceiptDesigners::space({.condition = false}));
    nothings.push_back(ReceiptDesigners::qrCode(std::nullopt));
    nothings.push_back(ReceiptDesigners::image(QByteArray("junk")));
    for (const ReceiptPiece& nothing : nothings) {
        ASSERT_NE(nothing.widget, nullptr);
        EXPECT_EQ(nothing.widget->maximumSize(), QSize(0, 0));
    }
}

} // namespace

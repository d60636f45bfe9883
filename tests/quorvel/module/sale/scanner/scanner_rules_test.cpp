// The scanner's parts without a screen: telling a reader's burst from typing, what a code may
// hold, and reading barcodes and QR codes out of image files.

#include "quorvel/module/sale/scanner/barcode_decoder.h"
#include "quorvel/module/sale/scanner/scanned_code.h"
#include "quorvel/module/sale/scanner/wedge_detector.h"

#include "tests/support/temp_dirs.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Kind = WedgeDetector::Outcome::Kind;

// One key of a sequence: its text, or Enter, and the pause before it.
struct Key {
    QString text;
    bool enter = false;
    qint64 pauseMs = 0;
};

QList<Key> burst(const QString& code, qint64 gapMs, bool withEnter = true)
{
    QList<Key> keys;
    for (QChar c : code)
        keys.append({QString(c), false, gapMs});
    if (withEnter)
        keys.append({QString(), true, gapMs});
    return keys;
}

// Feeds the keys and answers the outcome of every Enter.
QList<WedgeDetector::Outcome> feed(WedgeDetector& wedge, const QList<Key>& keys)
{
    QList<WedgeDetector::Outcome> outcomes;
    qint64 at = 1000;
    for (const Key& key : keys) {
        at += key.pauseMs;
        const auto outcome = wedge.key(key.text, key.enter, at);
        if (key.enter)
            outcomes.append(outcome);
    }
    return outcomes;
}

// The code drawn on a white page with a quiet zone, saved as a PNG.
QString codeImage(ZXing::BarcodeFormat format, const std::string& text, int width, int height, const QString& name)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
    QImage image(matrix.width() + 40, matrix.height() + 40, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                image.setPixel(x + 20, y + 20, qRgb(0, 0, 0));
    const QString path = testsupport::freshDir(QStringLiteral("codes")) + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

TEST(WedgeDetector, AReaderBurstEndedByEnterIsACodeAndTypingIsNot)
{
    struct Case {
        const char* name;
        QList<Key> keys;
        QList<Kind> kinds;
        QStringList codes;
    };
    QList<Key> slowThenFast = burst(QStringLiteral("ab"), 300, false);
    QList<Key> scan = burst(QStringLiteral("8991234"), 5);
    scan.first().pauseMs = 300; // the reader starts a while after the last key typed by hand
    slowThenFast += scan;
    QList<Key> pauseInside = burst(QStringLiteral("899"), 5, false);
    pauseInside += burst(QStringLiteral("12"), 400);
    QList<Key> withShift = {{QStringLiteral("A"), false, 4},
                            {QString(), false, 3},
                            {QStringLiteral("B"), false, 4},
                            {QStringLiteral("C"), false, 4},
                            {QString(), true, 4}};
    QList<Key> twoScans = burst(QStringLiteral("111"), 5);
    twoScans += burst(QStringLiteral("222"), 5);
    twoScans.first().pauseMs = 2000;
    twoScans[4].pauseMs = 2000; // a pause between the two scans
    const QList<Case> cases{
        {"fast burst", burst(QStringLiteral("8991234567"), 8), {Kind::code}, {QStringLiteral("8991234567")}},
        {"at the longest gap", burst(QStringLiteral("SN-1"), 50), {Kind::code}, {QStringLiteral("SN-1")}},
        {"human typing", burst(QStringLiteral("8991234567"), 180), {Kind::none}, {QString()}},
        {"just over the gap", burst(QStringLiteral("SN-1"), 51), {Kind::none}, {QString()}},
        {"too short to be a code", burst(QStringLiteral("12"), 5), {Kind::none}, {QString()}},
        {"Enter alone", {{QString(), true, 5}}, {Kind::none}, {QString()}},
        {"slow Enter after a burst",
         burst(QStringLiteral("12345"), 5, false) + QList<Key>{{QString(), true, 500}},
         {Kind::none},
         {QString()}},
        {"typed prefix, then a scan", slowThenFast, {Kind::code}, {QStringLiteral("8991234")}},
        {"a pause breaks the burst", pauseInside, {Kind::none}, {QString()}},
        {"Shift types nothing", withShift, {Kind::code}, {QStringLiteral("ABC")}},
        {"control character refuses the code",
         burst(QStringLiteral("01") + QChar(0x1D) + QStringLiteral("8991"), 5),
         {Kind::refused},
         {QString()}},
        {"escape refuses the code",
         burst(QStringLiteral("AB") + QChar(0x1B) + QStringLiteral("C"), 5),
         {Kind::refused},
         {QString()}},
        {"two scans", twoScans, {Kind::code, Kind::code}, {QStringLiteral("111"), QStringLiteral("222")}},
    };
    for (const Case& c : cases) {
        WedgeDetector wedge;
        const auto outcomes = feed(wedge, c.keys);
        ASSERT_EQ(outcomes.size(), c.kinds.size()) << c.name;
        for (int i = 0; i < outcomes.size(); ++i) {
            EXPECT_EQ(outcomes[i].kind, c.kinds[i]) << c.name;
            EXPECT_EQ(outcomes[i].code, c.codes[i]) << c.name;
        }
        EXPECT_TRUE(wedge.pending().isEmpty()) << c.name;
    }
}

TEST(ScannedCode, LineEndsAreCutAndControlCharactersInsideRefuse)
{
    struct Case {
        QString raw;
        std::optional<QString> clean;
    };
    const QList<Case> cases{
        {QStringLiteral("8991234567"), QStringLiteral("8991234567")},
        {QStringLiteral("SN-001\r\n"), QStringLiteral("SN-001")},
        {QStringLiteral("\tSN 001\n"), QStringLiteral("SN 001")},
        {QString(), QString()},
        {QStringLiteral("\r\n"), QString()},
        {QStringLiteral("SN\n001"), std::nullopt},
        {QStringLiteral("A") + QChar(0x1B) + QStringLiteral("@B"), std::nullopt},
        {QStringLiteral("01") + QChar(0x1D) + QStringLiteral("21"), std::nullopt},
        {QStringLiteral("X") + QChar(0x7F), std::nullopt},
        {QStringLiteral("X") + QChar(0x85) + QStringLiteral("Y"), std::nullopt},
        {QStringLiteral("A") + QChar(0x202E) + QStringLiteral("B"), std::nullopt}, // writing-direction override
        {QStringLiteral("Kopi Susu – 1"), QStringLiteral("Kopi Susu – 1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScannedCode::clean(c.raw), c.clean) << c.raw.toStdString();
}

TEST(BarcodeDecoder, ReadsGeneratedCodesFromImageFiles)
{
    struct Case {
        ZXing::BarcodeFormat format;
        std::string text;
        int width;
        int height;
        const char* file;
    };
    const QList<Case> cases{
        {ZXing::BarcodeFormat::QRCode, "TRX-1A2B3C4D", 240, 240, "order.png"},
        {ZXing::BarcodeFormat::QRCode, "SN-100-001", 200, 200, "serial.png"},
        {ZXing::BarcodeFormat::Code128, "8990000100", 400, 120, "item.png"},
        {ZXing::BarcodeFormat::EAN13, "8991234567891", 400, 150, "ean.png"},
    };
    for (const Case& c : cases) {
        const QString path = codeImage(c.format, c.text, c.width, c.height, QString::fromLatin1(c.file));
        EXPECT_EQ(BarcodeDecoder::decodeFile(path), QStringList{QString::fromStdString(c.text)}) << c.file;
    }
}

TEST(BarcodeDecoder, AnImageWithoutACodeOrNoImageAtAllYieldsNothing)
{
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QPainter(&blank).drawText(20, 100, QStringLiteral("no code here"));
    const QString dir = testsupport::freshDir(QStringLiteral("blank"));
    ASSERT_TRUE(blank.save(dir + QStringLiteral("/blank.png")));
    EXPECT_TRUE(BarcodeDecoder::decodeFile(dir + QStringLiteral("/blank.png")).isEmpty());
    EXPECT_TRUE(BarcodeDecoder::decodeFile(dir + QStringLiteral("/missing.png")).isEmpty());
    QFile text(dir + QStringLiteral("/not-an-image.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, not a picture");
    text.close();
    EXPECT_TRUE(BarcodeDecoder::decodeFile(text.fileName()).isEmpty());
    EXPECT_TRUE(BarcodeDecoder::decode(QImage()).isEmpty());
}

// Barcode reading is a module of its own, opened when the first picture is read (the test programs
// open the modules from the build's data folder). This program does not link the barcode library,
// so it is in it only once the module has brought it.
#include "platform/barcode/barcode_reader.h"
#include "platform/escpos/qr_matrix.h"
#include "platform/module/module_library.h"
#include "tests/support/fresh_process.h"
#include "tests/support/loaded_library.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

bool readerLoaded()
{
    return testsupport::libraryLoaded("libZXing.so.2");
}

// A QR code of text, four pixels a module, with a quiet zone around it.
QImage qrPicture(const QByteArray& text)
{
    const escpos::QrMatrix matrix = escpos::qrMatrix(text);
    const int scale = 4;
    const int quiet = 4 * scale;
    QImage image(matrix.size * scale + 2 * quiet, matrix.size * scale + 2 * quiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            if (matrix.dark(x, y))
                painter.fillRect(quiet + x * scale, quiet + y * scale, scale, scale, Qt::black);
    return image;
}

TEST(BarcodeModule, IsOpenedWithTheFirstPictureReadAndReadsItsCode)
{
    if (!testsupport::inFreshProcess())
        return;
    const QImage picture = qrPicture("TRX-1A2B3C4D");
    EXPECT_FALSE(readerLoaded()) << "loaded before a picture was read";
    EXPECT_EQ(barcode::read(QImage()), QStringList()) << "nothing to read needs no module";
    EXPECT_FALSE(readerLoaded());
    EXPECT_EQ(barcode::read(picture), QStringList{QStringLiteral("TRX-1A2B3C4D")});
    EXPECT_TRUE(readerLoaded());
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(barcode::read(blank), QStringList());
}

TEST(BarcodeModule, WithoutTheModuleNothingIsRead)
{
    if (!testsupport::inFreshProcess())
        return;
    modules::setFolder(QStringLiteral("/nonexistent-quorvel-folder"));
    EXPECT_EQ(barcode::read(qrPicture("TRX-1")), QStringList());
    EXPECT_FALSE(readerLoaded());
}

} // namespace

#include "platform/escpos/paper.h"
#include "platform/escpos/qr_command.h"
#include "platform/escpos/qr_matrix.h"

#include <gtest/gtest.h>

namespace {

// pL pH of the store function count the data and the three bytes cn fn m before it.
TEST(EscPosQrTest, StoreFunctionCarriesBothLengthBytes)
{
    for (int k : {0, 1, 40, 252, 253, 300, 2953}) {
        const QByteArray data(k, 'x');
        const QByteArray store = escpos::qrStore(data);
        ASSERT_EQ(store.size(), 8 + k) << k;
        EXPECT_EQ(quint8(store[3]) | (quint8(store[4]) << 8), k + 3) << k;
        EXPECT_EQ(store.left(3), QByteArray("\x1D(k"));
        EXPECT_EQ(store.mid(5, 3), QByteArray("\x31\x50\x30"));
        EXPECT_EQ(store.mid(8), data);
    }
}

TEST(EscPosQrTest, OverlongDataIsCutSoTheFrameStaysWellFormed)
{
    const QByteArray store = escpos::qrStore(QByteArray(70000, 'y'));
    EXPECT_EQ(store.size(), 8 + escpos::kQrMaxStoredBytes);
    EXPECT_EQ(quint8(store[3]) | (quint8(store[4]) << 8), 0xFFFF);
}

TEST(EscPosQrTest, FullCommandInPrinterOrder)
{
    EXPECT_EQ(escpos::qrCode("ab", 8),
              QByteArray::fromHex("1D286B030031430 8"
                                  "1D286B0300314530"
                                  "1D286B050031503061 62"
                                  "1D286B0300315130"));
}

TEST(EscPosPaperTest, WidthsOfEachPaperClass)
{
    EXPECT_EQ(escpos::printableDots(escpos::Paper::MM58), 384);
    EXPECT_EQ(escpos::printableDots(escpos::Paper::MM72), 512);
    EXPECT_EQ(escpos::printableDots(escpos::Paper::MM80), 576);
    EXPECT_EQ(escpos::charsPerLine(escpos::Paper::MM72, escpos::Font::B), 56);
}

TEST(EscPosQrTest, MatrixForScreenDrawing)
{
    const escpos::QrMatrix m = escpos::qrMatrix("https://example.test/?code=ABC&table=7");
    ASSERT_GE(m.size, 21);
    EXPECT_EQ(m.modules.size(), m.size * m.size);
    // Finder pattern corners are dark.
    EXPECT_TRUE(m.dark(0, 0));
    EXPECT_TRUE(m.dark(m.size - 1, 0));
    EXPECT_TRUE(m.dark(0, m.size - 1));
    EXPECT_EQ(escpos::qrMatrix(QByteArray()).size, 0);
}

} // namespace

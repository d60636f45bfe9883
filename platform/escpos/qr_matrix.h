#pragma once
// The module matrix of a QR symbol, for drawing on screen the code a printer would print.

#include <QByteArray>
#include <QList>

namespace escpos {

struct QrMatrix {
    int size = 0;        // modules per side; 0 when the data does not fit a symbol
    QList<bool> modules; // row by row, true = dark
    bool dark(int x, int y) const { return modules[y * size + x]; }
};

// Byte-mode symbol at error correction level L, the smallest version that holds the data.
QrMatrix qrMatrix(const QByteArray& data);

} // namespace escpos

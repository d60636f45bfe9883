#pragma once
// The QR-code functions of GS ( k (function 165..169 of the 2-D symbol commands, model 2).

#include <QByteArray>

namespace escpos {

enum class QrErrorCorrection { L = 0x30, M = 0x31, Q = 0x32, H = 0x33 };

// The most data one store command can carry: its length field is two bytes and includes the
// three function bytes that precede the data.
inline constexpr int kQrMaxStoredBytes = 0xFFFF - 3;

// GS ( k 03 00 31 43 n: module size in dots (1..16; the value is sent as given, clamped).
QByteArray qrModuleSize(int dots);
// GS ( k 03 00 31 45 n.
QByteArray qrErrorCorrection(QrErrorCorrection level);
// GS ( k pL pH 31 50 30 d1..dk with pL pH = k + 3, low byte first. Data beyond
// kQrMaxStoredBytes is dropped so that the frame stays well formed.
QByteArray qrStore(const QByteArray& data);
// GS ( k 03 00 31 51 30.
QByteArray qrPrint();

// The four functions in the order a printer needs them.
QByteArray qrCode(const QByteArray& data, int moduleSize, QrErrorCorrection level = QrErrorCorrection::L);

} // namespace escpos

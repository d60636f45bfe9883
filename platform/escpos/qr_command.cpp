/*
 * Builds the GS ( k byte frames for a printer's QR code. Every function goes through one framer
 * that writes the two-byte length, low byte first, then the cn byte and the function number before
 * the parameters.
 */
#include "platform/escpos/qr_command.h"

#include <algorithm>

namespace escpos {

namespace {

QByteArray function(char fn, const QByteArray& params)
{
    const int length = int(params.size()) + 2; // cn (0x31) and fn count as part of the length
    QByteArray out;
    out.reserve(length + 5);
    out.append('\x1D').append('(').append('k');
    // For example, qrStore of 10 bytes has 11 parameter bytes, so the length is 13 and is sent as
    // 0x0D 0x00.
    out.append(char(length & 0xFF)).append(char((length >> 8) & 0xFF));
    out.append('\x31').append(fn);
    out.append(params);
    return out;
}

} // namespace

QByteArray qrModuleSize(int dots)
{
    return function('\x43', QByteArray(1, char(std::clamp(dots, 1, 16))));
}

QByteArray qrErrorCorrection(QrErrorCorrection level)
{
    return function('\x45', QByteArray(1, char(level)));
}

QByteArray qrStore(const QByteArray& data)
{
    QByteArray params;
    params.reserve(std::min<qsizetype>(data.size(), kQrMaxStoredBytes) + 1);
    params.append('\x30');
    // left() cuts the data so the length field still fits in two bytes.
    params.append(data.left(kQrMaxStoredBytes));
    return function('\x50', params);
}

QByteArray qrPrint()
{
    return function('\x51', QByteArray(1, '\x30'));
}

QByteArray qrCode(const QByteArray& data, int moduleSize, QrErrorCorrection level)
{
    return qrModuleSize(moduleSize) + qrErrorCorrection(level) + qrStore(data) + qrPrint();
}

} // namespace escpos

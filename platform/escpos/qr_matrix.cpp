/*
 * Encodes the data with libqrencode at level L and copies each module's low bit, which marks a
 * dark module, into a row-major list. Empty or unencodable data gives an empty matrix of size 0.
 */
#include "platform/escpos/qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace escpos {

QrMatrix qrMatrix(const QByteArray& data)
{
    QrMatrix matrix;
    if (data.isEmpty())
        return matrix;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return matrix;
    matrix.size = code->width;
    matrix.modules.resize(qsizetype(code->width) * code->width);
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}

} // namespace escpos

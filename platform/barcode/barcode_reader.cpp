#include "platform/barcode/barcode_reader.h"

#include "platform/module/module_library.h"

namespace barcode {

QStringList read(const QImage& image)
{
    QStringList codes;
    if (image.isNull())
        return codes;
    static const auto readCodes
        = modules::entryPoint<QuorvelBarcodeReadFn>(QStringLiteral("barcode.so"), QUORVEL_BARCODE_SYMBOL_READ);
    if (readCodes)
        readCodes(&image, &codes);
    return codes;
}

} // namespace barcode

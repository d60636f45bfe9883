/*
 * Thin wrappers that hand a picture, or an image file loaded into a QImage, to the platform
 * barcode reader.
 */
#include "quorvel/module/sale/scanner/barcode_decoder.h"

#include "platform/barcode/barcode_reader.h"

QStringList BarcodeDecoder::decode(const QImage& image)
{
    return barcode::read(image);
}

QStringList BarcodeDecoder::decodeFile(const QString& path)
{
    return decode(QImage(path));
}

#include "quorvel/module/sale/scanner/barcode_decoder.h"

#include <ZXing/ReadBarcode.h>

QStringList BarcodeDecoder::decode(const QImage& image)
{
    QStringList codes;
    if (image.isNull())
        return codes;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            codes.append(QString::fromStdString(result.text()));
    return codes;
}

QStringList BarcodeDecoder::decodeFile(const QString& path)
{
    return decode(QImage(path));
}

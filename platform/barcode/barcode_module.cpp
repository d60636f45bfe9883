// The barcode module (barcode.so): reading codes out of pictures through ZXing, behind the
// interface of barcode_reader.h. Only its entry point is seen from outside.

#include "platform/barcode/barcode_reader.h"

#include <ZXing/ReadBarcode.h>

extern "C" Q_DECL_EXPORT void quorvel_barcode_read(const QImage* image, QStringList* codes)
{
    const QImage grey = image->convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            codes->append(QString::fromStdString(result.text()));
}

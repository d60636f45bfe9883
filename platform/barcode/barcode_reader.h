#pragma once
// Reads barcodes and QR codes out of pictures. The reading is done by a module of its own
// (barcode.so, see platform/module), opened the first time a picture is read; where the module
// cannot be opened nothing is read.

#include <QImage>
#include <QStringList>

namespace barcode {

// The texts of every code found in image, in the order found; empty when none can be read.
QStringList read(const QImage& image);

} // namespace barcode

// The module's entry point: the codes of *image appended to *codes.
extern "C" {
using QuorvelBarcodeReadFn = void (*)(const QImage* image, QStringList* codes);
}
#define QUORVEL_BARCODE_SYMBOL_READ "quorvel_barcode_read"

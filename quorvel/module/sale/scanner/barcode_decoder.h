#pragma once
// Reads barcodes and QR codes out of pictures: camera frames and image files.

#include <QImage>
#include <QString>
#include <QStringList>

struct BarcodeDecoder {
    // The texts of every code found, in the order found; empty when none can be read.
    static QStringList decode(const QImage& image);
    // The same for an image file; empty when the file is no readable image.
    static QStringList decodeFile(const QString& path);
};

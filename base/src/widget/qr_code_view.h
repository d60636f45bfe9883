#pragma once
// A QR code for a customer to scan: dark modules on a light tile with a quiet zone of at least four
// modules, in both themes. Phone readers look for dark modules on a light ground and find the
// symbol by its margin, so neither follows the theme. Nothing is drawn when the data does not fit
// a symbol.

#include "platform/escpos/qr_matrix.h"

#include <QWidget>

class QrCodeView : public QWidget {
    Q_OBJECT
public:
    // The quiet zone around the symbol, in modules: the least a reader needs.
    static constexpr int kQuietModules = 4;

    // A square view of size × size logical pixels, its whole area the light tile.
    QrCodeView(const QString& data, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    escpos::QrMatrix m_matrix;
};

#pragma once
// A QR code drawn as square modules inside a quiet margin, in a colour read at every paint (so it
// follows the theme). Nothing is drawn when the data does not fit a symbol.

#include "platform/escpos/qr_matrix.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QrCodeView : public QWidget {
public:
    QrCodeView(const QString& data, int size, int margin, std::function<QColor(const QWidget&)> color,
               QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    escpos::QrMatrix m_matrix;
    int m_margin;
    std::function<QColor(const QWidget&)> m_color;
};

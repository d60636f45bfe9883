#include "base/src/widget/qr_code_view.h"

#include <QPainter>

QrCodeView::QrCodeView(const QString& data, int size, int margin, std::function<QColor(const QWidget&)> color,
                       QWidget* parent)
    : QWidget(parent), m_matrix(escpos::qrMatrix(data.toUtf8())), m_margin(margin), m_color(std::move(color))
{
    setFixedSize(size, size);
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    if (m_matrix.size == 0)
        return;
    QPainter p(this);
    const double module = double(std::min(width(), height()) - 2 * m_margin) / m_matrix.size;
    const QColor color = m_color(*this);
    // A hair of overlap, so no seam shows between modules at fractional sizes.
    for (int y = 0; y < m_matrix.size; ++y)
        for (int x = 0; x < m_matrix.size; ++x)
            if (m_matrix.dark(x, y))
                p.fillRect(QRectF(m_margin + x * module, m_margin + y * module, module + 0.02, module + 0.02), color);
}

#include "base/src/widget/qr_code_view.h"

#include <QPainter>

namespace {

const QColor kTile(0xFF, 0xFF, 0xFF);
const QColor kModule(0x00, 0x00, 0x00);

} // namespace

QrCodeView::QrCodeView(const QString& data, int size, QWidget* parent)
    : QWidget(parent), m_matrix(escpos::qrMatrix(data.toUtf8()))
{
    setFixedSize(size, size);
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    if (m_matrix.size == 0)
        return;
    QPainter p(this);
    const int side = std::min(width(), height());
    p.fillRect(QRect(0, 0, side, side), kTile);
    // Whole pixels a module where the view is large enough, so every module has the same size and
    // no seam shows; what is left over widens the quiet zone.
    const int span = m_matrix.size + 2 * kQuietModules;
    const double module = side >= span ? double(side / span) : double(side) / span;
    const double origin = (side - module * m_matrix.size) / 2;
    // At fractional sizes a hair of overlap keeps seams from showing between modules.
    const double overlap = side >= span ? 0.0 : 0.02;
    for (int y = 0; y < m_matrix.size; ++y)
        for (int x = 0; x < m_matrix.size; ++x)
            if (m_matrix.dark(x, y))
                p.fillRect(QRectF(origin + x * module, origin + y * module, module + overlap, module + overlap),
                           kModule);
}

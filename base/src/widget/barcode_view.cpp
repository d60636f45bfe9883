#include "base/src/widget/barcode_view.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace {
constexpr int kQuiet = 8; // the white margin around the bars
}

BarcodeView::BarcodeView(const QString& text, int height, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("barcode"));
    setFixedHeight(height);
    setAttribute(Qt::WA_TranslucentBackground);
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol || text.isEmpty())
        return;
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = text.toUtf8();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return;
    m_width = symbol->vector->width;
    // Bars only, across the symbol's width: the painter stretches them over the widget's height.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        m_bars << QRectF(r->x, 0, r->width, 1);
}

void BarcodeView::paintEvent(QPaintEvent*)
{
    if (m_bars.isEmpty() || m_width <= 0)
        return;
    QPainter p(this);
    // Black on white in either theme: scanners read dark bars on a light ground.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect(), 6, 6);
    const qreal scale = (width() - 2 * kQuiet) / m_width;
    const qreal unit = qMax<qreal>(1.0, qFloor(scale));
    // Whole pixels per module where the width allows, centred, so that bars stay crisp.
    const qreal drawn = unit * m_width <= width() - 2 * kQuiet ? unit : scale;
    const qreal left = (width() - drawn * m_width) / 2;
    for (const QRectF& bar : m_bars)
        p.fillRect(QRectF(left + bar.x() * drawn, kQuiet, bar.width() * drawn, height() - 2 * kQuiet), Qt::black);
}

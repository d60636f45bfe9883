#include "base/src/widget/barcode_view.h"

#include <QPainter>

#include <zint.h>

#include <cmath>
#include <memory>

namespace {

const QColor kTile(0xFF, 0xFF, 0xFF);
const QColor kBar(0x00, 0x00, 0x00);
constexpr int kVerticalMargin = 8; // white above and below the bars

} // namespace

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
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->width <= 0
        || symbol->vector->width <= 0)
        return;
    // The vector is drawn at the library's own scale; the symbol's width says how many modules
    // that is, so the bars are kept in whole modules.
    m_width = symbol->width;
    const qreal perModule = symbol->vector->width / m_width;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        m_bars << QRectF(std::round(r->x / perModule), 0, std::round(r->width / perModule), 1);
}

void BarcodeView::paintEvent(QPaintEvent*)
{
    if (m_bars.isEmpty() || m_width <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kTile);
    p.drawRoundedRect(rect(), 6, 6);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Whole pixels a module where the widget is wide enough, so every bar and space keeps its
    // width and edges stay sharp; what is left over widens the quiet zone.
    const qreal span = m_width + 2 * kQuietModules;
    const qreal module = width() >= span ? std::floor(width() / span) : width() / span;
    const qreal left = std::floor((width() - module * m_width) / 2);
    const int barHeight = height() - 2 * kVerticalMargin;
    for (const QRectF& bar : m_bars)
        p.fillRect(QRectF(left + bar.x() * module, kVerticalMargin, bar.width() * module, barHeight), kBar);
}

/*
 * Lays out the single-payment column by hand. setWidgets adds the three widgets as items and keeps
 * guarded pointers to them, and setGeometry places them top to bottom through those pointers, not
 * through the item list. minimumSize and sizeHint tell the parent how small the column can go, and
 * the keypad is always a square centred across the width.
 */
#include "quorvel/module/payment/payment/single_payment_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace {

// The height a widget asks for, within its own bounds (the chips' row has a fixed height).
int heightOf(const QWidget* w)
{
    return w ? std::clamp(w->sizeHint().height(), w->minimumHeight(), w->maximumHeight()) : 0;
}

} // namespace

SinglePaymentLayout::SinglePaymentLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(6);
}

SinglePaymentLayout::~SinglePaymentLayout()
{
    // Deletes only the layout items; the widgets belong to their parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void SinglePaymentLayout::setWidgets(QWidget* amountArea, QWidget* chips, QWidget* keypad)
{
    m_amountArea = amountArea;
    m_chips = chips;
    m_keypad = keypad;
    // Null widgets are skipped, so the chips may be absent.
    for (QWidget* w : {amountArea, chips, keypad})
        if (w)
            addWidget(w);
}

void SinglePaymentLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* SinglePaymentLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* SinglePaymentLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize SinglePaymentLayout::sizeHint() const
{
    return minimumSize().expandedTo(QSize(300, 400));
}

QSize SinglePaymentLayout::minimumSize() const
{
    // Starts from the short amount area height even when there is no amount area; the keypad needs
    // at least 4 × 40. With spacing 6 and chips 32 high: 100 + 6 + (6 + 32) + 6 + 160 = 310.
    int height = kShortAmountArea;
    int width = 0;
    for (QWidget* w : {m_amountArea.data(), m_chips.data()}) {
        if (!w)
            continue;
        height += spacing() + (w == m_chips ? heightOf(w) : 0);
        width = std::max(width, w->minimumSizeHint().width());
    }
    return QSize(width, height + spacing() + 4 * 40);
}

void SinglePaymentLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect r = contentsRect();
    const int chipsHeight = heightOf(m_chips);
    const int gaps = spacing() * (m_chips ? 2 : 1);
    int side = 0;
    int areaHeight = 0;
    // Tall case, 400 × 700 with chips 32, gaps 12 and an amount area of 80: side = min(400, 576) =
    // 400 and area = 700 − 44 − 400 = 256. Short case, 400 × 500: area = max(100, 80) = 100 and
    // side = min(400, 356) = 356.
    if (r.height() > kTallAbove) {
        // The keypad as wide as the section; the amount area keeps at least its own height.
        const int areaOwn = heightOf(m_amountArea);
        side = std::min(r.width(), r.height() - chipsHeight - gaps - areaOwn);
        areaHeight = r.height() - chipsHeight - gaps - side;
    } else {
        const int areaOwn = m_amountArea ? std::max(kShortAmountArea, heightOf(m_amountArea)) : 0;
        areaHeight = areaOwn;
        side = std::min(r.width(), r.height() - chipsHeight - gaps - areaOwn);
    }
    // A negative side, when the height is too small, becomes 0.
    side = std::max(0, side);
    int y = r.top();
    if (m_amountArea)
        m_amountArea->setGeometry(r.left(), y, r.width(), std::max(0, areaHeight));
    y += areaHeight + spacing();
    if (m_chips) {
        m_chips->setGeometry(r.left(), y, r.width(), chipsHeight);
        y += chipsHeight + spacing();
    }
    if (m_keypad)
        m_keypad->setGeometry(r.left() + (r.width() - side) / 2, y, side, side);
}

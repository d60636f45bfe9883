#pragma once
// The column of the single-payment entry: the amount area on top, the suggestion chips, and the
// keypad as a square. On a tall section (more than 560 logical pixels) the keypad is as wide as
// the section and the amount area takes the rest; on a short one the amount area keeps its own
// height (at least 100) and the keypad is the largest square the rest of the height and the width
// hold. The keypad is centred across the width.
//
//     auto* column = new SinglePaymentLayout(section);
//     column->setWidgets(amountArea, chips, keypad); // chips may be null

#include <QLayout>
#include <QList>
#include <QPointer>

class QWidget;

class SinglePaymentLayout : public QLayout {
public:
    static constexpr int kTallAbove = 560;
    static constexpr int kShortAmountArea = 100;

    explicit SinglePaymentLayout(QWidget* parent = nullptr);
    ~SinglePaymentLayout() override;

    void setWidgets(QWidget* amountArea, QWidget* chips, QWidget* keypad);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> m_items;
    QPointer<QWidget> m_amountArea;
    QPointer<QWidget> m_chips;
    QPointer<QWidget> m_keypad;
};

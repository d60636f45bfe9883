#pragma once
// A Code 128 barcode of a text: black bars on a white ground in both themes (scanners read dark
// on light), filling the widget's width with a quiet zone kept. A text that cannot be encoded
// draws nothing (isValid() false).

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class BarcodeView : public QWidget {
    Q_OBJECT

public:
    explicit BarcodeView(const QString& text, int height, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isValid() const { return !m_bars.isEmpty(); }
    // The bars in symbol units (modules), and the symbol's width in modules.
    const QList<QRectF>& bars() const { return m_bars; }
    qreal symbolWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QList<QRectF> m_bars;
    qreal m_width = 0;
};

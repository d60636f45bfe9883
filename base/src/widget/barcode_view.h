#pragma once
// A Code 128 barcode of a text: dark bars on a white tile in both themes (scanners read dark on
// light), each module a whole number of pixels, the largest that fits the widget's width with a
// quiet zone of at least ten modules on either side. A text that cannot be encoded draws nothing
// (isValid() false).

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class BarcodeView : public QWidget {
    Q_OBJECT

public:
    // The quiet zone on either side of the bars, in modules: the least a Code 128 reader needs.
    static constexpr int kQuietModules = 10;

    explicit BarcodeView(const QString& text, int height, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isValid() const { return !m_bars.isEmpty(); }
    // The bars in modules, and the symbol's width in modules.
    const QList<QRectF>& bars() const { return m_bars; }
    qreal symbolWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QList<QRectF> m_bars;
    qreal m_width = 0;
};

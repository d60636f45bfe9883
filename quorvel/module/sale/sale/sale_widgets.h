#pragma once
// The sale screen's small painted controls: the menu's view buttons, the category chips, the
// channel badge and the cart button. They read the theme's colours at every paint, so a switch
// between light and dark only repaints them.

#include <QAbstractButton>
#include <QString>

class QHBoxLayout;
class QScrollArea;

namespace sale {

class SaleChip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style {
        menu,  // a square icon button of the menu: filled when current
        chip,  // a category chip: icon or upper-case text, highlighted when current
        badge, // the channel badge: icon, name and a down arrow on an outlined box
        plain, // an icon button without box (scan, filter, order-scan)
    };
    SaleChip(Style style, const QString& icon, const QString& text = {}, QWidget* parent = nullptr);

    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    void setIconName(const QString& icon);
    // A picture shown in place of icon and text (a delivery platform's logo); none when null.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QString m_icon;
    QPixmap m_picture;
    bool m_current = false;
};

// The narrow layout's cart button: the number of lines, the total and a basket, with the
// discard button at its end.
class CartButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CartButton(QWidget* parent = nullptr);
    void setContent(const QString& lines, const QString& total);
    QAbstractButton* discardButton() const { return m_discard; }
    QString linesText() const { return m_lines; }
    QString totalText() const { return m_total; }
    QSize sizeHint() const override { return {320, 70}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_lines;
    QString m_total;
    QAbstractButton* m_discard;
};

// A row of widgets that scrolls sideways when it does not fit (the category strip, the narrow
// menu's view buttons).
QScrollArea* horizontalStrip(QHBoxLayout*& row, int height, int spacing, QWidget* parent);

} // namespace sale

#pragma once
// The sale screen's small painted controls: the menu's view buttons, the category chips, the
// channel badge and the cart button. They read the theme's colours at every paint, so a switch
// between light and dark only repaints them.

#include <QAbstractButton>
#include <QColor>
#include <QScrollArea>
#include <QString>

#include <functional>

class QHBoxLayout;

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
// menu's view buttons). It has no scroll bar: a mouse wheel, turned either way, moves it
// sideways, and an edge beyond which more entries wait fades into the colour behind the strip.
class HorizontalStrip : public QScrollArea {
    Q_OBJECT
public:
    HorizontalStrip(std::function<QColor()> behind, int height, QWidget* parent = nullptr);
    QHBoxLayout* row() const { return m_row; }
    // Whether the start or the end edge fades now, that is whether entries lie beyond it.
    bool fadesStart() const;
    bool fadesEnd() const;
    static constexpr int kFadeWidth = 24;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QHBoxLayout* m_row;
    QWidget* m_fade;
};

HorizontalStrip* horizontalStrip(QHBoxLayout*& row, int height, int spacing, std::function<QColor()> behind,
                                 QWidget* parent);

} // namespace sale

#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>

#include <functional>

using ColorRole = std::function<QColor()>;

// A frame that paints a rounded fill and border from colour roles, read on every paint so that
// theme changes show at once. Sides of the border can be limited (a line along one edge).
class RoundedBox : public QFrame {
    Q_OBJECT

public:
    enum Edge { all, top, bottom, none };

    RoundedBox(ColorRole fill, ColorRole border, int radius, Edge edge = all, QWidget* parent = nullptr);

    void setFill(ColorRole fill)
    {
        m_fill = std::move(fill);
        update();
    }
    void setBorder(ColorRole border)
    {
        m_border = std::move(border);
        update();
    }
    void setRadius(int radius)
    {
        m_radius = radius;
        update();
    }
    void setEdge(Edge edge)
    {
        m_edge = edge;
        update();
    }
    int radius() const { return m_radius; }

    // Keeps content, a child that reaches into the corners, inside the rounded outline: its
    // square corners would otherwise paint over the outline there. Follows the child's and the
    // box's resizes.
    void clipContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColorRole m_fill;
    ColorRole m_border;
    void updateClip();

    int m_radius;
    Edge m_edge;
    QPointer<QWidget> m_clipped;
};

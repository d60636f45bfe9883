#pragma once
// The dotted line that separates the lines of an order and leads a summary's label to its value:
// one pixel high, in the theme's quiet outline colour read at every paint, so it follows a theme
// change. Painted rows draw it with paint(); laid-out screens place a DottedLine.
//
//   row->addWidget(label);
//   row->addWidget(new DottedLine, 1, Qt::AlignBottom);
//   row->addWidget(value);

#include <QPoint>
#include <QWidget>

class QPainter;

class DottedLine : public QWidget {
    Q_OBJECT

public:
    explicit DottedLine(QWidget* parent = nullptr);

    // The colour of every dotted line.
    static QColor color();
    // Draws a dotted line from `from` to `to`, both included.
    static void paint(QPainter& painter, const QPoint& from, const QPoint& to);

protected:
    void paintEvent(QPaintEvent* event) override;
};

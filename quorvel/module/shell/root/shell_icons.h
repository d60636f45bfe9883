#pragma once
// The small drawings of the navigation shell (rail entries, bars, sale button), our own, drawn
// with the painter in a given colour: outlined, or filled for the selected entry.

#include <QColor>
#include <QRectF>

class QPainter;

enum class ShellIcon {
    dashboard,
    history,
    assignment,
    people,
    tableBar,
    groups,
    loyalty,
    engineering,
    warehouse,
    trendingUp,
    badge,
    stickyNote,
    wallet,
    home,
    accountCircle,
    pointOfSale,
    chevronRight,
};

struct ShellIcons {
    static void paint(QPainter& painter, ShellIcon icon, const QRectF& box, const QColor& color, bool filled);
};

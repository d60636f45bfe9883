#pragma once
// Colours as style sheets write them.

#include <QColor>
#include <QString>

// "#aarrggbb": keeps a colour's transparency.
inline QString cssColor(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

// "#rrggbb", for opaque colours.
inline QString hexColor(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

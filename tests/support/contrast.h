#pragma once
// Contrast of two colours as the accessibility guidelines measure it, for tests that hold text
// and edges readable, and the contrast of what a picture shows in an area.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace testsupport {

inline double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

// The most common colour of `area` of a picture: what is painted behind whatever stands there.
inline QColor backgroundOf(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    return QColor(background);
}

// How far the strongest ink inside `area` stands out from the area's background: a text or an
// icon drawn there reads by this contrast.
inline double inkContrast(const QImage& picture, const QRect& area)
{
    const QColor background = backgroundOf(picture, area);
    const QRect inside = area & picture.rect();
    double best = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrast(picture.pixelColor(x, y), background));
    return best;
}

} // namespace testsupport

#include "platform/winshell/dpi_scaling.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

namespace winshell {

namespace {

int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

// Squared distance from a point to a rectangle (0 inside).
qint64 distanceSquared(QPoint point, const QRect& rect)
{
    const qint64 dx = point.x() < rect.left() ? rect.left() - point.x()
        : point.x() > rect.right()            ? point.x() - rect.right()
                                              : 0;
    const qint64 dy = point.y() < rect.top() ? rect.top() - point.y()
        : point.y() > rect.bottom()          ? point.y() - rect.bottom()
                                             : 0;
    return dx * dx + dy * dy;
}

} // namespace

QRect scaledFrameRect(QPoint origin, QSize size, double dpi)
{
    const double scale = dpi / kBaseDpi;
    return QRect(truncated(origin.x() * scale), truncated(origin.y() * scale), truncated(size.width() * scale),
                 truncated(size.height() * scale));
}

QScreen* nearestScreen(QPoint point)
{
    QScreen* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const qint64 distance = distanceSquared(point, screen->geometry());
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

double monitorDpi(const QScreen* screen)
{
    if (!screen)
        return kBaseDpi;
    // With the toolkit's own scaling the logical DPI is what remains after the device pixel ratio.
    return screen->logicalDotsPerInch() * screen->devicePixelRatio();
}

QRect toDeviceIndependent(const QRect& physical, double devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        devicePixelRatio = 1;
    return QRect(qRound(physical.x() / devicePixelRatio), qRound(physical.y() / devicePixelRatio),
                 qRound(physical.width() / devicePixelRatio), qRound(physical.height() / devicePixelRatio));
}

} // namespace winshell

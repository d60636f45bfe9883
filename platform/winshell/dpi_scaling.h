#pragma once
// A top-level frame is placed in logical pixels and created in physical ones: origin and size are
// multiplied by the monitor's DPI / 96, each product truncated toward zero.

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace winshell {

inline constexpr double kBaseDpi = 96.0;

// The frame's rectangle in physical pixels on a monitor of the given DPI.
QRect scaledFrameRect(QPoint origin, QSize size, double dpi);

// The screen nearest to a point (the screen holding it, else the one whose edge is closest);
// null when there is no screen.
QScreen* nearestScreen(QPoint point);

// A monitor's effective DPI as the desktop's scale setting gives it: 96 at 100 %, 144 at 150 %.
double monitorDpi(const QScreen* screen);

// A rectangle in physical pixels expressed in the toolkit's device-independent pixels on a screen
// of the given device pixel ratio.
QRect toDeviceIndependent(const QRect& physical, double devicePixelRatio);

} // namespace winshell

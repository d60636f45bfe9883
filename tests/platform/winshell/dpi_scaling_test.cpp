/*
 * Checks the winshell DPI helpers: a logical frame rectangle scaled by dpi/96 with truncation, a
 * physical rectangle divided back by a scale factor, and the fallbacks used when no screen
 * matches.
 */
#include "platform/winshell/dpi_scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

struct DpiCase {
    double dpi;
    QRect expected;
};

TEST(WinshellDpiScaling, ScalesOriginAndSizeByDpiOver96TruncatingTowardZero)
{
    // Each case scales origin (10,10) and size 1280x720 by dpi/96; at 120 the factor 1.25 gives
    // 12.5, truncated to 12, and 1600x900.
    const DpiCase cases[] = {
        {96, QRect(10, 10, 1280, 720)},   {120, QRect(12, 12, 1600, 900)},
        {144, QRect(15, 15, 1920, 1080)}, {168, QRect(17, 17, 2240, 1260)}, // 17.5 -> 17
        {192, QRect(20, 20, 2560, 1440)}, {100, QRect(10, 10, 1333, 750)},  // 10.41 -> 10, 1333.33 -> 1333
    };
    for (const auto& c : cases)
        EXPECT_EQ(winshell::scaledFrameRect(QPoint(10, 10), QSize(1280, 720), c.dpi), c.expected) << c.dpi;
}

TEST(WinshellDpiScaling, PhysicalRectangleBackInDeviceIndependentPixels)
{
    // A factor of 1.5 maps the 144-DPI case back to its logical rectangle.
    EXPECT_EQ(winshell::toDeviceIndependent(QRect(15, 15, 1920, 1080), 1.5), QRect(10, 10, 1280, 720));
    EXPECT_EQ(winshell::toDeviceIndependent(QRect(12, 12, 1600, 900), 1.0), QRect(12, 12, 1600, 900));
}

TEST(WinshellDpiScaling, NearestScreenOfAPointOutsideEveryScreen)
{
    ASSERT_FALSE(QGuiApplication::screens().isEmpty());
    // A point off every screen falls back to the primary screen.
    EXPECT_EQ(winshell::nearestScreen(QPoint(-100000, -100000)), QGuiApplication::primaryScreen());
    // A null screen reads as 96 DPI.
    EXPECT_DOUBLE_EQ(winshell::monitorDpi(nullptr), 96.0);
}

} // namespace

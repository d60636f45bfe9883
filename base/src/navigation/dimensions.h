#pragma once
// Width classes of the window: screens, sheets and the route choice pick their narrow or wide
// layout from them.

class QWidget;

class Dimensions {
public:
    // Below this width (in logical pixels) a window is narrow ("mobile"); the width itself is not.
    static constexpr int mobileBreakpoint = 600;

    // Whether the navigation context's window is narrower than the breakpoint (false while
    // there is no context).
    static bool isMobile();
    static bool isMobileWidth(int width) { return width < mobileBreakpoint; }
    // Whether the window that holds widget is narrow.
    static bool isMobileFor(const QWidget* widget);

    // The navigation context's window width, read once at first use (with a context) and kept.
    static int screenWidth();
    static void resetForTests();
};

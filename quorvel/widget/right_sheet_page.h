#pragma once
// The router page that shows a route (usually a shell's nested navigator) as a sheet on the
// right-hand side of a wide window, over the page below, which stays visible behind a dimmed
// barrier.

#include "platform/router/page.h"

class RightSheetPage {
public:
    static constexpr int maxWidth = 500;
    static constexpr int margin = 15;

    // A page holding child in the sheet: at most 500 wide, 15 from the right, top and bottom
    // edges, rounded corners of radius 20 with an outline border; slides in from the right in
    // 300 ms; a tap on the barrier closes it.
    static router::Page page(QWidget* child);
};

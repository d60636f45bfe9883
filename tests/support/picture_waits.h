#pragma once
// Picture captures show an animation that plays once at its end, as the cashier sees the screen
// once it has settled, not a half-drawn frame.

#include "base/src/widget/lottie_view.h"

#include <QTest>
#include <QWidget>

// True once every visible one-shot animation under root shows its last frame; waits up to
// timeoutMs for them to get there.
inline bool waitForOneShotAnimations(const QWidget& root, int timeoutMs = 5000)
{
    return QTest::qWaitFor(
        [&] {
            for (const LottieView* view : root.findChildren<LottieView*>())
                if (view->isVisible() && view->isLoaded() && !view->isLooping()
                    && view->currentFrame() < view->frameCount() - 1)
                    return false;
            return true;
        },
        timeoutMs);
}

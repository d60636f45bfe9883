#pragma once
// Picture captures show an animation that plays once (a lottie, a figure counting up) at its end,
// as the cashier sees the screen once it has settled, not a half-drawn frame.

#include "base/src/widget/lottie_view.h"

#include <QAbstractAnimation>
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
            // Figures that count up to their value and other finite animations of the widgets.
            for (const QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
                if (animation->state() == QAbstractAnimation::Running && animation->loopCount() > 0)
                    return false;
            return true;
        },
        timeoutMs);
}

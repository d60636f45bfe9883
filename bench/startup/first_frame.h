#pragma once
// What the start-up benchmark's child programs do once their window is on screen: draw it once,
// say "frame" on standard output and end at once (closing down is not start-up).

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

inline void reportFirstFrame(QWidget& window)
{
    QCoreApplication::processEvents();
    const QPixmap frame = window.grab();
    // To look at what was timed: the frame is saved where this names.
    if (qEnvironmentVariableIsSet("STARTUP_FRAME_PNG"))
        frame.save(qEnvironmentVariable("STARTUP_FRAME_PNG"));
    std::fputs("frame\n", stdout);
    std::fflush(stdout);
    _exit(0);
}

#pragma once
// What the start-up benchmark's child programs do once their window is on screen: draw it once,
// say "frame" on standard output and end at once (closing down is not start-up). When the
// benchmark names the screen it expects (STARTUP_FRAME_SHOWS, a widget's object name), the line
// says whether the window showed it: "frame signInPage", or "frame without signInPage".

#include <QByteArray>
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
    QByteArray line = "frame";
    if (const QString expected = qEnvironmentVariable("STARTUP_FRAME_SHOWS"); !expected.isEmpty()) {
        const QWidget* shown = window.findChild<QWidget*>(expected);
        line += (shown && shown->isVisible() ? " " : " without ") + expected.toUtf8();
    }
    line += '\n';
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
    _exit(0);
}

#pragma once
// What the start-up benchmark's child programs do once their window is on screen: as soon as the
// window has been drawn for the first time, say "frame" on standard output and end at once
// (closing down is not start-up). When the benchmark names the screen it expects
// (STARTUP_FRAME_SHOWS, a widget's object name), the line says whether the window showed it:
// "frame signInPage", or "frame without signInPage".
//
// The first frame is the one the window's first expose paints and hands to the screen. The line is
// written right after that expose has been handled, before the event loop runs anything else, so
// work that a screen queued for after its first frame is not timed.

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

// The window's first frame as the screen got it; ends the program.
inline void reportFirstFrame(QWidget& window)
{
    QByteArray line = "frame";
    if (const QString expected = qEnvironmentVariable("STARTUP_FRAME_SHOWS"); !expected.isEmpty()) {
        const QWidget* shown = window.findChild<QWidget*>(expected);
        line += (shown && shown->isVisible() ? " " : " without ") + expected.toUtf8();
    }
    line += '\n';
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
    // To look at what was timed: the frame as the screen holds it is saved where this names.
    if (qEnvironmentVariableIsSet("STARTUP_FRAME_PNG"))
        window.screen()->grabWindow(window.winId()).save(qEnvironmentVariable("STARTUP_FRAME_PNG"));
    _exit(0);
}

// The child programs' application: reports the watched window's frame once its first expose
// (which paints the window and flushes it to the screen) has been handled.
class FirstFrameApplication : public QApplication {
public:
    using QApplication::QApplication;

    void watch(QWidget* window)
    {
        window->winId(); // the native window whose expose is awaited
        m_window = window;
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool result = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Expose && m_window && receiver == m_window->windowHandle()
            && m_window->windowHandle()->isExposed())
            reportFirstFrame(*m_window);
        return result;
    }

private:
    QPointer<QWidget> m_window;
};

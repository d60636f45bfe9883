#pragma once
// A small reusable top-level window: it registers the window class once per process, creates its
// frame hidden and scaled to the monitor's DPI, routes the frame's messages to a virtual handler,
// keeps one child content widget filling the client area, follows the desktop's light or dark
// frame value and can end the event loop when the frame is destroyed.
//
// Messages are the frame's Qt events. The base handles:
//   destroyMessageType() (the frame was closed and is going away): forget the frame, destroy,
//                        and with exit-on-close post the quit of the event loop (code 0);
//   Resize:              the content fills the client rectangle again;
//   WindowActivate:      the content takes the keyboard focus;
//   ThemeChange:         the frame value is applied again.
// A change of monitor DPI needs nothing here: the toolkit keeps the frame's logical size, which is
// the rectangle the desktop suggests.

#include <QEvent>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

namespace winshell {

enum class ColorScheme;

// Where the program keeps its application icon (the program's own Qt resource).
inline constexpr char kProgramIconResource[] = ":/program/icon.svg";

// The process's window class: registered at the first frame creation, unregistered when the last
// window object is destroyed. Registering loads the program's icon and arrow cursor for frames.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar& getInstance();

    static QString className();
    bool isRegistered() const { return m_registered; }
    void registerClass();
    void unregisterClass();
    // Gives a frame the class's icon and cursor.
    void applyTo(QWidget* frame) const;

private:
    bool m_registered = false;
    QIcon m_icon;
};

class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the frame, hidden, titled `title`, at `origin` with `size` in logical pixels scaled by
    // the DPI / 96 of the monitor nearest to `origin`. False when the frame cannot be made or
    // afterCreate() fails (the frame is then destroyed).
    bool createFrame(const QString& title, QPoint origin, QSize size);
    void destroyFrame();
    // Shows the frame in its normal state; returns whether it was visible before.
    bool showFrame();
    // Makes `content` the frame's child, filling the client area, with the keyboard focus.
    void embedContent(QWidget* content);
    void setExitOnClose(bool exitOnClose) { m_exitOnClose = exitOnClose; }
    // The frame's client rectangle (empty without a frame).
    QRect innerRect() const;

    QWidget* frame() const { return m_frame; }
    QWidget* content() const { return m_content; }

    // Live window objects of the process.
    static int liveCount();
    // The message a frame's owner receives when the frame was closed and goes away.
    static QEvent::Type destroyMessageType();

    // Routes a frame event to its owner; false when the frame's own handling must follow.
    static bool routeWindowMessage(Win32Window* owner, QEvent* event);

protected:
    // Handles one message; true when it was consumed and the frame's default handling must not run.
    virtual bool handleMessage(QEvent* event);
    // Called once the frame exists; false fails the creation.
    virtual bool afterCreate() { return true; }
    // Called before the frame is destroyed.
    virtual void beforeDestroy() {}

private:
    class Frame;

    bool m_exitOnClose = false;
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_content;
};

// Applies the desktop's light or dark value to a frame; does nothing when the desktop states none.
void applyFrameTheme(QWidget* frame);
// Sets a frame's value: the property "frameColorScheme" ("light"/"dark") and, on X11, the
// window manager's hint for a dark or light title bar.
void setFrameColorScheme(QWidget* frame, ColorScheme scheme);

} // namespace winshell

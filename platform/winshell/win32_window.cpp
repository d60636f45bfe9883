#include "platform/winshell/win32_window.h"

#include "platform/winshell/color_scheme.h"
#include "platform/winshell/dpi_scaling.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QWindow>

#ifdef WINSHELL_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace winshell {

namespace {

int liveWindows = 0; // touched only from the main thread

#ifdef WINSHELL_HAVE_XCB
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

// Window managers that draw GTK-style title bars read this property to pick the dark or light one.
void setX11ThemeVariant(QWidget* frame, const QByteArray& variant)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t property = internAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t type = internAtom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(frame->winId()), property, type, 8,
                        static_cast<uint32_t>(variant.size()), variant.constData());
    xcb_flush(connection);
}
#endif

} // namespace

// The frame widget: hands every event to its owner first, and tells the owner when a close went
// through, at which point the frame deletes itself (WA_DeleteOnClose) and the owner forgets it.
class Win32Window::Frame final : public QWidget {
public:
    explicit Frame(Win32Window* owner) : m_owner(owner) {}
    void release() { m_owner = nullptr; }

protected:
    bool event(QEvent* event) override
    {
        // Events before the owner is bound, or after it let go, get the default handling only.
        const bool consumed = m_owner && Win32Window::routeWindowMessage(m_owner, event);
        const bool result = consumed || QWidget::event(event);
        // A close that nobody refused destroys the frame, whoever handled it.
        if (event->type() == QEvent::Close && event->isAccepted() && m_owner) {
            Win32Window* owner = m_owner;
            m_owner = nullptr;
            owner->m_frame = nullptr;
            QEvent destroyed(Win32Window::destroyMessageType());
            Win32Window::routeWindowMessage(owner, &destroyed);
        }
        return result;
    }

private:
    Win32Window* m_owner;
};

WindowClassRegistrar& WindowClassRegistrar::getInstance()
{
    static WindowClassRegistrar registrar;
    return registrar;
}

QString WindowClassRegistrar::className()
{
    return QStringLiteral("QUORVEL_HOST_WINDOW");
}

void WindowClassRegistrar::registerClass()
{
    m_icon = QFile::exists(QLatin1String(kProgramIconResource)) ? QIcon(QLatin1String(kProgramIconResource)) : QIcon();
    m_registered = true;
}

void WindowClassRegistrar::unregisterClass()
{
    m_icon = QIcon();
    m_registered = false;
}

void WindowClassRegistrar::applyTo(QWidget* frame) const
{
    frame->setObjectName(className());
    if (!m_icon.isNull())
        frame->setWindowIcon(m_icon);
    frame->setCursor(Qt::ArrowCursor);
}

Win32Window::Win32Window()
{
    ++liveWindows;
}

Win32Window::~Win32Window()
{
    --liveWindows;
    destroyFrame();
}

int Win32Window::liveCount()
{
    return liveWindows;
}

QEvent::Type Win32Window::destroyMessageType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool Win32Window::createFrame(const QString& title, QPoint origin, QSize size)
{
    destroyFrame();

    auto& registrar = WindowClassRegistrar::getInstance();
    if (!registrar.isRegistered())
        registrar.registerClass();

    // Widgets need the widget application; without it there is no frame to make.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;

    QScreen* screen = nearestScreen(origin);
    const QRect physical = scaledFrameRect(origin, size, monitorDpi(screen));
    const QRect geometry = toDeviceIndependent(physical, screen ? screen->devicePixelRatio() : 1.0);

    auto* frame = new Frame(this);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    registrar.applyTo(frame);
    frame->setWindowTitle(title);
    frame->move(geometry.topLeft());
    frame->resize(geometry.size());
    frame->winId(); // the native window exists from here on, still hidden
    if (!frame->windowHandle()) {
        frame->release();
        delete frame;
        return false;
    }
    m_frame = frame;

    // A change of the desktop's preference reaches the frame as a theme-change message.
    QObject::connect(&ColorSchemeWatcher::getInstance(), &ColorSchemeWatcher::changed, frame,
                     [frame] { QCoreApplication::postEvent(frame, new QEvent(QEvent::ThemeChange)); });
    applyFrameTheme(frame);
    return afterCreate();
}

void Win32Window::destroyFrame()
{
    beforeDestroy();
    if (QWidget* frame = m_frame.data()) {
        static_cast<Frame*>(frame)->release();
        m_frame = nullptr;
        delete frame;
        QEvent destroyed(destroyMessageType());
        handleMessage(&destroyed);
    }
    // While this object lives the count includes it: only the destructor's call gets here at zero.
    if (liveWindows == 0 && WindowClassRegistrar::getInstance().isRegistered())
        WindowClassRegistrar::getInstance().unregisterClass();
}

bool Win32Window::showFrame()
{
    if (!m_frame)
        return false;
    const bool wasVisible = m_frame->isVisible();
    m_frame->showNormal();
    return wasVisible;
}

void Win32Window::embedContent(QWidget* content)
{
    if (!m_frame || !content)
        return;
    m_content = content;
    content->setParent(m_frame);
    content->setGeometry(m_frame->rect());
    content->show();
    content->setFocus();
}

QRect Win32Window::innerRect() const
{
    return m_frame ? m_frame->rect() : QRect();
}

bool Win32Window::routeWindowMessage(Win32Window* owner, QEvent* event)
{
    return owner && owner->handleMessage(event);
}

bool Win32Window::handleMessage(QEvent* event)
{
    if (event->type() == destroyMessageType()) {
        m_frame = nullptr;
        destroyFrame();
        if (m_exitOnClose)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return true;
    }
    switch (event->type()) {
    case QEvent::Resize:
        if (m_content && m_frame)
            m_content->setGeometry(m_frame->rect());
        return false;
    case QEvent::WindowActivate:
        if (m_content)
            m_content->setFocus();
        return false;
    case QEvent::ThemeChange:
        if (m_frame)
            applyFrameTheme(m_frame);
        return false;
    default:
        return false;
    }
}

void applyFrameTheme(QWidget* frame)
{
    if (!frame)
        return;
    if (const auto scheme = readColorScheme())
        setFrameColorScheme(frame, *scheme);
}

void setFrameColorScheme(QWidget* frame, ColorScheme scheme)
{
    const QByteArray variant = scheme == ColorScheme::Dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    frame->setProperty("frameColorScheme", QString::fromLatin1(variant));
#ifdef WINSHELL_HAVE_XCB
    setX11ThemeVariant(frame, variant);
#endif
}

} // namespace winshell

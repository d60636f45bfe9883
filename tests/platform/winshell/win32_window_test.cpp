/*
 * Drives Win32Window through its frame lifecycle with Qt widgets. createFrame builds a hidden
 * frame placed by DPI and calls the afterCreate hook, and showFrame shows it. embedContent parents
 * a widget that fills the client area and keeps its focus, and closing or destroyFrame tears the
 * frame down through beforeDestroy. RecordingWindow counts both hooks, and WindowClassRegistrar is
 * checked to register its class with the first frame and drop it when the last Win32Window object
 * dies. The closing tests spin the real event loop, so the fixture stops Qt from quitting on its
 * own.
 */
#include "platform/winshell/win32_window.h"

#include "platform/winshell/color_scheme.h"
#include "tests/support/temp_dirs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

using winshell::Win32Window;
using winshell::WindowClassRegistrar;

namespace {

// Counts afterCreate and beforeDestroy calls; afterCreateResult lets a test make creation fail.
class RecordingWindow : public Win32Window {
public:
    bool afterCreateResult = true;
    int afterCreateCalls = 0;
    int beforeDestroyCalls = 0;

protected:
    // Returning false here makes createFrame return false, as FailedAfterCreateFailsTheCreation
    // checks.
    bool afterCreate() override
    {
        ++afterCreateCalls;
        return afterCreateResult;
    }
    void beforeDestroy() override { ++beforeDestroyCalls; }
};

class WinshellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the environment values and the GTK settings files that the color-scheme lookup
        // may read, so each test starts with no desktop light-or-dark value;
        // FrameFollowsTheDesktopsLightOrDarkValue relies on that empty start.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("GTK_THEME");
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QFile::remove(config + QStringLiteral("/gtk-3.0/settings.ini"));
        QFile::remove(config + QStringLiteral("/gtk-4.0/settings.ini"));
        // Only exit-on-close may end the loop, as in the host.
        QApplication::setQuitOnLastWindowClosed(false);
    }
};

TEST_F(WinshellWindow, FrameStartsHiddenAtTheScaledPlace)
{
    RecordingWindow window;
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(1280, 720)));
    ASSERT_NE(window.frame(), nullptr);
    EXPECT_FALSE(window.frame()->isVisible());
    EXPECT_EQ(window.frame()->windowTitle(), QStringLiteral("quorvel"));
    EXPECT_EQ(window.afterCreateCalls, 1);
    // The offscreen screen has 96 DPI: the logical rectangle as it is.
    EXPECT_EQ(window.frame()->pos(), QPoint(10, 10));
    EXPECT_EQ(window.innerRect(), QRect(0, 0, 1280, 720));

    // showFrame returns false on the first show and true once the frame is already visible, so
    // both calls are checked in this order.
    EXPECT_FALSE(window.showFrame());
    EXPECT_TRUE(window.frame()->isVisible());
    EXPECT_FALSE(window.frame()->isMinimized());
    EXPECT_FALSE(window.frame()->isMaximized());
    EXPECT_TRUE(window.showFrame());
}

TEST_F(WinshellWindow, FailedAfterCreateFailsTheCreation)
{
    RecordingWindow window;
    window.afterCreateResult = false;
    EXPECT_FALSE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(640, 480)));
}

TEST_F(WinshellWindow, ClassIsRegisteredAtFirstCreationAndUnregisteredWithTheLastWindow)
{
    auto& registrar = WindowClassRegistrar::getInstance();
    // The registrar is reached through getInstance and shared with the other tests; it reads false
    // here because earlier tests' windows are gone, and constructing window objects alone does not
    // register.
    EXPECT_FALSE(registrar.isRegistered());
    auto first = std::make_unique<RecordingWindow>();
    auto second = std::make_unique<RecordingWindow>();
    EXPECT_FALSE(registrar.isRegistered());
    ASSERT_TRUE(first->createFrame(QStringLiteral("one"), QPoint(10, 10), QSize(200, 100)));
    ASSERT_TRUE(second->createFrame(QStringLiteral("two"), QPoint(10, 10), QSize(200, 100)));
    EXPECT_TRUE(registrar.isRegistered());
    // The frame's objectName carries the registered class name.
    EXPECT_EQ(first->frame()->objectName(), WindowClassRegistrar::className());

    // Destroying a frame while its object lives keeps the class.
    first->destroyFrame();
    EXPECT_EQ(first->frame(), nullptr);
    EXPECT_TRUE(registrar.isRegistered());
    // The class stays while any window object lives; it is dropped only when the last object is
    // destroyed.
    first.reset();
    EXPECT_TRUE(registrar.isRegistered());
    EXPECT_EQ(Win32Window::liveCount(), 1);
    second.reset();
    EXPECT_FALSE(registrar.isRegistered());
    EXPECT_EQ(Win32Window::liveCount(), 0);
}

TEST_F(WinshellWindow, ContentFillsTheClientAreaAndTakesTheFocus)
{
    RecordingWindow window;
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(400, 300)));
    // The widget starts with no parent; embedContent reparents it into the frame, which owns it
    // from then on.
    auto* content = new QLineEdit;
    window.embedContent(content);
    EXPECT_EQ(content->parentWidget(), window.frame());
    EXPECT_EQ(content->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(window.frame()->focusWidget(), content);

    window.showFrame();
    // Resizing the shown frame resizes the content too, so the content follows the client area
    // rather than keeping its size at embedding.
    window.frame()->resize(500, 350);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 500, 350));

    // Something else took the focus; activating the window gives it back to the content.
    auto* other = new QLineEdit(window.frame());
    other->show();
    other->setFocus();
    ASSERT_EQ(window.frame()->focusWidget(), other);
    // sendEvent delivers synchronously, so the focus check right after already sees the frame's
    // reaction.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.frame(), &activate);
    EXPECT_EQ(window.frame()->focusWidget(), content);
}

TEST_F(WinshellWindow, ClosingTheFrameDestroysItAndEndsTheLoopWithExitOnClose)
{
    RecordingWindow window;
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(400, 300)));
    // QPointer turns null once the content is deleted, letting the test see that tearing down the
    // frame deleted it.
    QPointer<QWidget> content = new QLineEdit;
    window.embedContent(content);
    window.setExitOnClose(true);
    window.showFrame();

    // The close is queued to run after exec starts, because exit called before exec would not end
    // the later loop.
    QTimer::singleShot(0, window.frame(), [&window] { window.frame()->close(); });
    QTimer watchdog; // fails the test rather than hanging it when the quit never comes
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    // Exit code 0 shows that exit-on-close ended the loop; 99 would mean the watchdog did.
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_EQ(window.frame(), nullptr);
    EXPECT_GE(window.beforeDestroyCalls, 1);
    // Flushes posted deferred deletions, which the content's deletion may wait on, before checking
    // the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(content.isNull());
}

TEST_F(WinshellWindow, ClosingWithoutExitOnCloseLeavesTheLoopRunning)
{
    RecordingWindow window;
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(400, 300)));
    window.showFrame();
    QTimer::singleShot(0, window.frame(), [&window] { window.frame()->close(); });
    // Without exit-on-close the close leaves the loop running, so this timer's code 7 is what exec
    // returns, while the frame is still gone.
    QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_EQ(window.frame(), nullptr);
}

// Writes the prefer-dark value into the gtk-3.0 settings file that SetUp removes, truncating any
// earlier value; a failed ASSERT_TRUE here returns only from this helper.
void writeGtkPreference(const QByteArray& value)
{
    const QString dir
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/gtk-3.0");
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Settings]\ngtk-application-prefer-dark-theme=" + value + "\n");
}

TEST_F(WinshellWindow, FrameFollowsTheDesktopsLightOrDarkValue)
{
    RecordingWindow window;
    // No desktop value: the frame is left as the window manager makes it.
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(400, 300)));
    EXPECT_FALSE(window.frame()->property("frameColorScheme").isValid());

    writeGtkPreference("1");
    // createFrame runs again on the same object, so the dark value is read when the new frame is
    // created.
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(400, 300)));
    EXPECT_EQ(window.frame()->property("frameColorScheme").toString(), QStringLiteral("dark"));

    // The desktop switched to light; the next theme-change message brings the frame along.
    writeGtkPreference("0");
    // ThemeChange makes the frame read the desktop value again, so the file written just before
    // takes effect without recreating the frame.
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(window.frame(), &themeChange);
    EXPECT_EQ(window.frame()->property("frameColorScheme").toString(), QStringLiteral("light"));
}

} // namespace

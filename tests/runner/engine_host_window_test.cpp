/*
 * Tests EngineHostWindow with a FakeController that writes into an EngineLog: registered service
 * names, font reloads, forced redraws, its own destruction and the size it was created with. The
 * factory from fakeFactory builds the controller when createFrame runs. drawFrame runs the
 * callbacks queued through onNextFrame and so stands in for the engine's frames. Tests cover a
 * frame that stays hidden until the first frame, the order of service registration, creation
 * failing without an engine, view or controller, font changes reaching the engine, and closing
 * that destroys the controller and ends the event loop.
 */
#include "runner/engine_host_window.h"

#include "platform/winshell/service_registry.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using host::EngineHostWindow;
using host::EngineProject;
using host::EngineViewController;

namespace {

// Owned by the fixture, so the records outlive each controller and stay readable after it is
// destroyed.
struct EngineLog {
    QStringList services;
    int fontReloads = 0;
    int redraws = 0;
    bool destroyed = false;
    QSize startSize;
};

class FakeController : public EngineViewController {
public:
    FakeController(EngineLog& log, bool engine, bool view)
        : m_log(log), m_engine(engine), m_view(view ? new QLabel(QStringLiteral("view")) : nullptr)
    {
    }
    ~FakeController() override
    {
        // QPointer yields null if the view was already deleted elsewhere, and deleting null does
        // nothing.
        delete m_view.data();
        m_log.destroyed = true;
    }

    bool hasEngine() const override { return m_engine; }
    QWidget* view() const override { return m_view; }
    bool registerService(const QString& name) override
    {
        m_log.services.append(name);
        return true;
    }
    bool handleWindowEvent(QEvent*) override { return false; }
    void reloadFonts() override { ++m_log.fontReloads; }
    void onNextFrame(std::function<void()> callback) override { m_frames.push_back(std::move(callback)); }
    void forceRedraw() override { ++m_log.redraws; }

    void drawFrame()
    {
        // The queue is taken out first, so a callback that queues another frame waits for the next
        // drawFrame instead of growing this loop.
        auto frames = std::exchange(m_frames, {});
        for (auto& frame : frames)
            frame();
    }

private:
    EngineLog& m_log;
    bool m_engine;
    QPointer<QWidget> m_view;
    std::vector<std::function<void()>> m_frames;
};

host::EngineViewControllerFactory fakeFactory(EngineLog& log, bool engine = true, bool view = true)
{
    // The log is captured by reference and must outlive every controller the factory makes.
    return [&log, engine, view](const EngineProject&, QSize size) {
        log.startSize = size;
        return std::make_unique<FakeController>(log, engine, view);
    };
}

FakeController& fakeOf(const EngineHostWindow& window)
{
    // The static_cast holds only for controllers built by fakeFactory.
    return static_cast<FakeController&>(*window.controller());
}

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Closing the last window must not quit the application by itself; only setExitOnClose may
        // end the loop.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    EngineLog log;
};

TEST_F(HostWindow, StaysHiddenUntilTheEnginesFirstFrame)
{
    EngineHostWindow window(EngineProject{}, fakeFactory(log));
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_EQ(log.startSize, QSize(1280, 720));
    // Creation forces exactly one redraw while the frame stays hidden.
    EXPECT_EQ(log.redraws, 1);
    EXPECT_FALSE(window.frame()->isVisible());
    EXPECT_EQ(window.content(), window.controller()->view());
    // The engine's view is the content and fills the window's inner rectangle.
    EXPECT_EQ(window.content()->geometry(), window.innerRect());

    fakeOf(window).drawFrame();
    EXPECT_TRUE(window.frame()->isVisible());
    EXPECT_FALSE(window.frame()->isMinimized());
}

TEST_F(HostWindow, RegistersThePlatformServicesInTheirOrder)
{
    EngineHostWindow window(EngineProject{}, fakeFactory(log));
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(640, 480)));
    EXPECT_EQ(log.services, winshell::platformServiceNames());
    // All eleven platform services are registered, in the order platformServiceNames gives.
    ASSERT_EQ(log.services.size(), 11);
}

TEST_F(HostWindow, CreationFailsWithoutEngineOrView)
{
    struct Case {
        const char* name;
        host::EngineViewControllerFactory factory;
    };
    const Case cases[] = {
        {"no engine", fakeFactory(log, false, true)},
        {"no view", fakeFactory(log, true, false)},
        {"no controller", [](const EngineProject&, QSize) { return std::unique_ptr<EngineViewController>(); }},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the check that no services were registered applies to that
        // case alone.
        log = {};
        EngineHostWindow window(EngineProject{}, c.factory);
        EXPECT_FALSE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(640, 480))) << c.name;
        EXPECT_TRUE(log.services.isEmpty()) << c.name;
    }
}

TEST_F(HostWindow, FontChangesReachTheEngineWhileItRuns)
{
    EngineHostWindow window(EngineProject{}, fakeFactory(log));
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(640, 480)));
    QEvent fontChange(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(window.frame(), &fontChange);
    EXPECT_EQ(log.fontReloads, 1);
}

TEST_F(HostWindow, ClosingShutsTheEngineDownAndEndsTheLoop)
{
    EngineHostWindow window(EngineProject{}, fakeFactory(log));
    ASSERT_TRUE(window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(640, 480)));
    window.setExitOnClose(true);
    fakeOf(window).drawFrame();

    // The close is posted with a zero timer, so it runs inside exec() below.
    QTimer::singleShot(0, window.frame(), [&window] { window.frame()->close(); });
    QTimer watchdog; // fails the test rather than hanging it when the quit never comes
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    // exec() returns 0 when closing ends the loop and 99 when the watchdog fires.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(log.destroyed);
    // After closing, the window holds neither a controller nor a frame.
    EXPECT_EQ(window.controller(), nullptr);
    EXPECT_EQ(window.frame(), nullptr);
}

} // namespace

#include "platform/winshell/engine_abi.h"
#include "quorvel/engine_binding.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

extern "C" {
QuorvelEngine* quorvel_engine_create(const QuorvelEngineProject* project);
void* quorvel_engine_view(QuorvelEngine* engine);
void quorvel_engine_destroy(QuorvelEngine* engine);
int quorvel_engine_register_service(QuorvelEngine* engine, const char* name);
void quorvel_engine_on_next_frame(QuorvelEngine* engine, QuorvelFrameCallback callback, void* userData);
void quorvel_engine_force_redraw(QuorvelEngine* engine);
}

namespace {

// A page that builds its content once it knows its size, as pages that need their width do.
class BuiltAtItsSize : public QWidget {
public:
    QLabel* content = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (content)
            return;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        content = new QLabel(QStringLiteral("built"));
        column->addWidget(content);
    }
};

class Entry : public ::testing::Test {
protected:
    void TearDown() override { EngineBinding::resetInstance(); }

    QuorvelEngineProject project(const char* entrypoint = "")
    {
        QuorvelEngineProject p{};
        p.abiVersion = QUORVEL_ENGINE_ABI_VERSION;
        p.assetsPath = "/opt/quorvel/data/assets";
        p.entrypoint = entrypoint;
        p.arguments = m_arguments;
        p.argumentCount = 3;
        p.width = 1280;
        p.height = 720;
        return p;
    }

    static void countFrame(void* counter) { ++*static_cast<int*>(counter); }

    const char* m_arguments[3] = {"a", "", "b"};
};

TEST_F(Entry, StartsTheApplicationInTheViewAndDrawsItsFirstFrame)
{
    const QuorvelEngineProject p = project();
    QuorvelEngine* engine = quorvel_engine_create(&p);
    ASSERT_NE(engine, nullptr);
    auto* view = static_cast<QWidget*>(quorvel_engine_view(engine));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(1280, 720));

    EngineBinding& binding = EngineBinding::getInstance();
    EXPECT_EQ(binding.entryArguments(), (QStringList{"a", "", "b"}));
    EXPECT_EQ(binding.assetsPath(), QStringLiteral("/opt/quorvel/data/assets"));
    ASSERT_NE(binding.rootView(), nullptr);
    EXPECT_TRUE(view->isAncestorOf(binding.rootView()));

    EXPECT_EQ(quorvel_engine_register_service(engine, "share_sheet"), 1);
    EXPECT_TRUE(binding.services().contains(QStringLiteral("share_sheet")));
    EXPECT_FALSE(binding.services().contains(QStringLiteral("secondary_display")));

    int frames = 0;
    quorvel_engine_on_next_frame(engine, &Entry::countFrame, &frames);
    quorvel_engine_force_redraw(engine);
    EXPECT_EQ(frames, 0); // drawn on the event loop, not inside the call
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 1); // once only

    // One engine per process.
    EXPECT_EQ(quorvel_engine_create(&p), nullptr);

    QPointer<QWidget> watched = view;
    quorvel_engine_destroy(engine);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(quorvel_engine_view(engine), nullptr);
}

TEST_F(Entry, NoEngineForAnotherInterfaceVersionOrAnUnknownEntryPoint)
{
    QuorvelEngineProject p = project();
    p.abiVersion = QUORVEL_ENGINE_ABI_VERSION + 1;
    EXPECT_EQ(quorvel_engine_create(&p), nullptr);

    p = project("secondaryScreen");
    EXPECT_EQ(quorvel_engine_create(&p), nullptr);
    EXPECT_FALSE(EngineBinding::getInstance().isRunning());
    EXPECT_EQ(EngineBinding::getInstance().view(), nullptr);
}

TEST_F(Entry, TheCustomerDisplayEntryRunsTheDisplayInTheView)
{
    const QuorvelEngineProject p = project("secondaryDisplayMain");
    QuorvelEngine* engine = quorvel_engine_create(&p);
    ASSERT_NE(engine, nullptr);
    for (int i = 0; i < 5 && !EngineBinding::getInstance().rootView(); ++i)
        QCoreApplication::processEvents();
    QWidget* root = EngineBinding::getInstance().rootView();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectName(), QStringLiteral("secondary_display_app"));
    quorvel_engine_destroy(engine);
}

TEST_F(Entry, NoFrameUntilARootViewRuns)
{
    EngineBinding& binding = EngineBinding::getInstance();
    // A root view run before the view exists waits for it.
    binding.runApp(std::make_unique<QLabel>(QStringLiteral("early")));
    ASSERT_TRUE(binding.start(QSize(400, 300)));
    ASSERT_NE(binding.rootView(), nullptr);
    EXPECT_EQ(binding.rootView()->parentWidget(), binding.view());
    QCoreApplication::processEvents();
    EXPECT_EQ(binding.framesDrawn(), 1);

    // Stopped and started again without a root view: frame callbacks wait for runApp.
    binding.stop();
    ASSERT_TRUE(binding.start(QSize(400, 300)));
    bool drawn = false;
    binding.onNextFrame([&drawn] { drawn = true; });
    binding.scheduleFrame();
    QCoreApplication::processEvents();
    EXPECT_FALSE(drawn);

    binding.runApp(std::make_unique<QLabel>(QStringLiteral("root")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawn);

    // A later root view replaces the earlier one.
    QPointer<QWidget> first = binding.rootView();
    binding.runApp(std::make_unique<QLabel>(QStringLiteral("next")));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(static_cast<QLabel*>(binding.rootView())->text(), QStringLiteral("next"));
}

// The frame drawn while the window is hidden builds the view's pages at the view's size, and the
// first frame on screen shows them laid out: the window never shows a page still to be built or
// placed.
TEST_F(Entry, TheFrameDrawnWhileHiddenLeavesTheViewReadyToBeShownWhole)
{
    EngineBinding& binding = EngineBinding::getInstance();
    ASSERT_TRUE(binding.start(QSize(400, 300)));
    auto page = std::make_unique<BuiltAtItsSize>();
    BuiltAtItsSize* root = page.get();
    binding.runApp(std::move(page));
    // Embedded in the host's window, which shows once the engine has drawn its first frame.
    QWidget window;
    window.resize(400, 300);
    binding.view()->setParent(&window);
    binding.view()->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(binding.framesDrawn(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(root->size(), QSize(400, 300));
    ASSERT_NE(root->content, nullptr) << "built before the window shows";

    struct FirstPaintOnScreen : QObject {
        std::optional<QRect> geometry;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget->isVisible() && !geometry)
                geometry = widget->geometry();
            return false;
        }
    } firstPaint;
    root->content->installEventFilter(&firstPaint);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstPaint.geometry.has_value(); }, 5000));
    EXPECT_EQ(*firstPaint.geometry, QRect(0, 0, 400, 300));
    binding.stop();
}

// Work that the first frame does not need waits for that frame to reach the screen: the frame the
// engine draws while the host's window is still hidden does not count, the window's first
// expose does. Once it has been shown, and without a view to wait for, such work runs soon.
TEST_F(Entry, WorkForAfterTheFirstFrameWaitsForTheWindowToShowIt)
{
    EngineBinding& binding = EngineBinding::getInstance();
    int ran = 0;
    binding.afterFirstFrameShown([&ran] { ++ran; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1) << "no view: nothing to wait for";

    ASSERT_TRUE(binding.start(QSize(400, 300)));
    binding.runApp(std::make_unique<QLabel>(QStringLiteral("root")));
    // The host's window, hidden until the engine has drawn its first frame.
    QWidget window;
    window.resize(400, 300);
    binding.view()->setParent(&window);
    binding.onNextFrame([&window] { window.show(); });
    binding.afterFirstFrameShown([&ran] { ++ran; });
    EXPECT_FALSE(binding.firstFrameShown());
    QCoreApplication::processEvents(); // the hidden frame, and the window shows
    ASSERT_EQ(binding.framesDrawn(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran == 2; }, 5000));
    EXPECT_TRUE(binding.firstFrameShown());
    EXPECT_TRUE(window.windowHandle()->isExposed());

    // Asked again afterwards: on the event loop, not inside the call.
    binding.afterFirstFrameShown([&ran] { ++ran; });
    EXPECT_EQ(ran, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 3);
    binding.stop();
}

// Drawn while its window stays hidden, the first frame is not on screen: the work waits, though not
// for good when the window never reaches the screen.
TEST_F(Entry, AFrameDrawnInAHiddenWindowIsNotTheFirstFrameShown)
{
    EngineBinding& binding = EngineBinding::getInstance();
    ASSERT_TRUE(binding.start(QSize(400, 300)));
    binding.runApp(std::make_unique<QLabel>(QStringLiteral("root")));
    QWidget window;
    binding.view()->setParent(&window);
    bool ran = false;
    binding.afterFirstFrameShown([&ran] { ran = true; });
    QTest::qWait(50);
    EXPECT_EQ(binding.framesDrawn(), 1);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(binding.firstFrameShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
    EXPECT_FALSE(binding.firstFrameShown());
    binding.stop();
}

} // namespace

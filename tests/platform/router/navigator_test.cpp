/*
 * Tests for router::Navigator, a widget that stacks routes built from Page objects and hands back
 * a RouteHandle for each push. Each test uses a fixture that turns animations off, shows an 800 by
 * 600 navigator and pushes a "home" label, so every stack starts at depth 1. The tests push modal
 * and opaque pages, then close them by handle, by barrier tap or by pop(). They check depth, which
 * route is on top, which widgets stay visible, the routes' results, and that a closed route's
 * widget is deleted once its exit transition ends.
 */
#include "platform/router/navigator.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace router;

namespace {

// A modal route: a transparent full-size widget holding one small panel in its middle.
Page modal(bool dismissible, QWidget** panelOut = nullptr, int ms = 300)
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    auto* panel = new QLabel(QStringLiteral("panel"));
    // The fixed size keeps the panel well inside the 800 by 600 root, so a click at (5, 5) on the
    // root lands on the barrier and not on the panel.
    panel->setFixedSize(100, 60);
    layout->addWidget(panel, 0, Qt::AlignCenter);
    if (panelOut)
        *panelOut = panel;
    // The colour's alpha of 128 makes a half-transparent barrier, and ms sets the fadeScale
    // transition's length. The name "Modal" is what RouteAndNavigatorAreFoundFromInside reads
    // back.
    return Page(root, PageOptions::modal(QColor(0, 0, 0, 128), dismissible, Transition::fadeScale, ms), "Modal");
}

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The animation switch is static, so it holds for every navigator in the process. With it
        // off, a push or a close can be checked on the very next line.
        Navigator::setAnimationsEnabled(false);
        nav.resize(800, 600);
        nav.show();
        nav.push(Page(new QLabel(QStringLiteral("home"))));
    }
    Navigator nav;
};

TEST_F(NavigatorTest, ClosingByHandleLeavesTheRoutesAboveInPlace)
{
    // The stack is now home, overlay, page: depth 3.
    RouteHandle overlay = nav.push(modal(false));
    RouteHandle page = nav.push(Page(new QLabel(QStringLiteral("pushed later"))));
    ASSERT_EQ(nav.depth(), 3);

    // The closed route sits below the top, so only it leaves the stack, and the string becomes its
    // result.
    EXPECT_TRUE(overlay->close(QStringLiteral("done")));
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.top(), page) << "the page pushed above the overlay stays on top";
    EXPECT_TRUE(page->isActive());
    EXPECT_FALSE(overlay->isActive());
    EXPECT_TRUE(overlay->isCompleted());
    EXPECT_FALSE(overlay->close()) << "a closed route cannot be closed twice";

    // Awaiting a route that has already completed gives a task that is ready at once, so waitFor
    // does not spin.
    auto result = awaitResult(overlay);
    EXPECT_TRUE(result.isReady()) << "a finished route's result is there at once";
    EXPECT_EQ(std::any_cast<QString>(QCoro::waitFor(result)), "done");
}

TEST_F(NavigatorTest, OpaqueRoutesHideWhatIsBelowModalRoutesDoNot)
{
    // The first route is the home page the fixture pushed.
    QWidget* home = nav.routes().first()->widget();
    RouteHandle dialog = nav.push(modal(true));
    EXPECT_TRUE(home->isVisible()) << "a dialog keeps the page below drawn";
    RouteHandle page = nav.push(Page(new QLabel(QStringLiteral("full page"))));
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(dialog->widget()->isVisible());
    page->close();
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(dialog->widget()->isVisible());
    EXPECT_EQ(home->size(), nav.size());
}

TEST_F(NavigatorTest, BarrierTapClosesOnlyDismissibleRoutes)
{
    QWidget* panel = nullptr;
    RouteHandle fixed = nav.push(modal(false, &panel));
    // (5, 5) is relative to the full-size root, outside the centred 100 by 60 panel, so it counts
    // as a barrier tap.
    QTest::mouseClick(fixed->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(fixed->isActive()) << "a barrier that is not dismissible swallows the tap";

    RouteHandle dismissible = nav.push(modal(true, &panel));
    // Here (5, 5) is relative to the panel itself, so the click lands inside it.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dismissible->isActive()) << "a tap on the panel is not a barrier tap";
    QTest::mouseClick(dismissible->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dismissible->isActive());
    // A barrier tap closes the route without a value.
    EXPECT_FALSE(dismissible->resultValue().has_value());
    EXPECT_TRUE(fixed->isActive());
}

TEST_F(NavigatorTest, RouteAndNavigatorAreFoundFromInside)
{
    QWidget* panel = nullptr;
    RouteHandle dialog = nav.push(modal(true, &panel));
    // Both lookups start from a widget deep inside the route and find the route entry and the
    // navigator that hold it.
    EXPECT_EQ(RouteEntry::of(panel), dialog.get());
    EXPECT_EQ(Navigator::of(panel), &nav);
    EXPECT_EQ(dialog->name(), "Modal");
    EXPECT_TRUE(nav.pop());
    EXPECT_FALSE(nav.pop()) << "the last route stays";
    EXPECT_EQ(nav.depth(), 1);
}

TEST_F(NavigatorTest, TransitionsFinishAndRemoveTheClosedRoute)
{
    // Animations are turned on for this test only. The 20 ms transition keeps the wait short.
    Navigator::setAnimationsEnabled(true);
    RouteHandle dialog = nav.push(modal(true, nullptr, 20));
    QPointer<QWidget> widget = dialog->widget();
    nav.pop();
    EXPECT_FALSE(dialog->isActive()) << "the result is handed back before the exit transition ends";
    // The QPointer becomes null once the widget is deleted, and that only happens after the exit
    // transition has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }, 3000));
    // Turned off again because the static switch would otherwise carry over into later tests.
    Navigator::setAnimationsEnabled(false);
}

} // namespace

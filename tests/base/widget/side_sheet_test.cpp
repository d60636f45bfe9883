/*
 * Tests side sheets: a right sheet with a title, its geometry on wide and narrow windows, a flow
 * sheet that stacks its pages on an inner navigator, and the push and pop helpers on Navigators.
 * FirstStep and SecondStep are labels whose class names are expected back as route names. The
 * geometry checks depend on a 1280 by 720 window, the size the first test restores after narrowing
 * it.
 */
#include "tests/base/widget/kit_fixture.h"

#include "base/src/widget/base_side_sheet.h"

#include "base/src/navigation/navigators.h"

#include <QLabel>

namespace {

class SideSheetTest : public KitTest {};

// Q_OBJECT gives these classes run-time class names; the tests expect them back as route names and
// barrier labels. For that reason the file ends by including its moc output.
class FirstStep : public QLabel {
    Q_OBJECT
public:
    FirstStep() : QLabel(QStringLiteral("first")) { setObjectName(QStringLiteral("firstStep")); }
};

class SecondStep : public QLabel {
    Q_OBJECT
public:
    SecondStep() : QLabel(QStringLiteral("second")) { setObjectName(QStringLiteral("secondStep")); }
};

// Returns an empty QRect when the route has no "sideSheet" child, so a missing sheet fails the
// comparison instead of dereferencing null.
QRect sheetGeometry(const router::RouteHandle& route)
{
    QWidget* sheet = route->widget()->findChild<QWidget*>("sideSheet");
    return sheet ? sheet->geometry() : QRect();
}

TEST_F(SideSheetTest, RightSheetIsFourHundredWideOnAWideWindowAndFillsANarrowOne)
{
    auto task = BaseSideSheet::right(new FirstStep, QStringLiteral("Reference"));
    router::RouteHandle sheet = top();
    EXPECT_EQ(sheet->name(), "FirstStep");
    EXPECT_EQ(sheet->options().barrierLabel, "FirstStep");
    // On the wide window the sheet is 400 wide and keeps 15 px from the right, top and bottom: x =
    // 1280 - 15 - 400 = 865 and height = 720 - 30 = 690.
    EXPECT_EQ(sheetGeometry(sheet), QRect(1280 - 15 - 400, 15, 400, 720 - 30));
    EXPECT_EQ(sheet->widget()->findChild<QLabel*>("title")->text(), "Reference");

    resizeWindow(599, 800);
    // At 599 px, just under the 600 breakpoint, the sheet drops its margins and fills the window.
    EXPECT_EQ(sheetGeometry(sheet), QRect(0, 0, 599, 800));

    // A tap on the barrier closes the sheet without a result.
    resizeWindow(1280, 720);
    // Point (20, 300) lies left of the sheet's x of 865, so it hits the barrier rather than the
    // sheet.
    QTest::mouseClick(sheet->widget(), Qt::LeftButton, {}, QPoint(20, 300));
    ASSERT_TRUE(finished(task));
    EXPECT_FALSE(QCoro::waitFor(task).has_value());
}

TEST_F(SideSheetTest, FlowSheetStacksPagesInsideOneSheet)
{
    auto flow = BaseSideSheet::rightFlow(new FirstStep);
    router::RouteHandle sheet = top();
    // The flow's inner navigator is published here while a flow sheet is open; the pointer is
    // cleared once the sheet closes.
    ASSERT_TRUE(Navigators::sideSheetNavigatorState);
    router::Navigator* inner = Navigators::sideSheetNavigatorState;
    EXPECT_EQ(sheetGeometry(sheet).width(), 400);
    // A flow sheet keeps a 20 px top margin, unlike the 15 px of right().
    EXPECT_EQ(sheetGeometry(sheet).top(), 20);

    auto second = BaseSideSheet::rightFlow(new SecondStep);
    // Depth 2 is the home page plus the one sheet; the second rightFlow call pushes onto the inner
    // navigator instead.
    EXPECT_EQ(root()->depth(), 2) << "still one sheet";
    EXPECT_EQ(inner->depth(), 2);
    EXPECT_EQ(inner->top()->name(), "SecondStep");

    // Back inside the sheet returns to the first page with the second page's result.
    EXPECT_TRUE(router::Router::popFrom(inner->top()->widget(), QStringLiteral("step two done")));
    ASSERT_TRUE(finished(second));
    EXPECT_EQ(router::resultAs<QString>(QCoro::waitFor(second)).value_or(""), "step two done");
    EXPECT_EQ(inner->depth(), 1);
    EXPECT_TRUE(sheet->isActive());

    // The first page closes the whole sheet with the flow's result.
    EXPECT_TRUE(router::Router::popFrom(inner->top()->widget(), 5));
    ASSERT_TRUE(finished(flow));
    EXPECT_EQ(router::resultAs<int>(QCoro::waitFor(flow)).value_or(0), 5);
    EXPECT_FALSE(Navigators::sideSheetNavigatorState) << "no flow sheet is open any more";

    auto fresh = BaseSideSheet::rightFlow(new SecondStep);
    EXPECT_EQ(root()->depth(), 2) << "the next flow opens a new sheet";
    // Closes the last sheet so the test leaves no route open, then lets its task end.
    top()->close();
    finished(fresh);
}

TEST_F(SideSheetTest, NavigatorsPushAndPopOnTheNavigationContext)
{
    // With only the home page on root, pop() leaves the stack unchanged.
    Navigators::pop();
    EXPECT_EQ(root()->depth(), 1) << "nothing to pop: nothing happens";
    auto pushed = Navigators::push(new SecondStep);
    EXPECT_EQ(top()->name(), "SecondStep");
    // pop(3) closes the pushed page and hands 3 to its task as the result.
    Navigators::pop(3);
    ASSERT_TRUE(finished(pushed));
    EXPECT_EQ(router::resultAs<int>(QCoro::waitFor(pushed)).value_or(0), 3);
}

} // namespace

#include "side_sheet_test.moc"

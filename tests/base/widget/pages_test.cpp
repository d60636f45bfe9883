/*
 * Tests the kit's page classes: the spinner and checkable pages opened as routes, and the Page
 * base, which builds a desktop or a mobile body from the window's width. Route tests open a page
 * through BaseSheets or through the router with an Extra of named values. They find rows by the
 * object name "row" and, once the task has finished, read the result with QCoro::waitFor. The last
 * two tests show a page in a plain window of their own and inspect it before any event is handled,
 * to check what its first frame holds.
 */
#include "tests/base/widget/kit_fixture.h"

#include "base/src/page/base_checkable_page.h"
#include "base/src/page/base_spinner_page.h"
#include "base/src/page/page.h"
#include "base/src/widget/base_sheets.h"
#include "base/src/widget/base_widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

class PagesTest : public KitTest {};

// Filtering hides rows rather than deleting them, so only rows that are not hidden count; the
// tests index the result in the items' order.
QList<QPushButton*> visibleRows(QWidget* page)
{
    QList<QPushButton*> rows;
    for (QPushButton* row : page->findChildren<QPushButton*>("row")) {
        if (!row->isHidden())
            rows << row;
    }
    return rows;
}

TEST(SpinnerFilter, MatchesAnywhereIgnoringCase)
{
    // Each item is made from an id and a title; only the titles are searched.
    const SpinnerItems items{SpinnerItem::make(62, "Indonesia (+62)"), SpinnerItem::make(91, "India (+91)")};
    // "IND" matches both titles only because case is ignored: "Indonesia" and "India" both begin
    // with "Ind".
    EXPECT_EQ(BaseSpinnerPage::filter(items, "IND").size(), 2);
    // "nesia" sits in the middle of "Indonesia" only, so the match can be anywhere in the title,
    // not only at its start.
    const SpinnerItems nesia = BaseSpinnerPage::filter(items, "nesia");
    ASSERT_EQ(nesia.size(), 1);
    EXPECT_EQ(nesia[0], items[0]);
    // An empty query keeps every item, and an empty list gives an empty result for any query.
    EXPECT_EQ(BaseSpinnerPage::filter(items, "").size(), 2);
    EXPECT_TRUE(BaseSpinnerPage::filter({}, "x").isEmpty());
}

TEST_F(PagesTest, SpinnerRouteSearchesAndReturnsTheTappedEntry)
{
    const SpinnerItems items{SpinnerItem::make(62, "Indonesia (+62)"), SpinnerItem::make(91, "India (+91)"),
                             SpinnerItem::make(1, "Canada (+1)")};
    // The items are shared through pointers, so marking one before the sheet opens makes the page
    // flag that row as selected.
    items[2]->selected = true;
    auto task = BaseSheets::spinner(home(), items, QStringLiteral("Dial code"));
    QWidget* page = top()->widget();
    EXPECT_EQ(page->findChild<QLabel*>("title")->text(), "Dial code");
    QList<QPushButton*> rows = visibleRows(page);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[2]->property("selected").toBool());
    EXPECT_FALSE(rows[0]->property("selected").toBool());

    // keyClicks types one character at a time; settle() then lets the filter hide the rows that no
    // longer match.
    QTest::keyClicks(page->findChild<QLineEdit*>("search"), "nesia");
    settle();
    rows = visibleRows(page);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->text(), "Indonesia (+62)");
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_TRUE(finished(task));
    // The task returns the tapped item itself, and it compares equal to the first element of the
    // list.
    EXPECT_EQ(QCoro::waitFor(task), items[0]);
}

TEST_F(PagesTest, CustomRowsAreUsedAsTheyAreWithoutClosingThePage)
{
    const SpinnerItems items{SpinnerItem::make(1, "One"), SpinnerItem::make(2, "Two")};
    int separators = 0;
    // Passed through the route's Extra: the title, the items, and builders that replace the
    // default row widget and separator.
    router::Extra extra{{"title", QString("Custom")},
                        {"spinnerItems", items},
                        {"customItemWidget", BaseSpinnerPage::ItemBuilder([](const SpinnerItemPtr& item) {
                             auto* b = new QPushButton(item->title);
                             b->setObjectName("custom");
                             return b;
                         })},
                        {"separatorWidget", BaseSpinnerPage::SeparatorBuilder([&] {
                             ++separators;
                             return new QLabel("-");
                         })}};
    router::RouteHandle route = m_router->pushRoute("/spinner", extra);
    QList<QPushButton*> custom = route->widget()->findChildren<QPushButton*>("custom");
    ASSERT_EQ(custom.size(), 2);
    EXPECT_EQ(separators, 1);
    // The page uses the custom widget as it is and attaches no tap handling, so clicking it leaves
    // the route open.
    QTest::mouseClick(custom[0], Qt::LeftButton);
    EXPECT_TRUE(route->isActive());
    route->close();
}

TEST_F(PagesTest, CheckablePageAppliesTheTickedEntries)
{
    // The third argument ticks an item at the start: Kitchen and Cashier begin ticked, Bar does
    // not.
    const CheckableItems items{CheckableItem::make(1, "Kitchen", true), CheckableItem::make(2, "Bar"),
                               CheckableItem::make(3, "Cashier", true)};
    auto task = m_router->push("/checkable", router::Extra{{"title", QString("Printers")}, {"checkableItems", items}});
    auto* page = qobject_cast<BaseCheckablePage*>(top()->widget());
    ASSERT_TRUE(page);
    // selectAll() is true here even though Bar starts unticked; the first toggle then clears every
    // tick and the second ticks all three.
    EXPECT_TRUE(page->selectAll());
    page->toggleSelectAll();
    EXPECT_TRUE(page->checkedItems().isEmpty());
    page->toggleSelectAll();
    EXPECT_EQ(page->checkedItems().size(), 3);
    settle();
    QList<QCheckBox*> rows;
    for (QCheckBox* row : page->findChildren<QCheckBox*>("row")) {
        if (!row->isHidden())
            rows << row;
    }
    ASSERT_EQ(rows.size(), 3);
    // Clicking the second visible row unticks Bar, which leaves Kitchen and Cashier for apply to
    // return.
    rows[1]->click();
    QTest::mouseClick(page->findChild<QPushButton*>("apply"), Qt::LeftButton);
    ASSERT_TRUE(finished(task));
    const auto result = router::resultAs<CheckableItems>(QCoro::waitFor(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (CheckableItems{items[0], items[2]}));
}

// Counts how many times each layout is built, so a test can tell when the page built its body
// again.
class TwoLayouts : public Page {
public:
    int desktop = 0;
    int mobile = 0;

protected:
    QWidget* buildDesktop() override
    {
        ++desktop;
        return new QLabel(QStringLiteral("desktop"));
    }
    QWidget* buildMobile() override
    {
        ++mobile;
        return new QLabel(QStringLiteral("mobile"));
    }
};

TEST_F(PagesTest, PageBuildsTheLayoutOfItsWidthClass)
{
    auto* page = new TwoLayouts;
    root()->push(router::Page(page));
    settle();
    // At the fixture's starting window size, the page builds the desktop body once.
    EXPECT_FALSE(page->isMobileLayout());
    EXPECT_EQ(page->desktop, 1);
    // 1000 wide stays in the desktop class, so the body is not built again; 400 wide switches the
    // page to the mobile body.
    resizeWindow(1000, 700);
    EXPECT_EQ(page->desktop, 1) << "no rebuild within the same width class";
    resizeWindow(400, 800);
    EXPECT_TRUE(page->isMobileLayout());
    EXPECT_EQ(page->mobile, 1);
    EXPECT_EQ(qobject_cast<QLabel*>(page->body())->text(), "mobile");
}

// The page builds its layout when it is first shown; the first frame must already hold it at the
// page's size, not at the size a new widget starts with.
// Shows `page` filling a window of its own, 1280 by 720, and handles no event.
void showFillingAWindow(QWidget& window, Page* page)
{
    // Zero margins let the page take the whole window, which the test below checks as 1280 by 720.
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    window.resize(1280, 720);
    window.show();
}

TEST_F(PagesTest, APageShownForTheFirstTimeIsLaidOutBeforeItsFirstFrame)
{
    QWidget window;
    auto* page = new TwoLayouts;
    showFillingAWindow(window, page);
    ASSERT_NE(page->body(), nullptr);
    // The body has to match the page's rectangle right after show(), before the event loop has run
    // even once.
    EXPECT_EQ(page->body()->geometry(), page->rect()) << "before any event was handled";
    EXPECT_EQ(page->rect().size(), QSize(1280, 720));
}

// A page that scrolls, whose content is taller than a new widget but fits the window, shows no
// scroll bar in its first frame.
class ScrollingPage : public Page {
protected:
    QWidget* buildDesktop() override
    {
        auto* content = new QWidget;
        // 600 pixels is taller than a new widget starts out, yet it fits the 720-high window, so
        // no scroll bar is needed.
        content->setMinimumHeight(600);
        return BaseWidgets::scrollBody(content);
    }
};

TEST_F(PagesTest, APageThatFitsItsWindowShowsNoScrollBarInItsFirstFrame)
{
    QWidget window;
    auto* page = new ScrollingPage;
    showFillingAWindow(window, page);
    auto* scroll = qobject_cast<QScrollArea*>(page->body());
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "before any event was handled";
    // The bar stays hidden both before and after pending events are handled.
    QCoreApplication::processEvents();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

} // namespace

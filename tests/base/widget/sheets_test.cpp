/*
 * Tests the modal sheets and popup menus: the date range dialog, the single date picker, and where
 * a popup menu is placed and what it returns. Each test opens a sheet through BaseSheets or
 * BasePopupMenus and takes the route from top() while that sheet is uppermost. It finds the
 * widgets by object name and drives them with QTest clicks or direct calls. It then checks with
 * finished() that the returned task has ended, before reading the callback's captures or awaiting
 * the task's value.
 */
#include "tests/base/widget/kit_fixture.h"

#include "base/src/widget/base_popup_menus.h"
#include "base/src/widget/base_sheets.h"
#include "base/src/widget/date_range_picker.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QPushButton>

namespace {

class SheetsTest : public KitTest {};

// Builds a Jiffy at midnight of the given day, so results can be compared against QDateTime(date,
// QTime(0, 0)).
Jiffy day(int y, int m, int d)
{
    return Jiffy(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

// The dialog opens with 1 to 10 March already chosen, so it starts out complete. Picking a single
// day throws that range away, and OK is refused until a second end is picked.
TEST_F(SheetsTest, DateRangeRefusesToConfirmWithOneEnd)
{
    int calls = 0;
    std::optional<std::pair<Jiffy, Jiffy>> range;
    auto task = BaseSheets::dateRange(
        day(2024, 3, 1),
        [&](const Jiffy& a, const Jiffy& b) {
            ++calls;
            range = {a, b};
        },
        day(2024, 3, 10));
    router::RouteHandle dialog = top();
    auto* picker = dialog->widget()->findChild<DateRangePicker*>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->calendar()->monthShown(), 3);
    EXPECT_TRUE(picker->isComplete()) << "the given range is preselected";
    // The dialog frame has a fixed 400 by 400 size; it does not follow the window.
    EXPECT_EQ(dialog->widget()->findChild<QFrame*>("dateRangeDialog")->size(), QSize(400, 400));

    picker->pick(QDate(2024, 3, 5)); // a new range: only its start so far
    EXPECT_FALSE(picker->isComplete());
    QTest::mouseClick(dialog->widget()->findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isActive()) << "OK with one end keeps the dialog open";
    EXPECT_EQ(calls, 0);

    picker->pick(QDate(2024, 3, 2)); // before the start: starts again
    // After the restart at 2 March, the 20th lies after the start and closes the range, so OK
    // hands back 2 to 20 March.
    picker->pick(QDate(2024, 3, 20));
    QTest::mouseClick(dialog->widget()->findChild<QPushButton*>("ok"), Qt::LeftButton);
    ASSERT_TRUE(finished(task));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(range->first.dateTime(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    EXPECT_EQ(range->second.dateTime(), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));

    // Cancel ends the task without calling the callback, so calls stays at the 1 counted for the
    // first dialog.
    auto cancelled = BaseSheets::dateRange(
        day(2024, 3, 1), [&](const Jiffy&, const Jiffy&) { ++calls; }, day(2024, 3, 2));
    QTest::mouseClick(top()->widget()->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    ASSERT_TRUE(finished(cancelled));
    EXPECT_EQ(calls, 1);
}

TEST_F(SheetsTest, DatePickerOpensOnTodayAndHandsBackTheStartOfThePickedDay)
{
    std::optional<Jiffy> picked;
    // With no initial date the calendar selects today; its upper bound comes from the second
    // argument and its lower bound is 1 January 1900.
    auto task = BaseSheets::date(std::nullopt, day(2099, 12, 31), [&](const Jiffy& j) { picked = j; });
    auto* calendar = top()->widget()->findChild<QCalendarWidget*>("calendar");
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    EXPECT_EQ(calendar->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2099, 12, 31));
    calendar->setSelectedDate(QDate(2030, 6, 15));
    QTest::mouseClick(top()->widget()->findChild<QPushButton*>("ok"), Qt::LeftButton);
    ASSERT_TRUE(finished(task));
    ASSERT_TRUE(picked);
    // Whatever day is selected, it comes back as the start of that day.
    EXPECT_EQ(picked->dateTime(), QDateTime(QDate(2030, 6, 15), QTime(0, 0)));
}

TEST_F(SheetsTest, PopupMenuReturnsTheChosenValueOrNothing)
{
    auto* anchor = new QPushButton(QStringLiteral("Theme"), home());
    anchor->setGeometry(100, 100, 120, 40);
    anchor->show();
    const QList<PopupMenuEntry> entries{{0, "system"}, {1, "light"}, {2, "dark"}};
    // The last argument marks the entry whose value is 1 as current, which the test reads as the
    // "current" property of items[1].
    auto chosen = BasePopupMenus::show(home(), entries, anchor, 1);
    QList<QPushButton*> items = top()->widget()->findChildren<QPushButton*>("menuItem");
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->property("current").toBool());
    // The menu's top left sits on the anchor's bottom-right pixel: for the 120 by 40 button at
    // (100, 100), that is (219, 139) in home coordinates, mapped into root.
    const QPoint corner = anchor->mapTo(root(), QPoint(anchor->width() - 1, anchor->height() - 1));
    EXPECT_EQ(top()->widget()->findChild<QWidget*>("popupMenu")->pos(), corner);
    QTest::mouseClick(items[2], Qt::LeftButton);
    ASSERT_TRUE(finished(chosen));
    // A chosen item completes the task with that entry's value; value_or only guards the read in
    // case the task returned nothing.
    EXPECT_EQ(QCoro::waitFor(chosen).value_or(QVariant()).toInt(), 2);

    auto dismissed = BasePopupMenus::show(home(), entries, anchor, 1);
    // A click at (2, 2) on the overlay lands outside the menu and dismisses it, so the task
    // completes with an empty optional.
    QTest::mouseClick(top()->widget(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(finished(dismissed));
    EXPECT_FALSE(QCoro::waitFor(dismissed).has_value());
}

// An anchor at the window's right edge (a sheet's header action): the menu stays clear of the
// edge instead of touching it.
TEST_F(SheetsTest, PopupMenuKeepsAGapFromTheWindowEdge)
{
    auto* anchor = new QPushButton(QStringLiteral("Ethernet"), home());
    // The anchor is flush with the right edge: x is width - 100 and the width is 100, so its last
    // column is the window's last column.
    anchor->setGeometry(root()->width() - 100, 20, 100, 40);
    anchor->show();
    const QList<PopupMenuEntry> entries{{0, "Ethernet"}, {1, "Wi-Fi"}};
    auto chosen = BasePopupMenus::show(home(), entries, anchor, 0);
    QWidget* menu = top()->widget()->findChild<QWidget*>("popupMenu");
    ASSERT_TRUE(menu);
    const QRect placed(menu->mapTo(root(), QPoint(0, 0)), menu->size());
    // right() is the last pixel column, so the menu must end at least 8 px inside the window's
    // final column, and begin at least 8 px from the left.
    EXPECT_LE(placed.right(), root()->width() - 1 - 8) << "menu at x " << placed.x() << " width " << placed.width();
    EXPECT_GE(placed.left(), 8);
    // The menu is dismissed so that its task ends before the test leaves.
    QTest::mouseClick(top()->widget(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(finished(chosen));
}

} // namespace

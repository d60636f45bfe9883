// A table over a list model's roles follows the live rows as the list does; pulling a list down
// at its top runs the refresh once, however often it is pulled while that refresh runs.

#include "tests/base/list/list_fixture.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/role_columns_model.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/pull_to_refresh.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <qcoro/qcorotimer.h>

namespace {

// Five passes of pending events, so the model's notice and the table's forwarding of it have both
// run.
void settleTable()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The display text of one column for every row, top to bottom.
QStringList column(const QAbstractItemModel& table, int col)
{
    QStringList out;
    for (int row = 0; row < table.rowCount(); ++row)
        out << table.index(row, col).data().toString();
    return out;
}

// One wheel notch (120 eighths of a degree) upwards, sent straight to the viewport, which is where
// a pull is detected.
void wheelUp(QWidget* viewport)
{
    const QPointF at(10, 10);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
}

} // namespace

TEST(RoleColumnsModelTest, ColumnsShowTheirRolesAndFollowTheLiveRows)
{
    auto db = openProducts();
    addProducts(*db, 3);
    // No parent here: the unique_ptr deletes the model, after the table that uses it.
    auto* model = LiveListModel::over(byPosition(*db), productRoles, nullptr);
    std::unique_ptr<LiveListModel> owner(model);
    RoleColumnsModel table(model,
                           {{QStringLiteral("NAME"), ListRole::Title}, {QStringLiteral("PRICE"), ListRole::Trailing}});
    EXPECT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("PRICE"));
    EXPECT_EQ(column(table, 0), (QStringList{"Product 1", "Product 2", "Product 3"}));

    db->write([&] {
        db->add(Product(9, QStringLiteral("Between"), 15));
        db->removeByKey<Product>(3);
    });
    // Product 9 at position 15 falls between products 1 and 2, and product 3 leaves. Calling
    // refresh directly applies this without settling events.
    model->refresh();
    EXPECT_EQ(column(table, 0), (QStringList{"Product 1", "Between", "Product 2"}));
    EXPECT_EQ(column(table, 1), (QStringList{"Rp 1000", "Rp 10000", "Rp 2000"}));

    // Swapping the query resets the list model, and the table's single row follows it.
    model->setResults<Product>(db->query<Product>(QStringLiteral("id == 9")), productRoles);
    EXPECT_EQ(column(table, 0), QStringList{"Between"});
}

TEST(PullToRefreshTest, APullAtTheTopRefreshesOnceWhileItRuns)
{
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    auto db = openProducts();
    addProducts(*db, 100);
    BaseListView list;
    list.resize(300, 400);
    list.setModel(LiveListModel::over(byPosition(*db), productRoles, &list));
    list.show();
    settleTable();

    int runs = 0;
    bool finish = false;
    // The refresh counts each run, then keeps running, waiting 5 ms at a time, until finish is
    // set. That keeps isRefreshing true while more pulls arrive.
    auto* pull = new PullToRefresh(&list, [&]() -> QCoro::Task<> {
        ++runs;
        while (!finish) {
            QTimer timer;
            timer.start(5);
            co_await timer;
        }
    });
    // At the top, the first notch does not start a refresh. The second does.
    wheelUp(list.viewport());
    EXPECT_EQ(runs, 0); // one notch is not a pull yet
    wheelUp(list.viewport());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(pull->isRefreshing());
    // Four more notches while the refresh is still running must not start a second one.
    for (int i = 0; i < 4; ++i)
        wheelUp(list.viewport());
    EXPECT_EQ(runs, 1);
    finish = true;
    // Keeps processing events until the coroutine sees finish and returns.
    QTRY_VERIFY(!pull->isRefreshing());

    // Away from the top a wheel turn up scrolls; it is no pull.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    for (int i = 0; i < 2; ++i)
        wheelUp(list.viewport());
    EXPECT_EQ(runs, 1);
}

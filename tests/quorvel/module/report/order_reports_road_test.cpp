// The facility and commission reports over a small stored fixture (report_fixture.cpp), with the
// rows each should show worked out by hand, on a wide window (table) and a narrow one (tiles).

#include "tests/quorvel/module/report/report_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/report/commission_report/commission_report_page.h"
#include "quorvel/module/report/facility_report/facility_report_page.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/widget/status_body.h"
#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// What a report shows, row by row: the table's cells in column order.
QList<QStringList> tableCells(QTableView* table)
{
    QList<QStringList> rows;
    QAbstractItemModel* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

QStringList headers(QTableView* table)
{
    QStringList out;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        out << table->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// The tiles of the narrow list: title, subtitle, caption, trailing.
QList<QStringList> tiles(QAbstractItemModel* m)
{
    QList<QStringList> rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, 0);
        rows << QStringList{i.data(ListRole::Title).toString(), i.data(ListRole::Subtitle).toString(),
                            i.data(ListRole::Caption).toString(), i.data(ListRole::Trailing).toString()};
    }
    return rows;
}

} // namespace

TEST_F(ReportRoad, FacilityReportCountsClosedOrdersPerFacilityByWholeDays)
{
    storeFixture();
    m_app->router()->go(routes::report::facilityReports);
    FacilityReportPage* page = nullptr;
    ASSERT_TRUE(waitFor([&] { return (page = shown<FacilityReportPage>()) != nullptr; }));

    // Opened on the month up to today.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(page->start(), today.addMonths(-1));
    EXPECT_EQ(page->end(), today);
    auto* period = visible<QLabel>(QStringLiteral("period"));
    ASSERT_TRUE(period);
    EXPECT_EQ(period->text(), ReportPage::periodText(today.addMonths(-1), today));
    EXPECT_EQ(ReportPage::periodText(QDate(2026, 3, 1), QDate(2026, 3, 31)), QStringLiteral("1 Mar '26 - 31 Mar '26"));
    // The title names the outlet's word for a facility; the tooltip the oldest stored order's day.
    // A branch of the rail: nothing to go back to.
    EXPECT_FALSE(visible<QAbstractButton>(QStringLiteral("back")));
    auto* title = visible<QLabel>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), i18n::tr(QStringLiteral("some_report"), {Privates::facilityLabel()}));
    auto* info = visible<QAbstractButton>(QStringLiteral("information"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->toolTip(),
              i18n::tr(QStringLiteral("data_available_from"),
                       {Formats::dateAlternative(
                           objectdb::Timestamp::fromDateTime(QDateTime(QDate(2026, 2, 28), QTime(23, 59))))}));
    EXPECT_TRUE(info->toolTip().contains(QStringLiteral("28 Feb '26"))) << info->toolTip().toStdString();

    page->setRange(rangeStart(), rangeEnd());
    pause(100);
    QTableView* table = nullptr;
    ASSERT_TRUE(waitFor([&] { return (table = visible<QTableView>(QStringLiteral("reportTable"))) != nullptr; }));
    EXPECT_EQ(headers(table),
              (QStringList{QStringLiteral("NAME"), QStringLiteral("GROUP"), QStringLiteral("CAPACITY"),
                           QStringLiteral("USAGE")}));
    // Kept, newest first: T-03 (31 Mar 23:59, Meja 1), T-08 (30 Mar, the deleted facility), T-07
    // (25 Mar, Bar), T-02 and T-01 (Meja 1), T-09 (1 Mar 00:00, Meja 2). Left out: T-04 (1 Apr
    // 00:00), T-05 (OPEN), T-06 (CANCEL), T-10 (28 Feb), T-11 (no facility).
    const QList<QStringList> expected{
        {QStringLiteral("Meja 1"), QStringLiteral("Indoor"), QStringLiteral("4 pax"), QStringLiteral("3")},
        {QStringLiteral("Meja Lama (deleted)"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("1")},
        {QStringLiteral("Bar"), QStringLiteral("Uncategorized"), QStringLiteral("0 pax"), QStringLiteral("1")},
        {QStringLiteral("Meja 2"), QStringLiteral("Indoor"), QStringLiteral("4 pax"), QStringLiteral("1")},
    };
    EXPECT_EQ(tableCells(table), expected);
    EXPECT_EQ(table->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(table->model()->index(0, 0).data(Qt::TextAlignmentRole).isValid());

    // A newer closed order on Meja 2 redraws the report at once and moves Meja 2 up.
    store({order(QStringLiteral("T-12"), QDateTime(QDate(2026, 3, 31), QTime(8, 0)), QStringLiteral("CLOSED"),
                 std::pair<qint64, QString>{2, QStringLiteral("Meja 2")})});
    ASSERT_TRUE(waitFor([&] {
        table = visible<QTableView>(QStringLiteral("reportTable"));
        return table && table->model()->rowCount() == 4
            && table->model()->index(1, 0).data() == QStringLiteral("Meja 2");
    }));
    EXPECT_EQ(table->model()->index(1, 3).data().toString(), QStringLiteral("2"));

    // Narrow: one tile per row, "Capacity : 4 pax" under the group, the usage at the end (the
    // narrow route table has a page of its own, on the default period again).
    m_app->resize(400, 800);
    pause(100);
    m_app->router()->go(routes::report::facilityReports);
    ASSERT_TRUE(waitFor([&] { return (page = shown<FacilityReportPage>()) != nullptr; }));
    page->setRange(rangeStart(), rangeEnd());
    BaseListView* list = nullptr;
    ASSERT_TRUE(waitFor([&] { return (list = visible<BaseListView>(QStringLiteral("reportList"))) != nullptr; }));
    const QList<QStringList> narrow = tiles(list->model());
    ASSERT_EQ(narrow.size(), 4);
    EXPECT_EQ(narrow[0],
              (QStringList{QStringLiteral("Meja 1"), QStringLiteral("Indoor"), QStringLiteral("Capacity : 4 pax"),
                           QStringLiteral("3")}));
    EXPECT_EQ(narrow[3],
              (QStringList{QStringLiteral("Bar"), QStringLiteral("Uncategorized"), QStringLiteral("Capacity : 0 pax"),
                           QStringLiteral("1")}));
    m_app->resize(1280, 720);
    pause(100);
    m_app->router()->go(routes::report::facilityReports);
    ASSERT_TRUE(waitFor([&] { return (page = shown<FacilityReportPage>()) != nullptr; }));

    // A range without closed orders: the no-data view, and the tooltip still there.
    page->setRange(QDate(2025, 1, 1), QDate(2025, 1, 31));
    ASSERT_TRUE(waitFor([&] { return visible<StatusBody>(QStringLiteral("noData")) != nullptr; }));
    EXPECT_TRUE(visible<QAbstractButton>(QStringLiteral("information")));
}

TEST_F(ReportRoad, CommissionReportSumsTruncatedCommissionsPerStaff)
{
    storeFixture();
    m_app->router()->go(routes::report::commissionReports);
    CommissionReportPage* page = nullptr;
    ASSERT_TRUE(waitFor([&] { return (page = shown<CommissionReportPage>()) != nullptr; }));
    EXPECT_EQ(visible<QLabel>(QStringLiteral("title"))->text(), i18n::tr(QStringLiteral("commission_report")));
    page->setRange(rangeStart(), rangeEnd());
    QTableView* table = nullptr;
    ASSERT_TRUE(waitFor([&] { return (table = visible<QTableView>(QStringLiteral("reportTable"))) != nullptr; }));
    // The third column is the amount and the fourth the frequency, as their headings say.
    EXPECT_EQ(headers(table),
              (QStringList{QStringLiteral("NAME"), QStringLiteral("EMAIL"), QStringLiteral("AMOUNT"),
                           QStringLiteral("FREQUENCY")}));
    // Kept newest first: T-03 (Andi 1500.75, Budi none), T-02 (Budi none), T-01 (Andi 2500.50,
    // Citra 100.99). Andi: 1500 + 2500 = 4000 over 2; Citra: 100 over 1; Budi never had one: no
    // row. T-04 (the next day), T-05 (OPEN) and T-06 (CANCEL) add nothing.
    const QList<QStringList> expected{
        {QStringLiteral("Andi"), QStringLiteral("staff-1"), QStringLiteral("4.000"), QStringLiteral("2")},
        {QStringLiteral("Citra"), QStringLiteral("staff-3"), QStringLiteral("100"), QStringLiteral("1")},
    };
    EXPECT_EQ(tableCells(table), expected);

    m_app->resize(400, 800);
    pause(100);
    m_app->router()->go(routes::report::commissionReports);
    ASSERT_TRUE(waitFor([&] { return (page = shown<CommissionReportPage>()) != nullptr; }));
    page->setRange(rangeStart(), rangeEnd());
    BaseListView* list = nullptr;
    ASSERT_TRUE(waitFor([&] { return (list = visible<BaseListView>(QStringLiteral("reportList"))) != nullptr; }));
    EXPECT_EQ(tiles(list->model()),
              (QList<QStringList>{{QStringLiteral("Andi"), QStringLiteral("staff-1"), QStringLiteral("Frequency : 2"),
                                   QStringLiteral("4.000")},
                                  {QStringLiteral("Citra"), QStringLiteral("staff-3"), QStringLiteral("Frequency : 1"),
                                   QStringLiteral("100")}}));
    // Reached with nothing below it, the narrow page's way back leads home.
    click(QStringLiteral("back"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/"); })) << location().toStdString();
    m_app->resize(1280, 720);
    pause(100);
    m_app->router()->go(routes::report::commissionReports);
    ASSERT_TRUE(waitFor([&] { return (page = shown<CommissionReportPage>()) != nullptr; }));

    page->setRange(QDate(2026, 4, 2), QDate(2026, 4, 30));
    ASSERT_TRUE(waitFor([&] { return visible<StatusBody>(QStringLiteral("noData")) != nullptr; }));
}

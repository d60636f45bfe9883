// The deposit-mutation report against the fake server: the query each load sends (date-only
// begin and until; customerId and type only when set), the filter, opening for one customer from
// the customer form, the failure and no-data views and their pull-to-refresh.

#include "tests/quorvel/module/report/report_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_page.h"

#include "base/src/widget/base_spinner_field.h"
#include "base/src/widget/status_body.h"
#include "platform/router/router.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>

namespace {

using Query = QList<QPair<QString, QString>>;

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

Query query(const QDate& begin, const QDate& until, std::optional<QString> customer = std::nullopt,
            std::optional<QString> type = std::nullopt)
{
    Query q{{QStringLiteral("begin"), day(begin)}, {QStringLiteral("until"), day(until)}};
    if (customer)
        q.append({QStringLiteral("customerId"), *customer});
    if (type)
        q.append({QStringLiteral("type"), *type});
    return q;
}

} // namespace

class DepositMutationRoad : public ReportRoad {
protected:
    void prepareDataset(fakeserver::FakeDataset& d) override
    {
        ReportRoad::prepareDataset(d);
        const QDate today = QDate::currentDate();
        const auto at = [](const QDate& date) {
            return (date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T10:15:00")).toStdString();
        };
        d.depositMutations = {
            {{"number", "DM-001"},
             {"type", "TOPUP_DEPOSITO"},
             {"outlet", "Outlet Demo"},
             {"customer", "Pelanggan 5"},
             {"customerId", 5},
             {"note", "Setoran"},
             {"beginning", 0},
             {"mutation", 100000},
             {"ending", 100000},
             {"date", at(today.addDays(-3))}},
            {{"number", "DM-002"},
             {"type", "SALES"},
             {"outlet", "Outlet Demo"},
             {"customer", "Pelanggan 5"},
             {"customerId", 5},
             {"note", nullptr},
             {"beginning", 100000},
             {"mutation", -25000},
             {"ending", 75000},
             {"date", at(today.addDays(-1))}},
            {{"number", "DM-003"},
             {"type", "SALES"},
             {"outlet", "Outlet Demo"},
             {"customer", "Pelanggan 10"},
             {"customerId", 10},
             {"note", "Makan siang"},
             {"beginning", 50000},
             {"mutation", -12500.5},
             {"ending", 37499.5},
             {"date", at(today)}},
            // Three years back: only the five-year period of one customer reaches it.
            {{"number", "DM-000"},
             {"type", "ADDITION_DEPOSITO"},
             {"outlet", "Outlet Demo"},
             {"customer", "Pelanggan 5"},
             {"customerId", 5},
             {"note", "Bonus"},
             {"beginning", 0},
             {"mutation", 5000},
             {"ending", 5000},
             {"date", at(today.addYears(-3))}},
        };
    }

    // Waits for the report's load number `count` and the page to settle after it.
    bool waitForLoad(std::size_t count)
    {
        return waitFor([&] {
            auto* page = shown<DepositMutationReportPage>();
            return server.dataset().depositMutationQueries.size() >= count && page && !page->isLoading();
        });
    }
    Query lastQuery() { return server.dataset().depositMutationQueries.back(); }
    QStringList numbers()
    {
        QStringList out;
        if (auto* page = shown<DepositMutationReportPage>(); page && page->rows())
            for (const auto& row : *page->rows())
                out << row.number.value_or(QString());
        return out;
    }
};

TEST_F(DepositMutationRoad, OpensOnTheLastMonthAndReloadsWithTheFilterAsSet)
{
    const QDate today = QDate::currentDate();
    m_app->router()->go(routes::report::depositMutationReports);
    ASSERT_TRUE(waitForLoad(1));
    auto* page = shown<DepositMutationReportPage>();
    EXPECT_EQ(lastQuery(), query(today.addMonths(-1), today));
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("DM-001"), QStringLiteral("DM-002"), QStringLiteral("DM-003")}));
    EXPECT_EQ(visible<QLabel>(QStringLiteral("period"))->text(), ReportPage::periodText(today.addMonths(-1), today));

    // Wide: a table of the nine columns in order, number and type at the start, the rest at the end.
    QTableView* table = nullptr;
    ASSERT_TRUE(waitFor([&] { return (table = visible<QTableView>(QStringLiteral("reportTable"))) != nullptr; }));
    ASSERT_EQ(table->model()->columnCount(), 9);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NUMBER"));
    EXPECT_EQ(table->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("ENDING"));
    EXPECT_EQ(table->model()->index(2, 0).data().toString(), QStringLiteral("DM-003"));
    EXPECT_EQ(table->model()->index(2, 7).data().toString(), QStringLiteral("-12.500,5"));
    EXPECT_EQ(table->model()->index(2, 7).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // The filter's "save": customer and type, both sent.
    page->applyFilter(5, QStringLiteral("SALES"));
    ASSERT_TRUE(waitForLoad(2));
    EXPECT_EQ(lastQuery(), query(today.addMonths(-1), today, QStringLiteral("5"), QStringLiteral("SALES")));
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("DM-002")});

    // The dialog starts on the page's choices; its close button changes nothing.
    router::RouteHandle dialog = page->openFilter();
    ASSERT_TRUE(dialog);
    BaseSpinnerField* customer = nullptr;
    ASSERT_TRUE(waitFor([&] { return (customer = visible<BaseSpinnerField>(QStringLiteral("customer"))) != nullptr; }));
    EXPECT_EQ(customer->value().toLongLong(), 5);
    // Only members with a server id are offered: of the demo's five customers, customer 5.
    EXPECT_EQ(customer->current() ? customer->current()->title : QString(),
              QStringLiteral("081200000005 - Pelanggan 5"));
    EXPECT_EQ(visible<BaseSpinnerField>(QStringLiteral("type"))->value().toString(), QStringLiteral("SALES"));
    click(QStringLiteral("close"));
    ASSERT_TRUE(waitFor([&] { return !visible<QWidget>(QStringLiteral("depositMutationFilter")); }));
    pause(100);
    EXPECT_EQ(server.dataset().depositMutationQueries.size(), 2u);
    EXPECT_EQ(page->customerId(), std::optional<qint64>(5));

    // "reset" in the dialog drops both and reloads.
    page->openFilter();
    ASSERT_TRUE(waitFor([&] { return visible<QWidget>(QStringLiteral("depositMutationFilter")) != nullptr; }));
    click(QStringLiteral("reset"));
    ASSERT_TRUE(waitForLoad(3));
    EXPECT_EQ(lastQuery(), query(today.addMonths(-1), today));
    EXPECT_FALSE(page->customerId());
    EXPECT_FALSE(page->type());

    // A type alone is sent alone; a new period reloads with its days and shows them.
    page->applyFilter(std::nullopt, QStringLiteral("TOPUP_DEPOSITO"));
    ASSERT_TRUE(waitForLoad(4));
    EXPECT_EQ(lastQuery(), query(today.addMonths(-1), today, std::nullopt, QStringLiteral("TOPUP_DEPOSITO")));
    page->setRange(today.addDays(-7), today.addDays(-2));
    ASSERT_TRUE(waitForLoad(5));
    EXPECT_EQ(lastQuery(), query(today.addDays(-7), today.addDays(-2), std::nullopt, QStringLiteral("TOPUP_DEPOSITO")));
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("DM-001")});
    EXPECT_EQ(visible<QLabel>(QStringLiteral("period"))->text(),
              ReportPage::periodText(today.addDays(-7), today.addDays(-2)));
}

TEST_F(DepositMutationRoad, OpenedForACustomerStartsFiveYearsBackWithThatCustomer)
{
    const QDate today = QDate::currentDate();
    // As the customer form's menu pushes it.
    m_app->router()->pushRoute(routes::report::depositMutationReports,
                               router::Extra{{QStringLiteral("customerId"), qint64(5)}});
    ASSERT_TRUE(waitForLoad(1));
    auto* page = shown<DepositMutationReportPage>();
    EXPECT_EQ(lastQuery(), query(today.addYears(-5), today, QStringLiteral("5")));
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("DM-001"), QStringLiteral("DM-002"), QStringLiteral("DM-000")}));
    // "reset" drops the customer and keeps the five years.
    page->resetFilter();
    ASSERT_TRUE(waitForLoad(2));
    EXPECT_EQ(lastQuery(), query(today.addYears(-5), today));
}

TEST_F(DepositMutationRoad, TheCustomerFormOpensItForItsCustomerAfterTheRailOpenedIt)
{
    const QDate today = QDate::currentDate();
    // The rail's report first, for every customer; then home, and the customer form's menu.
    m_app->router()->go(routes::report::depositMutationReports);
    ASSERT_TRUE(waitForLoad(1));
    m_app->router()->go(routes::shell::home);
    pause(100);
    m_app->router()->pushRoute(routes::report::depositMutationReports,
                               router::Extra{{QStringLiteral("customerId"), qint64(5)}});
    ASSERT_TRUE(waitForLoad(2));
    EXPECT_EQ(lastQuery(), query(today.addYears(-5), today, QStringLiteral("5")));
    EXPECT_EQ(shown<DepositMutationReportPage>()->customerId(), std::optional<qint64>(5));
}

TEST_F(DepositMutationRoad, AFailedLoadShowsTheFailureViewWhosePullReloads)
{
    server.dataset().depositMutationFailures = 1;
    m_app->router()->go(routes::report::depositMutationReports);
    ASSERT_TRUE(waitForLoad(1));
    StatusBody* fail = nullptr;
    ASSERT_TRUE(waitFor([&] { return (fail = visible<StatusBody>(QStringLiteral("loadingFail"))) != nullptr; }));
    EXPECT_FALSE(shown<DepositMutationReportPage>()->rows());
    // The server's own error text, through the client's overlay.
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), QStringLiteral("Laporan sedang tidak tersedia"));
    closeOverlay(QStringLiteral("errorOverlay"));
    ASSERT_TRUE(fail->canRefresh());
    fail->refresh();
    ASSERT_TRUE(waitForLoad(2));
    EXPECT_EQ(numbers().size(), 3);
    EXPECT_TRUE(waitFor([&] { return visible<QTableView>(QStringLiteral("reportTable")) != nullptr; }));
}

TEST_F(DepositMutationRoad, AnEmptyAnswerShowsNoDataWhosePullReloads)
{
    server.dataset().depositMutations.clear();
    m_app->router()->go(routes::report::depositMutationReports);
    ASSERT_TRUE(waitForLoad(1));
    StatusBody* none = nullptr;
    ASSERT_TRUE(waitFor([&] { return (none = visible<StatusBody>(QStringLiteral("noData"))) != nullptr; }));
    ASSERT_TRUE(none->canRefresh());
    none->refresh();
    ASSERT_TRUE(waitForLoad(2));
    EXPECT_EQ(server.dataset().depositMutationQueries.size(), 2u);
}

// The dashboard's figures and lists, computed from a small stored week.
#include "tests/quorvel/module/shell/home/home_fixture.h"

#include "platform/prefs/store.h"
#include "quorvel/module/shell/home/home_bloc.h"

#include <QLocale>

namespace {

using namespace homefixture;
using Dir = HomeTrend::Direction;

TEST_F(HomeTest, FiguresOfTheDayAgainstYesterday)
{
    storeWeek();
    const HomeFigures f = HomeBloc::figures(clock->now());

    EXPECT_EQ(f.orders.value, 3);
    EXPECT_EQ(f.orders.trend, (HomeTrend{Dir::up, "50%"})); // 3 against 2
    EXPECT_EQ(f.openBills.value, 2);                        // whatever their day
    EXPECT_EQ(f.openBills.trend, HomeTrend{});
    EXPECT_EQ(f.cancelledOrders.value, 1);
    EXPECT_EQ(f.cancelledOrders.trend, HomeTrend{}); // 1 against 1
    EXPECT_EQ(f.productsSold.value, 9);
    EXPECT_EQ(f.productsSold.trend, (HomeTrend{Dir::up, "12%"})); // 12.5 % rounds down

    EXPECT_EQ(f.salesToday, Decimal128("10000")); // every status counts
    EXPECT_EQ(f.salesYesterday, Decimal128("8000"));
    EXPECT_EQ(f.salesTrend, (HomeTrend{Dir::up, "25%"}));

    // Seven days, oldest first, today last; weekday names in the system's locale.
    ASSERT_EQ(f.series.size(), 7);
    QList<qint64> values;
    for (const HomeChartPoint& p : f.series)
        values.append(p.value);
    EXPECT_EQ(values, (QList<qint64>{0, 0, 0, 2500, 0, 8000, 10000})); // 2500.5 truncated
    EXPECT_EQ(f.series.last().label, QLocale::system().toString(QDate(2024, 5, 17), QStringLiteral("ddd")));
    EXPECT_EQ(f.series.first().label, QLocale::system().toString(QDate(2024, 5, 11), QStringLiteral("ddd")));

    ASSERT_EQ(f.performance.size(), 3);
    EXPECT_EQ(f.performance[0].name, "Tea");
    EXPECT_EQ(f.performance[0].sold, 6);
}

TEST_F(HomeTest, AnEmptyStoreGivesZeroesAndNoBadges)
{
    const HomeFigures f = HomeBloc::figures(clock->now());
    for (const HomeSummaryCard* c : {&f.orders, &f.openBills, &f.cancelledOrders, &f.productsSold}) {
        EXPECT_EQ(c->value, 0);
        EXPECT_EQ(c->trend.direction, Dir::none);
    }
    EXPECT_EQ(f.salesTrend.direction, Dir::none);
    EXPECT_EQ(f.series.size(), 7);
    EXPECT_TRUE(f.performance.isEmpty());
}

TEST(HomeTrendTest, BadgeRule)
{
    struct Case {
        qint64 today, yesterday;
        HomeTrend expected;
    };
    const Case cases[] = {
        {5, 0, {}},                 // yesterday had nothing: no badge at all
        {4, 4, {}},                 // unchanged
        {9, 8, {Dir::up, "12%"}},   // 12.5
        {7, 8, {Dir::down, "13%"}}, // -12.5 floors to -13
        {0, 3, {Dir::down, "100%"}},
        {2500, 1, {Dir::up, "249.900%"}}, // spelled with the thousands mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeBloc::trend(c.today, c.yesterday), c.expected) << c.today << " vs " << c.yesterday;

    EXPECT_EQ(HomeBloc::salesTrend(Decimal128("100"), Decimal128::zero()), HomeTrend{});
    EXPECT_EQ(HomeBloc::salesTrend(Decimal128("100"), Decimal128("100")), HomeTrend{});
    EXPECT_EQ(HomeBloc::salesTrend(Decimal128("87.5"), Decimal128("100")), (HomeTrend{Dir::down, "13%"}));
}

TEST(HomeNewsTest, TagsFilterAndLinks)
{
    prefs::Store::resetInstance(); // the video hosts' defaults, not a test server's
    std::vector<News> news = {
        News(1, {.title = "Green", .tags = "green tea,promo"}),
        News(2, {.title = "Steak", .tags = "steak"}),
        News(3, {.title = "Untagged"}),
        News(4, {.title = "Again", .tags = "promo, promo"}),
    };
    // Pieces are not trimmed; the untagged record adds the empty tag; repeats are dropped.
    EXPECT_EQ(HomeBloc::newsTags(news), (QStringList{"all", "green tea", "promo", "steak", "", " promo"}));
    EXPECT_EQ(HomeBloc::newsTags({}), QStringList{"all"});

    auto titles = [](const std::vector<News>& list) {
        QStringList out;
        for (const News& n : list)
            out.append(n.title().value_or(QString()));
        return out;
    };
    EXPECT_EQ(titles(HomeBloc::filteredNews(news, "all")), (QStringList{"Green", "Steak", "Untagged", "Again"}));
    EXPECT_EQ(titles(HomeBloc::filteredNews(news, "tea")), (QStringList{"Green", "Steak"})); // substring match
    EXPECT_EQ(titles(HomeBloc::filteredNews(news, "")), (QStringList{"Green", "Steak", "Untagged", "Again"}));
    EXPECT_EQ(titles(HomeBloc::filteredNews(news, "gone")), QStringList{});

    EXPECT_EQ(HomeBloc::newsLink(News(5, {.targetType = "URL", .targetUrl = "https://example.invalid/a"})),
              QStringLiteral("https://example.invalid/a"));
    EXPECT_EQ(HomeBloc::newsLink(News(6, {.targetType = "URL"})), QString());
    EXPECT_EQ(HomeBloc::newsLink(News(7, {.targetType = "YOUTUBE_VIDEO", .targetYoutubeId = "abc_1"})),
              QStringLiteral("https://www.youtube.com/watch?v=abc_1"));
    EXPECT_EQ(HomeBloc::newsLink(News(8, {.targetType = "IMAGE", .targetUrl = "x"})), std::nullopt);
    EXPECT_EQ(HomeBloc::videoThumbnail("abc_1").toString(), "https://img.youtube.com/vi/abc_1/hqdefault.jpg");
}

TEST(HomeNewsTest, RunningTextAndNewsColumns)
{
    EXPECT_EQ(HomeBloc::runningText({}), QString());
    EXPECT_EQ(HomeBloc::runningText({RunningText(1, {.description = "Promo"}), RunningText(2, {}),
                                     RunningText(3, {.description = "Libur"})}),
              QStringLiteral("Promo  \u25CF    \u25CF  Libur"));
    EXPECT_EQ(HomeBloc::newsColumns(100), 1);
    EXPECT_EQ(HomeBloc::newsColumns(719), 1);
    EXPECT_EQ(HomeBloc::newsColumns(720), 2);
}

TEST_F(HomeTest, MenuHoldsSevenGridEntriesAllAndTwelveInTheSheet)
{
    const QList<HomeMenu> menus = HomeBloc::menus();
    QStringList grid, sheet, redraw;
    for (const HomeMenu& m : menus) {
        if (m.inGrid)
            grid.append(m.route.isEmpty() ? QStringLiteral("all") : m.route);
        if (m.inSheet)
            sheet.append(m.route);
        if (m.redrawOnReturn)
            redraw.append(m.route);
    }
    EXPECT_EQ(grid,
              (QStringList{"/orders", "/cash-recapitulations", "/customers", "/facilities", "/promotions",
                           "/productions", "/stock-opnames", "all"}));
    EXPECT_EQ(sheet.size(), 12);
    EXPECT_EQ(sheet.mid(7),
              (QStringList{"/staffs", "/facility-reports", "/commission-reports", "/order-status-board",
                           "/deposit-mutation-reports"}));
    EXPECT_EQ(redraw,
              (QStringList{"/orders", "/cash-recapitulations", "/customers", "/facilities", "/order-status-board"}));
}

} // namespace

// The dashboard page: layout choice by width, sections present or left out, tag selection and
// rebuilds on store changes, and the dashboard's tour steps.
#include "tests/quorvel/module/shell/home/home_fixture.h"
#include "tests/support/language_scope.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/module/shell/home/home_bloc.h"
#include "quorvel/module/shell/home/home_page.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace homefixture;

class HomePageTest : public HomeTest {
protected:
    std::unique_ptr<HomePage> open(int width, int height = 800)
    {
        auto page = std::make_unique<HomePage>();
        page->resize(width, height);
        page->show();
        settle();
        page->rebuild();
        return page;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static int count(const HomePage& page, const char* name)
    {
        return int(page.findChildren<QWidget*>(QString::fromLatin1(name)).size());
    }
};

TEST_F(HomePageTest, LayoutFollowsTheWidthWithSixHundredBeingWide)
{
    storeWeek();
    auto wide = open(600);
    EXPECT_FALSE(wide->isMobileLayout());
    EXPECT_EQ(count(*wide, "home_desktop"), 1);
    EXPECT_EQ(count(*wide, "home_menu"), 0);
    EXPECT_EQ(count(*wide, "home_product_performance"), 1);

    auto narrow = open(599);
    EXPECT_TRUE(narrow->isMobileLayout());
    EXPECT_EQ(count(*narrow, "home_menu"), 1);
    EXPECT_EQ(count(*narrow, "home_header"), 1);
    EXPECT_EQ(count(*narrow, "home_menu_entry"), 8);

    narrow->resize(900, 800);
    settle();
    EXPECT_FALSE(narrow->isMobileLayout());
}

TEST_F(HomePageTest, EmptyDaySectionsAndBadges)
{
    auto mobile = open(400);
    // No sales today: the narrow layout leaves the product card out; the wide one keeps an empty pie.
    EXPECT_EQ(count(*mobile, "home_product_performance"), 0);
    EXPECT_EQ(count(*mobile, "home_running_text"), 0);
    EXPECT_EQ(count(*mobile, "home_trend_up") + count(*mobile, "home_trend_down"), 0);
    EXPECT_EQ(count(*mobile, "home_latest_updates"), 1); // the heading stays without videos
    auto desktop = open(1280);
    EXPECT_EQ(count(*desktop, "home_product_performance"), 1);
    const auto chips = desktop->findChildren<QPushButton*>(QStringLiteral("home_news_tag"));
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips.first()->property("tag").toString(), "all");
    EXPECT_EQ(count(*desktop, "home_news_item"), 0);
}

// The sales chart counts whole rupiah: its value ticks are whole numbers from zero up to at least
// the best day, also on a week without sales or with very small ones.
TEST_F(HomePageTest, SalesChartTicksAreWholeNumbersCoveringTheBestDay)
{
    const char* todays[] = {nullptr, "1", "2", "3", "10", "7000"};
    for (const char* amount : todays) {
        db().write([&] { db().removeAll<Order>(); });
        if (amount)
            store(orderWith("T", "CLOSED", daysAgo(0, QTime(8, 0)), dec(amount)));
        auto page = open(1280);
        auto* view = page->findChild<QChartView*>(QStringLiteral("home_sales_chart_view"));
        ASSERT_TRUE(view);
        const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        auto* axis = qobject_cast<QCategoryAxis*>(axes.first());
        ASSERT_TRUE(axis);
        const QStringList labels = axis->categoriesLabels();
        ASSERT_GE(labels.size(), 2) << (amount ? amount : "none");
        double top = 0;
        for (const QString& label : labels) {
            const double value = axis->endValue(label);
            EXPECT_EQ(value, std::floor(value)) << label.toStdString();
            EXPECT_FALSE(label.contains(QLatin1Char(','))) << label.toStdString();
            top = std::max(top, value);
        }
        EXPECT_GE(top, amount ? QString::fromLatin1(amount).toDouble() : 1.0);
    }
}

TEST_F(HomePageTest, StoreChangesAndTagChoiceRebuild)
{
    storeWeek();
    auto page = open(1280);
    EXPECT_EQ(count(*page, "home_trend_up"), 3); // orders, products sold, sales
    const int builds = page->buildCount();

    store(RunningText(1, {.description = "Diskon akhir pekan"}));
    store(News(1, {.title = "Green", .tags = "green tea"}));
    store(News(2, {.title = "Steak", .tags = "steak"}));
    store(News(3, {.title = "Cake", .tags = "cake"}));
    settle();
    EXPECT_GT(page->buildCount(), builds);
    EXPECT_EQ(count(*page, "home_running_text"), 1);
    EXPECT_EQ(count(*page, "home_news_item"), 3);

    page->selectTag("tea"); // a tag that is no chip still filters by substring
    EXPECT_EQ(count(*page, "home_news_item"), 2);
    const auto chips = page->findChildren<QPushButton*>(QStringLiteral("home_news_tag"));
    for (QPushButton* chip : chips)
        EXPECT_FALSE(chip->property("selected").toBool());

    QPushButton* cake = nullptr;
    for (QPushButton* chip : chips) {
        if (chip->property("tag").toString() == "cake")
            cake = chip;
    }
    ASSERT_NE(cake, nullptr);
    cake->click();
    EXPECT_EQ(page->selectedTag(), "cake");
    EXPECT_EQ(count(*page, "home_news_item"), 1);
    const int afterCake = page->buildCount();
    page->selectTag("cake"); // the selected chip does nothing
    EXPECT_EQ(page->buildCount(), afterCake);
}

// The page is drawn first with its cards and its chart empty (a week of orders is not read
// before the first frame); the figures are read on the turn after that frame, and the page is
// rebuilt with them on both layouts.
TEST_F(HomePageTest, TheFirstFrameStandsEmptyAndTheFiguresFollowIt)
{
    // In the cashier's language, for the picture of the first frame.
    const testsupport::LanguageScope language(i18n::fallbackLocale());
    storeWeek();
    const HomeFigures expected = HomeBloc::figures(clock->now());
    const QStringList cards = {"total_order", "open_bill", "cancelled_order", "product_sold"};
    auto value = [](const HomePage& page, const QString& card) {
        auto* box = page.findChild<QWidget*>(QStringLiteral("home_card_") + card);
        auto* label = box ? box->findChild<QLabel*>(QStringLiteral("home_card_value")) : nullptr;
        return label ? label->text() : QStringLiteral("(no card)");
    };
    for (int width : {1280, 400}) {
        SCOPED_TRACE(width);
        auto page = std::make_unique<HomePage>();
        page->resize(width, 800);
        page->show();
        EXPECT_FALSE(page->figuresShown());
        EXPECT_EQ(page->buildCount(), 1);
        for (const QString& card : cards)
            EXPECT_EQ(value(*page, card).trimmed(), QString()) << card.toStdString();
        EXPECT_EQ(count(*page, "home_trend_up") + count(*page, "home_trend_down"), 0);
        // No chart is made for the first frame: the week's place stands empty.
        EXPECT_EQ(page->findChildren<QChartView*>().size(), 0);
        EXPECT_EQ(count(*page, "home_sales_chart_place"), 1);
        EXPECT_EQ(count(*page, "home_product_performance"), 1); // its place is kept on both layouts
        auto cardHeight = [&] { return page->findChild<QWidget*>("home_card_total_order")->sizeHint().height(); };
        const int emptyHeight = cardHeight();

        QSignalSpy filled(page.get(), &HomePage::figuresFilled);
        // The first frame: it is drawn before anything is read. With QUORVEL_PICTURES_DIR set it
        // is kept for a look by eye.
        EXPECT_TRUE(testsupport::showsText(*page, QStringLiteral("Total pesanan")));
        const QPixmap first = page->grab();
        if (const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR"); !dir.isEmpty())
            first.save(dir + QStringLiteral("/home_first_frame_%1.png").arg(width));
        EXPECT_FALSE(page->figuresShown());
        ASSERT_TRUE(filled.wait(5000));
        EXPECT_TRUE(page->figuresShown());
        EXPECT_EQ(page->buildCount(), 2);
        EXPECT_EQ(value(*page, "total_order"), Formats::spell(expected.orders.value));
        EXPECT_EQ(value(*page, "open_bill"), Formats::spell(expected.openBills.value));
        EXPECT_EQ(value(*page, "cancelled_order"), Formats::spell(expected.cancelledOrders.value));
        EXPECT_EQ(value(*page, "product_sold"), Formats::spell(expected.productsSold.value));
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("home_sales_today"))->text(),
                  Formats::spell(expected.salesToday));
        auto* chart = page->findChild<QChartView*>(QStringLiteral("home_sales_chart_view"));
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->chart()->series().size(), 1);
        EXPECT_EQ(count(*page, "home_trend_up"), 3); // orders, products sold, sales
        // Within a pixel or two (the badge centres on the row): the cards do not jump.
        EXPECT_NEAR(cardHeight(), emptyHeight, 2);
        settle();
        EXPECT_EQ(filled.size(), 1) << "the figures are read once";
    }
}

// The program draws its first frame while its window is still hidden and shows the window after
// it; on a desktop the window reaches the screen some turns of the event loop later. That hidden
// frame is not the first one on screen: the figures wait for a frame drawn with the window shown.
TEST_F(HomePageTest, AFrameDrawnWhileHiddenLeavesTheFiguresForTheFirstFrameOnScreen)
{
    storeWeek();
    QWidget window;
    window.resize(1280, 800);
    auto* page = new HomePage;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    QSignalSpy filled(page, &HomePage::figuresFilled);

    (void)window.grab(); // the frame drawn before the window shows
    EXPECT_EQ(page->buildCount(), 1);
    QTest::qWait(50);
    EXPECT_FALSE(page->figuresShown()) << "read before anything reached the screen";
    EXPECT_EQ(filled.size(), 0);

    window.show();
    (void)window.grab(); // the first frame on screen
    EXPECT_FALSE(page->figuresShown());
    ASSERT_TRUE(filled.wait(5000));
    EXPECT_TRUE(page->figuresShown());
    EXPECT_EQ(page->buildCount(), 2);
}

// Names from outside (an item sold today, a news title) are shown as written, never laid out as
// markup.
TEST_F(HomePageTest, OutsideTextIsShownAsPlainText)
{
    Order sold = orderWith("M", "CLOSED", daysAgo(0, QTime(8, 0)), dec("1000"));
    sold.details() = {line(1, 21, "<b>Kopi</b> <img src=x>", "3")};
    store(sold);
    store(News(1, {.title = "<i>Promo</i>", .tags = "promo"}));
    auto page = open(1280);
    for (const QString& written : {QStringLiteral("<b>Kopi</b> <img src=x>"), QStringLiteral("<i>Promo</i>")}) {
        SCOPED_TRACE(written.toStdString());
        int shown = 0;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text() != written)
                continue;
            ++shown;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
        EXPECT_GT(shown, 0);
    }
}

// On the narrow layout the menu's order, cash recapitulation and customer entries are the tour's
// targets; the sale step has no target on this page and is passed over.
TEST_F(HomePageTest, NarrowLayoutStartsTheTourAtTheMenu)
{
    auto page = open(400);
    clock->advance(0);
    clock->advance(500);
    ASSERT_EQ(Guidances::tour().currentStep(), Guidance::mainOrder);
    QWidget* target = GuidanceInfo::key(Guidance::mainOrder).target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->property("route").toString(), "/orders");
    Guidances::tour().complete();
    EXPECT_EQ(Guidances::tour().currentStep(), Guidance::mainCashRecapitulation);
}

} // namespace

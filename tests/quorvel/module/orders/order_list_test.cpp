// The order list as the database filters it: status tab × date range × search text, facility
// mode, the live following of the store and the pending mark.

#include "tests/quorvel/app_shell/shell_fixture.h"

#include "quorvel/module/orders/order_list/order_list_page.h"
#include "quorvel/module/orders/order_list/order_row_delegate.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/sync_queue_dao.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using objectdb::Timestamp;

class OrderListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellFixture::freshApplicationState();
        today = QDate::currentDate();
        store("TRX-AAA1", "CLOSED", at(0, QTime(10, 0)), QStringLiteral("Budi"));
        store("TRX-BBB2", "OPEN", at(0, QTime(23, 59, 59)), {}, 3);
        store("TRX-CCC3", "CANCEL", at(0, QTime(0, 0)));
        store("TRX-NEXT", "CLOSED", at(1, QTime(0, 0)));
        store("TRX-YEST", "OPEN", at(-1, QTime(12, 0)), QStringLiteral("Sari"), std::nullopt, true);
        store("TRX-PAID", "CLOSED", at(-1, QTime(9, 0)), {}, std::nullopt, true);
        store("TRX-OLD", "OPEN", at(-5, QTime(15, 0)), {}, 3);
    }
    void TearDown() override
    {
        page.reset();
        ShellFixture::resetApplicationState();
        settle();
    }

    Timestamp at(int days, const QTime& time) const
    {
        return Timestamp::fromDateTime(QDateTime(today.addDays(days), time, Qt::LocalTime));
    }
    Order store(const char* number, const char* status, const Timestamp& date, const QString& customer = {},
                std::optional<qint64> facility = std::nullopt, bool payLater = false)
    {
        Order o = Orders::getInstance().create();
        o.setNumber(QString::fromLatin1(number));
        o.setStatus(QString::fromLatin1(status));
        o.setDate(date);
        if (!customer.isEmpty())
            o.setCustomer(OrderCustomer(customer));
        if (facility)
            o.setFacility(OrderFacility(*facility, QStringLiteral("Meja %1").arg(*facility)));
        if (payLater)
            o.setPayLaterDue(date);
        Realms::get().write([&] { Realms::get().add(o, objectdb::Update::Modified); });
        return o;
    }
    // The numbers the list shows, top to bottom.
    QStringList shown()
    {
        QCoreApplication::processEvents();
        LiveListModel* model = page->model();
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->data(model->index(row), ListRole::Title).toString().section(QStringLiteral(" • "), 0, 0);
        return out;
    }
    void open(router::Extra extra = {})
    {
        router::RouteState state;
        state.extra = std::move(extra);
        page = std::make_unique<OrderListPage>(state);
        page->resize(1280, 720);
        page->show();
        settle();
    }

    QDate today;
    std::unique_ptr<OrderListPage> page;
};

TEST_F(OrderListTest, StatusTabDateRangeAndSearchAreAppliedTogether)
{
    open();
    struct Case {
        const char* what;
        int tab;
        int fromDay;
        int toDay;
        const char* search;
        QStringList expected;
    };
    const Case cases[] = {
        {"every status of today, newest first", 0, 0, 0, "", {"TRX-BBB2", "TRX-AAA1", "TRX-CCC3"}},
        {"a range of two days", 0, -1, 0, "", {"TRX-BBB2", "TRX-AAA1", "TRX-CCC3", "TRX-YEST", "TRX-PAID"}},
        {"open bills of any day, whatever the range", 1, 0, 0, "", {"TRX-BBB2", "TRX-YEST", "TRX-OLD"}},
        {"pay later: open ones only, of any day", 2, 0, 0, "", {"TRX-YEST"}},
        {"closed of today", 3, 0, 0, "", {"TRX-AAA1"}},
        {"closed around today", 3, -1, 1, "", {"TRX-NEXT", "TRX-AAA1", "TRX-PAID"}},
        {"cancelled of today", 4, 0, 0, "", {"TRX-CCC3"}},
        {"the start of a number in small letters", 0, 0, 0, "trx-a", {"TRX-AAA1"}},
        {"a customer's name", 0, -1, 0, "SARI", {"TRX-YEST"}},
        {"no customer: found by number only", 0, 0, 0, "budi", {"TRX-AAA1"}},
        {"searching on the open tab", 1, 0, 0, "bbb", {"TRX-BBB2"}},
        {"nothing matches", 0, -5, 1, "zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->selectTab(c.tab);
        page->setRange(today.addDays(c.fromDay), today.addDays(c.toDay));
        page->setSearching(true);
        page->setSearchText(QString::fromLatin1(c.search));
        EXPECT_EQ(shown(), c.expected);
        page->setSearching(false);
        EXPECT_TRUE(page->filter().search.isEmpty());
    }
}

TEST_F(OrderListTest, FacilityModeListsOnlyThatTablesOpenBillsOfTheDay)
{
    open({{QStringLiteral("facilityId"), qint64(3)}});
    EXPECT_EQ(shown(), QStringList{"TRX-BBB2"});
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("statusTabs")));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("search")));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("dateRange")));
}

TEST_F(OrderListTest, TheSearchFollowsTheStoreAndFoldsCaseAsTheDatabaseDoes)
{
    open();
    page->setSearching(true);
    page->setSearchText(QStringLiteral("ÖMER"));
    EXPECT_EQ(shown(), QStringList{});
    // Saved while the cashier searches: it appears when it matches, and leaves when it no longer does.
    Order found = store("TRX-DDD4", "CLOSED", at(0, QTime(11, 0)), QStringLiteral("Ömer Çelik"));
    store("TRX-EEE5", "CLOSED", at(0, QTime(12, 0)), QStringLiteral("Sari"));
    settle();
    EXPECT_EQ(shown(), QStringList{"TRX-DDD4"});
    page->setSearchText(QStringLiteral("ömer ç"));
    EXPECT_EQ(shown(), QStringList{"TRX-DDD4"});
    found.setCustomer(OrderCustomer(QStringLiteral("Budi")));
    Realms::get().write([&] { Realms::get().add(found, objectdb::Update::Modified); });
    settle();
    EXPECT_EQ(shown(), QStringList{});
    // Another tab keeps the search.
    page->setSearchText(QStringLiteral("budi"));
    EXPECT_EQ(shown(), (QStringList{"TRX-DDD4", "TRX-AAA1"}));
    page->selectTab(3);
    EXPECT_EQ(page->filter().search, QStringLiteral("budi"));
    EXPECT_EQ(shown(), (QStringList{"TRX-DDD4", "TRX-AAA1"}));
    page->selectTab(4);
    EXPECT_EQ(shown(), QStringList{});
}

TEST_F(OrderListTest, FollowsTheStoreAndShowsAPendingUploadUntilItGoesThrough)
{
    open();
    page->selectTab(1);
    ASSERT_EQ(shown(), (QStringList{"TRX-BBB2", "TRX-YEST", "TRX-OLD"}));

    // A sale saved elsewhere appears at once; a bill paid elsewhere leaves the open tab at once.
    const Order fresh = store("TRX-NEW", "OPEN", Timestamp::fromDateTime(QDateTime(today.addDays(2), QTime(1, 0))));
    Order paid = Realms::get().list<Order>(QStringLiteral("number == 'TRX-BBB2'")).front();
    paid.setStatus(QStringLiteral("CLOSED"));
    Realms::get().write([&] { Realms::get().add(paid, objectdb::Update::Modified); });
    settle();
    EXPECT_EQ(shown(), (QStringList{"TRX-NEW", "TRX-YEST", "TRX-OLD"}));

    auto pending = [&] { return page->model()->data(page->model()->index(0), OrderRowDelegate::PendingRole).toBool(); };
    EXPECT_FALSE(pending());
    Realms::get().write([&] { SyncQueueDao::add(fresh.id().toHex(), SyncQueueType::ORDER); });
    settle();
    EXPECT_TRUE(pending());
    Realms::get().write([&] { Realms::get().removeAll<SyncQueue>(); });
    settle();
    EXPECT_FALSE(pending());
}

// What a row paints, found by its colours: the channel badge in its swatch's container colour
// (smaller in a narrow row) and the red pending mark, in both sizes and both themes.
TEST_F(OrderListTest, RowsShowTheChannelBadgeAndTheRedPendingMarkInBothSizes)
{
    Order web = store("TRX-WEB", "OPEN", at(0, QTime(20, 0)));
    web.setChannel(OrderChannel(2, QStringLiteral("Toko Online")));
    Realms::get().write([&] { Realms::get().add(web, objectdb::Update::Modified); });
    Realms::get().write([&] { SyncQueueDao::add(web.id().toHex(), SyncQueueType::ORDER); });
    struct Case {
        const char* number;
        QString channel;
        const ColorSwatch& swatch;
        bool pending;
    };
    const Case cases[] = {
        {"TRX-BBB2", QStringLiteral("INSTORE"), Swatches::blue(), false},
        {"TRX-WEB", QStringLiteral("Toko Online"), Swatches::purple(), true},
    };
    for (int mode : {1, 2}) {
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), mode);
        BaseTheme::apply();
        int badgeHeights[2][2] = {}; // [narrow][case]
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            const bool narrow = size.width() < 600;
            open();
            page->resize(size);
            settle();
            for (int i = 0; i < 2; ++i) {
                const Case& c = cases[i];
                SCOPED_TRACE(std::string(c.number) + (mode == 2 ? " dark " : " light ") + std::to_string(size.width()));
                page->setSearching(true);
                page->setSearchText(QString::fromLatin1(c.number));
                ASSERT_EQ(shown(), QStringList{QString::fromLatin1(c.number)});
                settle();
                const QModelIndex row = page->model()->index(0);
                EXPECT_EQ(row.data(OrderRowDelegate::ChannelRole).toString(), c.channel);
                BaseListView* list = page->list();
                const QImage shot = list->viewport()->grab(list->visualRect(row)).toImage();
                const QRgb badge = AppColors::materialContainer(c.swatch).rgb();
                const QRgb red = AppColors::error().rgb();
                int top = shot.height(), bottom = -1, reds = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x) {
                        const QRgb pixel = shot.pixel(x, y);
                        if (pixel == badge) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                        reds += pixel == red;
                    }
                ASSERT_GE(bottom, top) << "no badge drawn";
                badgeHeights[narrow][i] = bottom - top + 1;
                if (c.pending)
                    EXPECT_GT(reds, 10) << "the pending mark";
                else
                    EXPECT_EQ(reds, 0);
                page->setSearching(false);
            }
            page.reset();
        }
        // Narrow rows carry the small badge.
        for (int i = 0; i < 2; ++i)
            EXPECT_LT(badgeHeights[1][i], badgeHeights[0][i]) << cases[i].number;
    }
    BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), 1);
    BaseTheme::apply();
}

// No order to show: the kit's no-data view with its hint in place of the table, back to the
// table as soon as an order matches.
TEST_F(OrderListTest, NoOrdersShowTheNoDataViewWithItsHint)
{
    auto noData = [&] {
        settle();
        auto* view = page->findChild<QWidget*>(QStringLiteral("noData"));
        return view && view->isVisible();
    };
    auto hintShown = [&] {
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == i18n::tr("no_data_hint"))
                return true;
        return false;
    };
    for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        open();
        page->resize(size);
        page->setSearching(true);
        page->setSearchText(QStringLiteral("zzz"));
        EXPECT_TRUE(noData());
        EXPECT_TRUE(hintShown());
        EXPECT_FALSE(page->list()->isVisible());
        page->setSearchText(QStringLiteral("aaa"));
        EXPECT_FALSE(noData());
        EXPECT_TRUE(page->list()->isVisible());
        page->setSearching(false);
        page->selectTab(4);
        page->setRange(today.addDays(5), today.addDays(6));
        EXPECT_TRUE(noData()) << "an empty tab";
        page.reset();
    }
    open({{QStringLiteral("facilityId"), qint64(99)}});
    EXPECT_TRUE(noData()) << "a facility without open bills";
}

} // namespace

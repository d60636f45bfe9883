// The facility board in selection mode, as the sale screen embeds it: tapping a vacant table
// makes it the open order's table, tapping it again takes it off, tapping an occupied one asks to
// set it vacant; a refresh brings the server's changes.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "quorvel/module/facility/facility/facility_page.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/background_service.h"

#include "platform/i18n/translator.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class FacilitySelection : public SaleRoadFixture {
protected:
    // The board as the sale screen holds it: a child of a panel of the window.
    FacilityPage* embed()
    {
        auto* panel = new QWidget(m_app.get());
        panel->setObjectName(QStringLiteral("salePanel"));
        auto* box = new QVBoxLayout(panel);
        box->setContentsMargins(0, 0, 0, 0);
        auto* page = new FacilityPage(true, panel);
        box->addWidget(page);
        panel->setGeometry(0, 0, 900, 600);
        panel->show();
        panel->raise();
        // The board is drawn once its tables are read, and shows on the next turn of the loop.
        EXPECT_TRUE(waitFor(
            [&] {
                if (!page->tileOf(1) || !page->tileOf(1)->isVisible())
                    return false;
                for (QPushButton* tab : page->findChildren<QPushButton*>(QStringLiteral("facilityTab")))
                    if (tab->isVisible())
                        return true;
                return false;
            },
            5000));
        return page;
    }

    void tapTile(FacilityPage* page, qint64 id)
    {
        FacilityWidget* tile = page->tileOf(id);
        ASSERT_TRUE(tile) << id;
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, tile->height() - 12));
        pause(50);
    }
};

TEST_F(FacilitySelection, TappingAVacantTableMakesItTheOpenOrdersTable)
{
    FacilityPage* page = embed();
    // Tables 1-4 are "Indoor", 5-8 "Outdoor": the board opens on the first group, with its tabs.
    EXPECT_EQ(page->selectedGroup(), QStringLiteral("Indoor"));
    EXPECT_EQ(page->shown().size(), 4);
    QStringList tabs;
    for (QPushButton* tab : page->findChildren<QPushButton*>(QStringLiteral("facilityTab")))
        if (tab->isVisible())
            tabs << tab->property("groupKey").toString();
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("all"), QStringLiteral("Indoor"), QStringLiteral("Outdoor")}));

    tapTile(page, 3);
    const Order* cart = Orders::getInstance().currentOrder();
    ASSERT_TRUE(cart);
    ASSERT_TRUE(cart->facility());
    EXPECT_EQ(cart->facility()->id(), 3);
    EXPECT_EQ(cart->facility()->name(), QStringLiteral("Meja 3"));
    ASSERT_TRUE(
        waitFor([&] { return page->tileOf(3)->findChild<QLabel*>(QStringLiteral("facilitySelected"))->isVisible(); }));
    EXPECT_FALSE(page->tileOf(2)->findChild<QLabel*>(QStringLiteral("facilitySelected"))->isVisible());
    // Nothing was stored: the table is still vacant.
    EXPECT_FALSE(FacilityDao::find(3)->used());

    // Another table replaces it; the same table again takes it off.
    tapTile(page, 4);
    EXPECT_EQ(Orders::getInstance().currentOrder()->facility()->id(), 4);
    tapTile(page, 4);
    const Order* after = Orders::getInstance().currentOrder();
    EXPECT_TRUE(!after || !after->facility());
}

TEST_F(FacilitySelection, TappingAnOccupiedTableAsksToSetItVacant)
{
    Realms::get().write([] { FacilityDao::reserve(2); });
    FacilityPage* page = embed();
    ASSERT_TRUE(waitFor([&] { return page->tileOf(2) && page->tileOf(2)->facility().used(); }));
    EXPECT_TRUE(page->tileOf(2)->timerRunning());
    const auto puts = [&] { return server.requests("PUT", QStringLiteral("/apis/v1/tables/2")); };

    tapTile(page, 2);
    answerConfirmation(false);
    EXPECT_TRUE(FacilityDao::find(2)->used());
    EXPECT_FALSE(Orders::getInstance().currentOrder() && Orders::getInstance().currentOrder()->facility());
    EXPECT_TRUE(puts().isEmpty());

    tapTile(page, 2);
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([] { return !FacilityDao::find(2)->used(); }));
    ASSERT_TRUE(waitFor([&] { return !page->tileOf(2)->facility().used(); }));
    EXPECT_FALSE(page->tileOf(2)->timerRunning());
    // The board runs the queue at once: the server hears of the table's last state, and the
    // queue is empty once the pass and its loader are done.
    ASSERT_TRUE(waitFor([&] {
        return !api::BackgroundService::getInstance().isUploading() && Realms::get().count<SyncQueue>() == 0
            && visible<QWidget>(QStringLiteral("globalLoader")) == nullptr;
    }));
    ASSERT_FALSE(puts().isEmpty());
    EXPECT_EQ(puts().last().queryValue(QStringLiteral("status")), std::optional<QString>(QStringLiteral("false")));
}

TEST_F(FacilitySelection, ARefreshBringsTheServersNewTables)
{
    FacilityPage* page = embed();
    fakeserver::Json unsized = fakeserver::FakeDataset::tableRow(9, QStringLiteral("Meja 9"));
    unsized["capacity"] = 0;
    server.dataset().upsert(QStringLiteral("OTT"), unsized);
    click(QStringLiteral("facilityRefresh"));
    ASSERT_TRUE(waitFor([&] { return page->tileOf(9) != nullptr; }));
    EXPECT_EQ(page->tileOf(9)->findChild<QLabel*>(QStringLiteral("facilityCapacity"))->text(), QStringLiteral("N/A"));
    EXPECT_FALSE(server.requests("GET", QStringLiteral("/apis/v1/tables")).isEmpty());
    EXPECT_EQ(visible<QWidget>(QStringLiteral("globalLoader")), nullptr);

    // No answer: said so, the loader goes, the board keeps its tables.
    server.setBehavior("GET", QStringLiteral("/apis/v1/tables"), fakeserver::FakeServer::Behavior::reset());
    click(QStringLiteral("facilityRefresh"));
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")),
              i18n::tr(QStringLiteral("there_is_something_wrong_please_try_again_later")));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(visible<QWidget>(QStringLiteral("globalLoader")), nullptr);
    EXPECT_TRUE(page->tileOf(9));
}

TEST(FacilityTileText, DurationsReadAsTheBoardShowsThem)
{
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    EXPECT_EQ(FacilityWidget::formatDuration(3723, false), QStringLiteral("01:02:03"));
    EXPECT_EQ(FacilityWidget::formatDuration(59, false), QStringLiteral("00:59"));
    EXPECT_EQ(FacilityWidget::formatDuration(0, false), QStringLiteral("00:00"));
    EXPECT_EQ(FacilityWidget::formatDuration(0, true), i18n::tr(QStringLiteral("time_up")));
    EXPECT_EQ(FacilityWidget::formatDuration(600, true), QStringLiteral("10:00"));
}

TEST(FacilityGroups, MissingGroupsShareTheUncategorisedKeyInCodeUnitOrder)
{
    const auto facility = [](qint64 id, std::optional<QString> group) {
        return Facility(id, 2, false, 0, 0, 1, {.name = QStringLiteral("F%1").arg(id), .group = group});
    };
    EXPECT_EQ(
        FacilityPage::getGroups({facility(1, QStringLiteral("B")), facility(2, QStringLiteral("A")),
                                 facility(3, std::nullopt), facility(4, QStringLiteral("uncategorized")),
                                 facility(5, QStringLiteral("a"))}),
        (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("uncategorized")}));
    EXPECT_TRUE(FacilityPage::getGroups({}).isEmpty());
}

// The seats of a table read as a count of persons in the language shown: one person, several
// people; a table without a capacity reads "N/A" alone.
TEST_F(FacilitySelection, TheCapacityCountsPersonsInTheShownLanguage)
{
    struct Case {
        const char* locale;
        qint64 capacity;
        const char* shown;
    };
    const Case cases[] = {
        {"en", 1, "1 person"}, {"en", 4, "4 people"}, {"id", 1, "1 orang"}, {"id", 4, "4 orang"}, {"en", 0, "N/A"},
    };
    for (const Case& c : cases) {
        i18n::Translator::instance().setLocale(QString::fromLatin1(c.locale));
        FacilityWidget tile(Facility(1, c.capacity, false, 0, 0, 1, {.name = QStringLiteral("Meja 1")}),
                            FacilityWidget::Mode::board);
        EXPECT_EQ(tile.findChild<QLabel*>(QStringLiteral("facilityCapacity"))->text(), QString::fromLatin1(c.shown))
            << c.locale << " " << c.capacity;
    }
    i18n::Translator::instance().setLocale(i18n::fallbackLocale());
}

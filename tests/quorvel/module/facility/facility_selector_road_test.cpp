// The facility selector: an outlet that starts its sales on a facility sends "/sale" there while
// no order is being built; the picked table rides on the new order into the sale screen.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/facility/facility_selector/facility_selector_page.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/realms.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

class FacilitySelector : public SaleRoadFixture {
protected:
    void prepareDataset(fakeserver::FakeDataset& d) override { d.outlet["saleInitialPage"] = "FACILITY"; }

    FacilitySelectorPage* selector()
    {
        FacilitySelectorPage* page = nullptr;
        EXPECT_TRUE(waitFor([&] {
            page = visible<FacilitySelectorPage>(QStringLiteral("FacilitySelectorPage"));
            return page && page->tileOf(1);
        })) << location().toStdString();
        pause(50);
        return page;
    }

    void tapTile(FacilityPage* page, qint64 id)
    {
        FacilityWidget* tile = page->tileOf(id);
        ASSERT_TRUE(tile) << id;
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, tile->height() - 12));
        pause(50);
    }

    static bool ticked(FacilityPage* page, qint64 id)
    {
        return page->tileOf(id)->findChild<QLabel*>(QStringLiteral("facilitySelected"))->isVisible();
    }

    static const Order* cart() { return Orders::getInstance().currentOrder(); }
};

TEST_F(FacilitySelector, TheSaleStartsOnTheSelectorAndThePickedTableRidesOnTheOrder)
{
    m_app->router()->go(routes::sale::sale);
    ASSERT_TRUE(waitFor([&] { return location() == routes::facility::facilitySelector; })) << location().toStdString();
    FacilitySelectorPage* page = selector();
    ASSERT_TRUE(page);
    // No open-bill buttons and no status changes here; the sort toggle shows.
    EXPECT_NE(visible<QToolButton>(QStringLiteral("facilitySortTimer")), nullptr);

    tapTile(page, 3);
    ASSERT_TRUE(waitFor([&] { return location() == routes::sale::sale; })) << location().toStdString();
    ASSERT_TRUE(cart() && cart()->facility());
    EXPECT_EQ(cart()->facility()->id(), 3);
    EXPECT_EQ(cart()->facility()->name(), QStringLiteral("Meja 3"));
    EXPECT_FALSE(FacilityDao::find(3)->used());

    // Back on the selector the tick marks the order's table; tapping it takes it off and stays.
    ASSERT_TRUE(m_app->router()->pop());
    ASSERT_TRUE(waitFor([&] { return location() == routes::facility::facilitySelector; }));
    page = selector();
    ASSERT_TRUE(waitFor([&] { return ticked(page, 3); }));
    EXPECT_FALSE(ticked(page, 2));
    tapTile(page, 3);
    EXPECT_EQ(location(), routes::facility::facilitySelector);
    EXPECT_FALSE(cart() && cart()->facility());
    ASSERT_TRUE(waitFor([&] { return !ticked(page, 3); }));
}

TEST_F(FacilitySelector, AnOccupiedTableAsksAndNoLeavesTheOrderBare)
{
    Realms::get().write([] { FacilityDao::reserve(2); });
    m_app->router()->go(routes::sale::sale);
    FacilitySelectorPage* page = selector();
    ASSERT_TRUE(page);
    const qint64 puts = server.requests("PUT", QStringLiteral("/apis/v1/tables/2")).size();

    tapTile(page, 2);
    answerConfirmation(false);
    EXPECT_EQ(location(), routes::facility::facilitySelector);
    EXPECT_FALSE(cart() && cart()->facility());

    tapTile(page, 2);
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([&] { return location() == routes::sale::sale; })) << location().toStdString();
    ASSERT_TRUE(cart() && cart()->facility());
    EXPECT_EQ(cart()->facility()->id(), 2);
    // The selector changes no status: the table is reserved when the order is saved.
    EXPECT_EQ(server.requests("PUT", QStringLiteral("/apis/v1/tables/2")).size(), puts);
}

TEST_F(FacilitySelector, WithAnOrderBeingBuiltTheSaleOpensDirectly)
{
    std::optional<Facility> one = FacilityDao::find(1);
    ASSERT_TRUE(one);
    QCoro::Task<void> assigning = Orders::getInstance().updateFacility(*one);
    pause(20);
    ASSERT_TRUE(cart());
    m_app->router()->go(routes::sale::sale);
    pause(200);
    EXPECT_EQ(location(), routes::sale::sale);
}

TEST_F(FacilitySelector, BackWithNothingToPopLeadsHome)
{
    m_app->router()->go(routes::facility::facilitySelector);
    FacilitySelectorPage* page = selector();
    ASSERT_TRUE(page);
    if (m_app->router()->canPop())
        GTEST_SKIP() << "the selector sits on a stack here";
    click(QStringLiteral("facilitySelectorBack"));
    ASSERT_TRUE(waitFor([&] { return location() == routes::shell::home; })) << location().toStdString();
}

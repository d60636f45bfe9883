// The facility board at "/facilities": a table set occupied or vacant is told to the server
// first, a refusal changes nothing, an unreachable server leaves the change queued; a table the
// server deletes goes from the board while the open order keeps naming it.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/facility/facility/facility_page.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using fakeserver::FakeServer;

class FacilityBoard : public SaleRoadFixture {
protected:
    FacilityPage* open()
    {
        m_app->router()->go(routes::facility::facilities);
        FacilityPage* page = nullptr;
        EXPECT_TRUE(waitFor([&] {
            page = visible<FacilityPage>(QStringLiteral("FacilityPage"));
            return page && page->tileOf(1);
        }));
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

    QList<fakeserver::RecordedRequest> statusPuts(qint64 id) const
    {
        return server.requests("PUT", QStringLiteral("/apis/v1/tables/%1").arg(id));
    }
};

TEST_F(FacilityBoard, SettingATableOccupiedAndVacantTellsTheServerAndTheTile)
{
    FacilityPage* page = open();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->selectionMode());
    // The outlet's own word titles the board; a wide window shows it in a card.
    auto* bar = visible<QWidget>(QStringLiteral("facilityAppBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->findChild<QLabel*>() != nullptr);
    QStringList texts;
    for (QLabel* l : bar->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(Privates::facilityLabel())) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(page->findChild<QFrame*>(QStringLiteral("facilityCard"))->property("asCard").toBool());

    const qint64 queued = Realms::get().count<SyncQueue>();
    tapTile(page, 1);
    answerConfirmation(false);
    EXPECT_TRUE(statusPuts(1).isEmpty());
    EXPECT_FALSE(FacilityDao::find(1)->used());

    tapTile(page, 1);
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([&] { return FacilityDao::find(1)->used(); }));
    ASSERT_EQ(statusPuts(1).size(), 1);
    EXPECT_EQ(statusPuts(1).first().queryValue(QStringLiteral("status")).value_or(QString()), QStringLiteral("true"));
    EXPECT_NE(statusPuts(1).first().queryValue(QStringLiteral("beginUsed")).value_or(QStringLiteral("null")),
              QStringLiteral("null"));
    EXPECT_TRUE(FacilityDao::find(1)->beginUsed().has_value());
    ASSERT_TRUE(waitFor([&] { return page->tileOf(1)->timerRunning(); }));
    EXPECT_EQ(page->tileOf(1)->durationText(), QStringLiteral("00:00"));
    EXPECT_TRUE(page->tileOf(1)->findChild<QLabel*>(QStringLiteral("facilityOccupied"))->isVisible());
    EXPECT_EQ(Realms::get().count<SyncQueue>(), queued + 1);

    tapTile(page, 1);
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([&] { return !FacilityDao::find(1)->used(); }));
    ASSERT_EQ(statusPuts(1).size(), 2);
    EXPECT_EQ(statusPuts(1).last().queryValue(QStringLiteral("status")).value_or(QString()), QStringLiteral("false"));
    EXPECT_FALSE(FacilityDao::find(1)->beginUsed().has_value());
    ASSERT_TRUE(waitFor([&] { return !page->tileOf(1)->timerRunning(); }));
    EXPECT_FALSE(page->tileOf(1)->findChild<QLabel*>(QStringLiteral("facilityOccupied"))->isVisible());
}

TEST_F(FacilityBoard, ARefusalLeavesTheBoardAsItWas)
{
    Realms::get().write([] { FacilityDao::reserve(2); });
    FacilityPage* page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->tileOf(2)->timerRunning(); }));
    const qint64 queued = Realms::get().count<SyncQueue>();
    const auto begin = FacilityDao::find(2)->beginUsed();

    struct Case {
        qint64 id;
        int status;
    };
    for (const Case c : {Case{2, 409}, Case{3, 500}}) {
        SCOPED_TRACE(c.id);
        server.setBehavior("PUT", QStringLiteral("/apis/v1/tables/%1").arg(c.id),
                           FakeServer::Behavior::status(c.status, R"({"message":"Meja sedang dipakai kasir lain"})"));
        const bool usedBefore = FacilityDao::find(c.id)->used();
        tapTile(page, c.id);
        answerConfirmation(true);
        EXPECT_FALSE(overlayMessage(QStringLiteral("errorOverlay")).isEmpty());
        closeOverlay(QStringLiteral("errorOverlay"));
        EXPECT_EQ(statusPuts(c.id).size(), 1);
        EXPECT_EQ(FacilityDao::find(c.id)->used(), usedBefore);
        EXPECT_EQ(page->tileOf(c.id)->facility().used(), usedBefore);
        EXPECT_EQ(page->tileOf(c.id)->timerRunning(), usedBefore);
    }
    EXPECT_EQ(FacilityDao::find(2)->beginUsed(), begin);
    EXPECT_EQ(Realms::get().count<SyncQueue>(), queued);
    EXPECT_EQ(visible<QWidget>(QStringLiteral("globalLoader")), nullptr);
}

TEST_F(FacilityBoard, AnUnreachableServerLeavesTheChangeQueued)
{
    FacilityPage* page = open();
    ASSERT_TRUE(page);
    const qint64 queued = Realms::get().count<SyncQueue>();
    server.setBehavior("PUT", QStringLiteral("/apis/v1/tables/4"), FakeServer::Behavior::reset());
    tapTile(page, 4);
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([&] { return FacilityDao::find(4)->used(); }));
    EXPECT_EQ(Realms::get().count<SyncQueue>(), queued + 1);
    ASSERT_TRUE(waitFor([&] { return page->tileOf(4)->timerRunning(); }));
}

TEST_F(FacilityBoard, ATableDeletedOnTheServerLeavesTheBoardButNotTheOpenOrder)
{
    FacilityPage* page = open();
    ASSERT_TRUE(page);
    std::optional<Facility> three = FacilityDao::find(3);
    ASSERT_TRUE(three);
    QCoro::Task<void> assigning = Orders::getInstance().updateFacility(*three);
    pause(50);
    ASSERT_TRUE(Orders::getInstance().currentOrder() && Orders::getInstance().currentOrder()->facility());

    server.dataset().remove(QStringLiteral("OTT"), 3);
    click(QStringLiteral("facilityRefresh"));
    ASSERT_TRUE(waitFor([&] { return page->tileOf(3) == nullptr; }));
    EXPECT_FALSE(FacilityDao::find(3));
    const Order* cart = Orders::getInstance().currentOrder();
    ASSERT_TRUE(cart && cart->facility());
    EXPECT_EQ(cart->facility()->id(), 3);
    EXPECT_EQ(cart->facility()->name(), QStringLiteral("Meja 3"));
    // A status change of a table that is gone meanwhile writes nothing.
    const qint64 queued = Realms::get().count<SyncQueue>();
    QCoro::Task<void> tapping = page->tap(3);
    pause(50);
    EXPECT_EQ(Realms::get().count<SyncQueue>(), queued);
}

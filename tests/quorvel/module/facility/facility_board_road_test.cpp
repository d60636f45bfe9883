// The facility board at "/facilities": a table set occupied or vacant is stored and goes up once
// through the upload queue; a refusal puts the server's state back and shows its message, a
// failing or unreachable server leaves the change queued; a table the server deletes goes from
// the board while the open order keeps naming it.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/facility/facility/facility_page.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/background_service.h"

#include "base/src/widget/base_icons.h"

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

    // One more pass of the upload loop, run to its end.
    void uploadPass()
    {
        bool done = false;
        auto run = [](bool* flag) -> QCoro::Task<void> {
            co_await api::BackgroundService::getInstance().sendPendingData();
            *flag = true;
        };
        QCoro::Task<void> pass = run(&done);
        ASSERT_TRUE(waitFor([&] { return done; }));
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
    ASSERT_TRUE(waitFor([&] { return statusPuts(1).size() == 1; }));
    EXPECT_EQ(statusPuts(1).first().queryValue(QStringLiteral("status")).value_or(QString()), QStringLiteral("true"));
    // The server gets the start time the device stored, not one of its own.
    ASSERT_TRUE(FacilityDao::find(1)->beginUsed().has_value());
    EXPECT_EQ(statusPuts(1).first().queryValue(QStringLiteral("beginUsed")).value_or(QStringLiteral("null")),
              FacilityDao::find(1)->beginUsed()->toLocal().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    ASSERT_TRUE(waitFor([&] { return page->tileOf(1)->timerRunning(); }));
    // A table just taken counts from zero (a slow machine may already have ticked a second).
    EXPECT_TRUE(page->tileOf(1)->durationText() == QStringLiteral("00:00")
                || page->tileOf(1)->durationText() == QStringLiteral("00:01"))
        << page->tileOf(1)->durationText().toStdString();
    EXPECT_TRUE(page->tileOf(1)->findChild<QLabel*>(QStringLiteral("facilityOccupied"))->isVisible());
    // The change went up through the queue, once: the next pass finds nothing more to send.
    ASSERT_TRUE(waitFor([&] { return Realms::get().count<SyncQueue>() == queued; }));
    uploadPass();
    EXPECT_EQ(statusPuts(1).size(), 1);

    tapTile(page, 1);
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([&] { return !FacilityDao::find(1)->used(); }));
    ASSERT_TRUE(waitFor([&] { return statusPuts(1).size() == 2; }));
    EXPECT_EQ(statusPuts(1).last().queryValue(QStringLiteral("status")).value_or(QString()), QStringLiteral("false"));
    EXPECT_FALSE(FacilityDao::find(1)->beginUsed().has_value());
    ASSERT_TRUE(waitFor([&] { return !page->tileOf(1)->timerRunning(); }));
    EXPECT_FALSE(page->tileOf(1)->findChild<QLabel*>(QStringLiteral("facilityOccupied"))->isVisible());
    ASSERT_TRUE(waitFor([&] { return Realms::get().count<SyncQueue>() == queued; }));
    uploadPass();
    EXPECT_EQ(statusPuts(1).size(), 2);
}

// A refusal for good (another cashier took the table, the server rejects the change) puts the
// server's state back on the board and shows the server's message; the change is not sent again.
TEST_F(FacilityBoard, ARefusalShowsTheServersStateAndMessage)
{
    FacilityPage* page = open();
    ASSERT_TRUE(page);
    const qint64 queued = Realms::get().count<SyncQueue>();
    // Meanwhile another cashier took table 3 on the server.
    fakeserver::Json taken
        = fakeserver::FakeDataset::tableRow(3, QStringLiteral("Meja 3"), "Indoor", "2026-12-15T09:00:00.000");
    taken["version"] = 100;
    server.dataset().upsert(QStringLiteral("OTT"), taken);

    struct Case {
        qint64 id;
        int status;
        bool usedOnServer;
    };
    for (const Case c : {Case{2, 400, false}, Case{3, 409, true}}) {
        SCOPED_TRACE(c.id);
        server.setBehavior("PUT", QStringLiteral("/apis/v1/tables/%1").arg(c.id),
                           FakeServer::Behavior::status(c.status, R"({"error":"Meja sedang dipakai kasir lain"})"));
        tapTile(page, c.id);
        answerConfirmation(true);
        EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), QStringLiteral("Meja sedang dipakai kasir lain"));
        closeOverlay(QStringLiteral("errorOverlay"));
        EXPECT_EQ(statusPuts(c.id).size(), 1);
        EXPECT_EQ(FacilityDao::find(c.id)->used(), c.usedOnServer);
        EXPECT_EQ(FacilityDao::find(c.id)->beginUsed().has_value(), c.usedOnServer);
        EXPECT_EQ(page->tileOf(c.id)->facility().used(), c.usedOnServer);
        EXPECT_TRUE(waitFor([&] { return page->tileOf(c.id)->timerRunning() == c.usedOnServer; }));
        EXPECT_EQ(Realms::get().count<SyncQueue>(), queued);
        uploadPass();
        EXPECT_EQ(statusPuts(c.id).size(), 1);
    }
    EXPECT_EQ(FacilityDao::find(3)->beginUsed()->toLocal(),
              QDateTime::fromString(QStringLiteral("2026-12-15T09:00:00.000"), Qt::ISODateWithMs));
    EXPECT_EQ(visible<QWidget>(QStringLiteral("globalLoader")), nullptr);
}

// A server error settles nothing: the change stays here and queued, with no message (background
// failures show none), and goes up once the server takes it.
TEST_F(FacilityBoard, AServerErrorLeavesTheChangeQueuedUntilItGoesUp)
{
    FacilityPage* page = open();
    ASSERT_TRUE(page);
    const qint64 queued = Realms::get().count<SyncQueue>();
    server.setBehavior("PUT", QStringLiteral("/apis/v1/tables/4"),
                       FakeServer::Behavior::status(500, R"({"error":"gagal"})"), 1);
    tapTile(page, 4);
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([&] { return statusPuts(4).size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return visible<QWidget>(QStringLiteral("globalLoader")) == nullptr; }));
    EXPECT_EQ(visible<QWidget>(QStringLiteral("errorOverlay")), nullptr);
    EXPECT_TRUE(FacilityDao::find(4)->used());
    EXPECT_TRUE(page->tileOf(4)->timerRunning());
    EXPECT_EQ(Realms::get().count<SyncQueue>(), queued + 1);

    uploadPass();
    EXPECT_EQ(statusPuts(4).size(), 2);
    EXPECT_EQ(Realms::get().count<SyncQueue>(), queued);
    EXPECT_TRUE(FacilityDao::find(4)->used());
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
    ASSERT_TRUE(waitFor([&] { return page->tileOf(4)->timerRunning(); }));
    // The pass that tried it ends with the change still queued.
    ASSERT_TRUE(waitFor([&] { return visible<QWidget>(QStringLiteral("globalLoader")) == nullptr; }));
    EXPECT_EQ(Realms::get().count<SyncQueue>(), queued + 1);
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

// A running use says which way it counts: up with a time-lapse icon, down with a timer; the same
// tile serves the board and the selector.
TEST_F(FacilityBoard, ATimedAndAnUntimedRunningTableShowDifferentIcons)
{
    const auto startedAgo = [](qint64 durationInMinutes) {
        return Facility(1, 4, true, durationInMinutes, 0, 1,
                        {.name = QStringLiteral("Meja 1"),
                         .beginUsed = objectdb::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() - 65'000)});
    };
    for (auto mode : {FacilityWidget::Mode::board, FacilityWidget::Mode::selector}) {
        FacilityWidget untimed(startedAgo(0), mode);
        FacilityWidget timed(startedAgo(30), mode);
        FacilityWidget vacant(Facility(2, 4, false, 30, 0, 1, {.name = QStringLiteral("Meja 2")}), mode);
        for (FacilityWidget* tile : {&untimed, &timed, &vacant}) {
            tile->resize(200, 200);
            tile->show();
        }
        const auto iconOf = [](FacilityWidget& tile) {
            return tile.findChild<NamedIconView*>(QStringLiteral("facilityDurationIcon"));
        };
        ASSERT_TRUE(untimed.timerRunning() && timed.timerRunning());
        ASSERT_TRUE(iconOf(untimed) && iconOf(timed));
        EXPECT_TRUE(iconOf(untimed)->isVisible());
        EXPECT_TRUE(iconOf(timed)->isVisible());
        EXPECT_EQ(iconOf(untimed)->name(), QStringLiteral("timelapse"));
        EXPECT_EQ(iconOf(timed)->name(), QStringLiteral("timer"));
        EXPECT_TRUE(BaseIcons::hasNamed(iconOf(untimed)->name()));
        EXPECT_TRUE(BaseIcons::hasNamed(iconOf(timed)->name()));
        EXPECT_FALSE(iconOf(vacant)->isVisible()) << "no time, no icon";
    }
}

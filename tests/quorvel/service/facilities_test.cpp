/*
 * Tests the Facilities service, which watches stored Facility records and raises one notification
 * when a timed use of a facility runs out. A virtual clock and a fake notification service stand
 * in for real time and real output. Each test writes records through Realms, starts the service,
 * advances the clock, and then checks three things: the timed id list, the notifications shown and
 * the clock's pending timers. SetUp installs the clock, a fresh database, the fake service and a
 * reset Facilities instance, and TearDown undoes each of them.
 */
#include "quorvel/order/realm_extensions.h"
#include "quorvel/realm/realms.h"
#include "quorvel/service/facilities.h"

#include "tests/quorvel/helper/fake_notification_service.h"
#include "tests/support/temp_dirs.h"

#include "platform/bloc/virtual_clock.h"
#include "tests/support/qstring_printer.h"

#include <QCoreApplication>

#include <qcorotask.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class FacilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from the same fixed virtual instant, so the elapsed times checked
        // below are exact.
        clock = std::make_shared<bloc::VirtualClock>(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        bloc::Clock::setInstance(clock);
        // A fresh directory per test keeps records from earlier tests out of the database.
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        Realms::reset();
        notifications = FakeNotificationService::install();
        Facilities::resetInstance();
    }
    void TearDown() override
    {
        // Facilities is reset before the notification service, Realms and the clock that it was
        // started against.
        Facilities::resetInstance();
        Notifications::resetInstance();
        Notifications::setServiceFactory({});
        Realms::reset();
        Realms::setPath({});
        bloc::Clock::resetInstance();
    }

    // Delivers the change notifications of the live facility set.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void put(qint64 id, const QString& name, bool used, qint64 minutes, std::optional<QDateTime> begin)
    {
        Facility f(id, 4, used, minutes, 0, 1,
                   {.name = name,
                    .beginUsed = begin ? std::optional(objectdb::Timestamp::fromDateTime(*begin)) : std::nullopt});
        // Modified replaces any record with the same id, so put also serves to change an existing
        // facility.
        Realms::get().write([&] { Realms::get().add(f, objectdb::Update::Modified); });
        settle();
    }

    void remove(std::initializer_list<qint64> ids)
    {
        Realms::get().write([&] {
            for (qint64 id : ids)
                Realms::get().removeByKey<Facility>(id);
        });
        settle();
    }

    void startFacilities()
    {
        // start() is a coroutine; waitFor blocks until it finishes, and settle() then delivers any
        // changes it caused.
        QCoro::waitFor(Facilities::getInstance().start());
        settle();
    }

    std::shared_ptr<bloc::VirtualClock> clock;
    std::shared_ptr<FakeNotificationService> notifications;
};

} // namespace

// Thirty minutes is 1 800 000 ms: 600 000 + 1 199 000 leaves it one second short, and the final 1
// 000 reaches it exactly.
TEST_F(FacilitiesTest, OneNotificationExactlyWhenTheTimeIsUp)
{
    put(7, QStringLiteral("Meja 7"), true, 30, clock->now());
    put(8, QStringLiteral("Meja 8"), false, 0, std::nullopt);
    startFacilities();
    EXPECT_EQ(Facilities::getInstance().timedFacilityIds(), QList<qint64>{7});

    clock->advance(600'000);
    put(8, QStringLiteral("Meja 8"), true, 0, clock->now()); // other changes meanwhile
    clock->advance(1'199'000);                               // 1799 s after the start
    EXPECT_TRUE(notifications->shown.isEmpty());

    clock->advance(1'000); // 1800 s
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown[0].id, 7);
    EXPECT_EQ(notifications->shown[0].title, "Waktu untuk fasilitas Meja 7 telah habis");
    EXPECT_EQ(notifications->shown[0].body, std::nullopt);
    EXPECT_TRUE(Facilities::getInstance().timedFacilityIds().isEmpty());

    // Still occupied and still over time: no new entry, no second notification.
    put(7, QStringLiteral("Meja 7"), true, 30, clock->now().addSecs(-1800));
    clock->advance(60'000);
    EXPECT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST_F(FacilitiesTest, UnlimitedAndAlreadyExpiredUsesGetNoTimer)
{
    // Facility 1 has no limit, 2 began 31 minutes into a 30 minute limit and 3 is not in use, so
    // none gets a timer.
    put(1, QStringLiteral("Meja 1"), true, 0, clock->now());
    put(2, QStringLiteral("Meja 2"), true, 30, clock->now().addSecs(-31 * 60));
    put(3, QStringLiteral("Meja 3"), false, 30, clock->now());
    startFacilities();
    EXPECT_TRUE(Facilities::getInstance().timedFacilityIds().isEmpty());
    clock->advance(3'600'000);
    EXPECT_TRUE(notifications->shown.isEmpty());
}

TEST_F(FacilitiesTest, DeletingTimedFacilitiesCancelsTheirTimers)
{
    put(1, QStringLiteral("A"), true, 10, clock->now());
    put(2, QStringLiteral("B"), true, 20, clock->now());
    put(3, QStringLiteral("C"), true, 30, clock->now());
    startFacilities();
    EXPECT_EQ(Facilities::getInstance().timedFacilityIds(), (QList<qint64>{1, 2, 3}));

    // Only facility 3's timer survives, so at 30 minutes it fires alone, even though 1 and 2 would
    // have expired at 10 and 20.
    remove({1, 2});
    EXPECT_EQ(Facilities::getInstance().timedFacilityIds(), QList<qint64>{3});
    EXPECT_EQ(clock->pendingTimers(), 1);
    clock->advance(30 * 60'000);
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown[0].id, 3);
}

TEST_F(FacilitiesTest, AnEntryTimesTheCurrentUseOfItsFacility)
{
    put(5, QStringLiteral("Bay 5"), true, 10, clock->now());
    startFacilities();
    clock->advance(5 * 60'000);
    // The entry stays listed after the facility is freed, and its tick finds nothing to report.
    put(5, QStringLiteral("Bay 5"), false, 10, std::nullopt); // freed early: ticks do nothing
    clock->advance(10 * 60'000);
    EXPECT_TRUE(notifications->shown.isEmpty());
    EXPECT_EQ(Facilities::getInstance().timedFacilityIds(), QList<qint64>{5});

    const QDateTime again = clock->now();
    put(5, QStringLiteral("Bay 5"), true, 10, again); // occupied again
    // The timer counts from the new begin, so it fires 10 minutes after 'again', not after the
    // first use.
    clock->advance(10 * 60'000 - 1'000);
    EXPECT_TRUE(notifications->shown.isEmpty());
    clock->advance(1'000);
    ASSERT_EQ(notifications->shown.size(), 1);
}

TEST_F(FacilitiesTest, TimeUpCountsWholeElapsedSeconds)
{
    const QDateTime begin = clock->now();
    Facility f(1, 2, true, 30, 0, 1, {.beginUsed = objectdb::Timestamp::fromDateTime(begin)});
    // 1 799 900 ms is 1799 whole seconds, one short of 1800; the next 100 ms completes the 1800th.
    clock->advance(1'799'900);
    EXPECT_FALSE(FacilityExtension::timeUp(f));
    clock->advance(100);
    EXPECT_TRUE(FacilityExtension::timeUp(f));
    // A zero duration or a missing begin never counts as time up.
    f.setDurationInMinutes(0);
    EXPECT_FALSE(FacilityExtension::timeUp(f));
    f.setDurationInMinutes(30);
    f.setBeginUsed(std::nullopt);
    EXPECT_FALSE(FacilityExtension::timeUp(f));
}

/*
 * Tests the bloc clocks through their shared interface. A VirtualClock's time moves only when
 * advance is called, so single-shot and periodic timers, coroutine delays and callback exceptions
 * can be checked at exact millisecond offsets. A SystemClock's timers run from the Qt event loop
 * and are waited for with QTRY macros. The process-wide Clock instance is reset, replaced and
 * reset again, and the TimerHandles returned by singleShot and periodic are how each test cancels
 * timers and checks whether they are still pending.
 */
#include "platform/bloc/clock.h"
#include "platform/bloc/virtual_clock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using bloc::TimerHandle;
using bloc::VirtualClock;

TEST(BlocVirtualClock, FiresDueTimersInOrderAtTheirOwnTime)
{
    VirtualClock clock;
    const qint64 start = clock.nowMs();
    std::vector<std::pair<QString, qint64>> fired; // name, offset of now() when fired
    // note builds a callback that records its name with the clock's offset from start when it
    // runs; name is captured by value so each callback keeps its own label.
    auto note = [&](const QString& name) { return [&, name] { fired.push_back({name, clock.nowMs() - start}); }; };

    clock.singleShot(300, note("c"));
    clock.singleShot(100, note("a"));
    clock.singleShot(100, note("b")); // same time: in scheduling order
    clock.singleShot(0, note("zero"));
    // A negative delay counts as due at once, like zero: both fire at offset 0 in the order they
    // were scheduled.
    clock.singleShot(-5, note("negative"));
    EXPECT_EQ(clock.pendingTimers(), 5);
    // 0 because the zero and negative timers are already due.
    EXPECT_EQ(clock.msUntilNextTimer(), 0);

    clock.advance(0);
    EXPECT_EQ(fired.size(), 2u);
    // After advance(0) and advance(99) the time is 99, one short of the 100 ms timers, so only the
    // two due-now timers have fired.
    clock.advance(99);
    EXPECT_EQ(fired.size(), 2u);
    // 99 + 250 = 349 passes both 100 and 300, yet each callback sees the time it was due, not 349,
    // as the expected offsets show.
    clock.advance(250);
    EXPECT_EQ(clock.nowMs() - start, 349);
    using P = std::pair<QString, qint64>;
    EXPECT_EQ(fired, (std::vector<P>{{"zero", 0}, {"negative", 0}, {"a", 100}, {"b", 100}, {"c", 300}}));
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_EQ(clock.msUntilNextTimer(), std::nullopt);
}

TEST(BlocVirtualClock, TimersScheduledByCallbacksFireInTheSameStepWhenDue)
{
    VirtualClock clock;
    const qint64 start = clock.nowMs();
    std::vector<qint64> fired;
    // std::function lets the lambda schedule itself again 40 ms later each run, up to ten runs.
    std::function<void()> chain = [&] {
        fired.push_back(clock.nowMs() - start);
        if (fired.size() < 10)
            clock.singleShot(40, chain);
    };
    clock.singleShot(40, chain);
    // Over 130 ms the chain runs at 40, 80 and 120: timers added during advance fire in the same
    // call when they fall inside it, and the next one is left at 160.
    clock.advance(130);
    EXPECT_EQ(fired, (std::vector<qint64>{40, 80, 120}));
    // A timer scheduled for the current moment by a callback still fires in this step.
    clock.singleShot(10, [&] { clock.singleShot(0, [&] { fired.push_back(-1); }); });
    clock.advance(10); // now 140: the chain's 160 is not due
    EXPECT_EQ(fired, (std::vector<qint64>{40, 80, 120, -1}));
}

TEST(BlocVirtualClock, PeriodicTimersRepeatUntilCancelled)
{
    VirtualClock clock;
    int fast = 0;
    int slow = 0;
    TimerHandle fastHandle = clock.periodic(5000, [&] { ++fast; });
    TimerHandle selfCancelling;
    selfCancelling = clock.periodic(20000, [&] {
        if (++slow == 2)
            selfCancelling.cancel();
    });
    clock.advance(4999);
    EXPECT_EQ(fast, 0);
    clock.advance(1);
    EXPECT_EQ(fast, 1);
    // The time goes from 5000 to 125000: fast runs at every multiple of 5000, 25 in all, while
    // slow runs at 20000 and 40000 and cancels itself on the second run.
    clock.advance(120000);
    EXPECT_EQ(fast, 25);
    EXPECT_EQ(slow, 2);
    EXPECT_FALSE(selfCancelling.isActive());
    EXPECT_TRUE(fastHandle.isActive());

    fastHandle.cancel();
    fastHandle.cancel(); // twice is fine
    EXPECT_FALSE(fastHandle.isActive());
    clock.advance(60000);
    EXPECT_EQ(fast, 25);
    // Both periodic timers are cancelled, so none remain pending.
    EXPECT_EQ(clock.pendingTimers(), 0);

    // An interval of 0 cannot spin forever: it counts as 1 ms.
    int spin = 0;
    TimerHandle zero = clock.periodic(0, [&] { ++spin; });
    clock.advance(10);
    // Advancing 10 ms at an effective 1 ms interval gives runs at 1 through 10.
    EXPECT_EQ(spin, 10);
    zero.cancel();
}

TEST(BlocVirtualClock, CancelBeforeFiringAndHandlesOutlivingTheClock)
{
    // Declared outside the block so the handle outlives its clock.
    TimerHandle dangling;
    {
        VirtualClock clock;
        bool ran = false;
        TimerHandle h = clock.singleShot(10, [&] { ran = true; });
        // Copies refer to the same timer: cancelling through h makes copy inactive too.
        TimerHandle copy = h;
        EXPECT_TRUE(copy.isActive());
        h.cancel();
        EXPECT_FALSE(copy.isActive());
        clock.advance(100);
        EXPECT_FALSE(ran);

        TimerHandle fired = clock.singleShot(1, [] {});
        clock.advance(1);
        // A single-shot handle turns inactive once its timer has fired.
        EXPECT_FALSE(fired.isActive());
        dangling = clock.singleShot(1000, [] {});
    }
    // With its clock destroyed, the handle reports inactive; a default-constructed handle is
    // inactive as well.
    EXPECT_FALSE(dangling.isActive());
    dangling.cancel(); // no clock any more: nothing happens
    EXPECT_FALSE(TimerHandle().isActive());
}

TEST(BlocVirtualClock, ExceptionFromACallbackLeavesAdvanceConsistent)
{
    VirtualClock clock;
    const qint64 start = clock.nowMs();
    int later = 0;
    clock.singleShot(10, [] { throw std::runtime_error("boom"); });
    clock.singleShot(20, [&] { ++later; });
    // The exception escapes advance from the 10 ms callback, leaving time at 10 instead of 30; the
    // 20 ms timer stays pending and fires on the next advance of 20.
    EXPECT_THROW(clock.advance(30), std::runtime_error);
    EXPECT_EQ(clock.nowMs() - start, 10);
    clock.advance(20);
    EXPECT_EQ(later, 1);
}

// Takes the Clock interface so the same coroutine runs on virtual and system clocks.
QCoro::Task<void> countEvery(bloc::Clock& clock, qint64 ms, int times, int& count)
{
    for (int i = 0; i < times; ++i) {
        co_await clock.delay(ms);
        ++count;
    }
}

TEST(BlocVirtualClock, DelayResumesCoroutinesInVirtualTime)
{
    VirtualClock clock;
    int uploads = 0;
    int checks = 0;
    auto uploadLoop = countEvery(clock, 5000, 100, uploads);
    auto checkLoop = countEvery(clock, 20000, 3, checks);
    clock.advance(4999);
    EXPECT_EQ(uploads, 0);
    clock.advance(1);
    EXPECT_EQ(uploads, 1);
    // 5000 + 115000 = 120000 ms: uploads every 5000 give 24, and checks at 20000, 40000 and 60000
    // reach their limit of 3, ending that task.
    clock.advance(115000); // two minutes in all
    EXPECT_EQ(uploads, 24);
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(checkLoop.isReady());
    EXPECT_FALSE(uploadLoop.isReady());
    // 76 more uploads make 100, ending the upload loop.
    clock.advance(5000 * 76);
    EXPECT_TRUE(uploadLoop.isReady());
}

TEST(BlocSystemClock, TimersAndDelayRunOnTheEventLoop)
{
    bloc::SystemClock clock;
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_LE(qAbs(clock.now().msecsTo(before)), 1000);

    bool shot = false;
    TimerHandle once = clock.singleShot(0, [&] { shot = true; });
    EXPECT_TRUE(once.isActive());
    EXPECT_FALSE(shot); // never synchronously
    QTRY_VERIFY_WITH_TIMEOUT(shot, 5000);
    EXPECT_FALSE(once.isActive());

    int ticks = 0;
    TimerHandle periodic;
    periodic = clock.periodic(1, [&] {
        if (++ticks == 3)
            periodic.cancel();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!periodic.isActive(), 5000);
    // The extra wait shows no tick runs after the third one cancels the timer.
    QTest::qWait(20);
    EXPECT_EQ(ticks, 3);

    bool cancelledRan = false;
    // The temporary handle is cancelled at once; the check comes below, after a later timer has
    // run.
    clock.singleShot(1, [&] { cancelledRan = true; }).cancel();

    // A throwing callback is contained: the loop and later timers go on.
    clock.singleShot(0, [] { throw std::runtime_error("boom"); });
    bool after = false;
    clock.singleShot(2, [&] { after = true; });
    QTRY_VERIFY_WITH_TIMEOUT(after, 5000);
    EXPECT_FALSE(cancelledRan);

    int delayed = 0;
    // waitFor runs the event loop until both 1 ms delays have finished.
    QCoro::waitFor(countEvery(clock, 1, 2, delayed));
    EXPECT_EQ(delayed, 2);
}

TEST(BlocClockInstance, DefaultsToSystemClockAndCanBeReplaced)
{
    // Resetting first keeps the test from depending on an instance left by another test;
    // instance() then defaults to a SystemClock.
    bloc::Clock::resetInstance();
    EXPECT_NE(dynamic_cast<bloc::SystemClock*>(&bloc::Clock::instance()), nullptr);
    auto virtualClock = std::make_shared<VirtualClock>();
    bloc::Clock::setInstance(virtualClock);
    EXPECT_EQ(&bloc::Clock::instance(), virtualClock.get());
    bloc::Clock::resetInstance();
    EXPECT_NE(dynamic_cast<bloc::SystemClock*>(&bloc::Clock::instance()), nullptr);
}

} // namespace

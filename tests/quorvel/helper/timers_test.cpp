/*
 * Checks the Timers countdown against a virtual clock, so sixty seconds pass without real waiting.
 * SetUp swaps in the clock, resets Timers and logs one value per changed signal. Each test then
 * advances the clock and compares that log with the expected sequence.
 */
#include "quorvel/helper/timer/timers.h"

#include "platform/bloc/virtual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TimersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<bloc::VirtualClock>();
        bloc::Clock::setInstance(clock);
        Timers::resetInstance();
        QObject::connect(&Timers::getInstance(), &Timers::changed, [this] {
            const Timers& t = Timers::getInstance();
            seen.push_back(t.isRunning() ? t.remaining() : -1); // -1: no countdown
        });
    }
    void TearDown() override
    {
        // Reset on exit too, so this test's state cannot reach the next one.
        Timers::resetInstance();
        bloc::Clock::resetInstance();
    }

    std::shared_ptr<bloc::VirtualClock> clock;
    std::vector<int> seen;
};

// One full run: 60 down to 0, then -1 when it ends, 62 entries in all.
std::vector<int> countdown()
{
    std::vector<int> v;
    for (int s = 60; s >= 0; --s)
        v.push_back(s);
    v.push_back(-1);
    return v;
}

} // namespace

TEST_F(TimersTest, CountsDownSixtySecondsThenEnds)
{
    Timers::getInstance().start();
    EXPECT_TRUE(Timers::getInstance().isRunning());
    clock->advance(60'000);
    EXPECT_EQ(Timers::getInstance().remaining(), 0);
    EXPECT_TRUE(Timers::getInstance().isRunning());
    clock->advance(1'000);
    EXPECT_FALSE(Timers::getInstance().isRunning());
    EXPECT_EQ(seen, countdown());
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST_F(TimersTest, AStartDuringACountdownChangesNothingAndALaterOneStartsAgain)
{
    Timers::getInstance().start();
    clock->advance(10'000);
    // With 50 seconds left, this start must neither restart the countdown nor emit.
    Timers::getInstance().start();
    EXPECT_EQ(Timers::getInstance().remaining(), 50);
    clock->advance(51'000);
    EXPECT_EQ(seen, countdown());

    seen.clear();
    // Idle time after the end emits nothing, and the next start counts from 60 again.
    clock->advance(5'000);
    EXPECT_TRUE(seen.empty());
    Timers::getInstance().start();
    clock->advance(3'000);
    EXPECT_EQ(seen, (std::vector<int>{60, 59, 58, 57}));
}

// Hiding the customer display: only the first attached display other than the main screen.
#include "tests/quorvel/peripheral/external_displays/fake_secondary_display.h"

#include "tests/support/task_helpers/run_task.h"

#include <gtest/gtest.h>

namespace {

using Display = SecondaryDisplayPort::Display;

// Installs a fresh FakeSecondaryDisplay as the display manager before each test and clears it
// afterwards, so recorded hides and sent messages never carry over between tests.
class ExternalDisplaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = std::make_shared<FakeSecondaryDisplay>();
        setDisplayManager(fake);
    }
    void TearDown() override { setDisplayManager(nullptr); }
    std::shared_ptr<FakeSecondaryDisplay> fake;
};

TEST_F(ExternalDisplaysTest, HidesOnTheFirstDisplayBesidesTheMainScreen)
{
    struct Case {
        std::optional<QList<Display>> displays;
        QList<qint64> hidden;
    };
    // Each case pairs a display list with the ids hide() must hide. {0,1} hides 1. {0,2,3} hides
    // only 2, the first id other than 0. A display with no id is skipped, so 5 is hidden. A list
    // with only the main screen, an empty list and no list at all each hide nothing.
    const Case cases[] = {
        {QList<Display>{{0, "main"}, {1, "customer"}}, {1}},
        {QList<Display>{{0, {}}, {2, {}}, {3, {}}}, {2}},
        {QList<Display>{{std::nullopt, {}}, {0, {}}, {5, {}}}, {5}}, // a display without id is no candidate
        {QList<Display>{{0, {}}}, {}},
        {QList<Display>{}, {}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        fake->displays = c.displays;
        // Cleared for each case, so the expectation sees only this case's hide requests.
        fake->hidden.clear();
        testsupport::runTask([]() -> QCoro::Task<bool> {
            co_await ExternalDisplays::hide();
            co_return true;
        }());
        EXPECT_EQ(fake->hidden, c.hidden);
    }
}

// The desktop has no secondary display: hiding and sending have no effect and do not fail.
TEST(ExternalDisplaysDesktopTest, CallsHaveNoEffect)
{
    setDisplayManager(nullptr);
    // With no manager installed, getDisplays throws. hide() must still finish without throwing,
    // and send must return normally.
    EXPECT_THROW(testsupport::runTask(displayManager().getDisplays()), SecondaryDisplayUnavailable);
    EXPECT_NO_THROW(testsupport::runTask([]() -> QCoro::Task<bool> {
        co_await ExternalDisplays::hide();
        co_return true;
    }()));
    ExternalDisplays::send({{"type", "success"}});
}

TEST_F(ExternalDisplaysTest, SendPassesTheMapAsItIs)
{
    const QVariantMap message{{"type", "qris"}, {"data", QVariantMap{{"amount", 12500}}}};
    ExternalDisplays::send(message);
    ExternalDisplays::send({});
    // Both calls are recorded, in order; an empty map is still forwarded.
    ASSERT_EQ(fake->sent.size(), 2);
    EXPECT_EQ(fake->sent[0].toMap(), message);
    EXPECT_TRUE(fake->sent[1].toMap().isEmpty());
}

} // namespace

/*
 * Tests the IntegralCurve lookup table and the scrolling of Marquee. The scrolling is driven by a
 * VirtualClock installed as the bloc::Clock instance, so time moves only when a test calls
 * advance. Each pass shifts the text by one text width and lasts floor(width / 50 × 1000) ms. The
 * tests trace the offset and the pass count through a pass, show that new text waits for the next
 * pass, and check that no timers stay pending when nothing scrolls or the widget is gone.
 */
#include "quorvel/widget/marquee.h"

#include "platform/bloc/virtual_clock.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

class MarqueeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before any Marquee is built, so every timer the widget starts runs on this
        // clock; TearDown restores the default.
        clock = std::make_shared<bloc::VirtualClock>();
        bloc::Clock::setInstance(clock);
    }
    void TearDown() override { bloc::Clock::resetInstance(); }

    // A text whose width is close to `width` in the default font.
    static QString textOfWidth(double width)
    {
        QString text;
        const QFontMetricsF fm{QFont()};
        // Adds 'x' while the result still fits, so the text is the longest run of 'x' no wider
        // than width.
        while (fm.horizontalAdvance(text + QLatin1Char('x')) <= width)
            text += QLatin1Char('x');
        return text;
    }

    std::shared_ptr<bloc::VirtualClock> clock;
};

TEST(IntegralCurve, TableOfTheDecelerateCurve)
{
    IntegralCurve curve(&IntegralCurve::decelerate);
    // 101 entries means t runs from 0 to 1 in steps of 0.01, as the checks on entries 99 and 100
    // confirm.
    EXPECT_EQ(curve.table().size(), 101u);
    EXPECT_NEAR(curve.table()[99].first, 0.99, 1e-9);
    EXPECT_EQ(curve.table().back().first, 1.0);
    EXPECT_NEAR(curve.integral(), 0.66165, 1e-5);
    // At 0.5: the entry of the first t above 0.5.
    double expected = 0;
    for (const auto& entry : curve.table()) {
        if (entry.first > 0.5) {
            expected = entry.second;
            break;
        }
    }
    // transform returns the table value of the first t strictly above the input, with no
    // interpolation.
    EXPECT_DOUBLE_EQ(curve.transform(0.5), expected);
    // Inputs below 0 are clamped to 0, and t = 1 maps to exactly 1.
    EXPECT_EQ(curve.transform(-0.1), 0.0);
    EXPECT_EQ(curve.transform(1.0), 1.0);
}

TEST_F(MarqueeTest, OnePassMovesOneTextWidthAtFiftyPixelsPerSecond)
{
    Marquee marquee(textOfWidth(500));
    marquee.resize(300, 30);
    const double w = marquee.textWidth();
    // For a text about 500 px wide: 500 / 50 × 1000 = 10000 ms for one pass.
    EXPECT_EQ(marquee.totalDurationMs(), static_cast<int>(std::floor(w / 50 * 1000)));
    marquee.show();
    EXPECT_FALSE(marquee.isRunning()) << "it starts after the first frame";
    // advance(0) delivers the first frame, which starts the scrolling.
    clock->advance(0);
    ASSERT_TRUE(marquee.isRunning());
    // The offset starts at twice the text width and grows by one width over the pass, so halfway
    // it is near 2.5 × w, within 1 px.
    EXPECT_DOUBLE_EQ(marquee.scrollOffset(), 2 * w);
    clock->advance(marquee.totalDurationMs() / 2);
    EXPECT_NEAR(marquee.scrollOffset(), 2.5 * w, 1.0);
    // The remainder is advanced instead of a second half, so an odd duration such as 10001 still
    // sums exactly (5000 + 5001).
    clock->advance(marquee.totalDurationMs() - marquee.totalDurationMs() / 2);
    EXPECT_EQ(marquee.passCount(), 1);
    EXPECT_DOUBLE_EQ(marquee.scrollOffset(), 2 * w) << "jumped back by one width: the picture is the same";
    clock->advance(3 * marquee.totalDurationMs());
    // Three more full durations give three more passes: 1 + 3 = 4.
    EXPECT_EQ(marquee.passCount(), 4);
}

TEST_F(MarqueeTest, ANewTextTakesEffectFromTheNextPass)
{
    Marquee marquee(textOfWidth(100));
    marquee.resize(300, 30);
    marquee.show();
    clock->advance(0);
    // Taken before setText, because totalDurationMs follows the new text once it is set.
    const int firstPass = marquee.totalDurationMs();
    clock->advance(firstPass / 2);
    marquee.setText(textOfWidth(400));
    EXPECT_EQ(marquee.passCount(), 0);
    clock->advance(firstPass - firstPass / 2);
    EXPECT_EQ(marquee.passCount(), 1) << "the pass under way ends when it was due";
    // The next pass restarts at twice the width of the new text.
    EXPECT_DOUBLE_EQ(marquee.scrollOffset(), 2 * marquee.textWidth());
}

TEST_F(MarqueeTest, EmptyTextKeepsNothingBusyAndRemovalStopsThePasses)
{
    auto marquee = std::make_unique<Marquee>(QString());
    marquee->resize(300, 30);
    marquee->show();
    clock->advance(0);
    EXPECT_EQ(clock->pendingTimers(), 0) << "nothing to scroll: no passes that take no time";
    marquee->setText(QStringLiteral("Promo hari ini"));
    EXPECT_GT(clock->pendingTimers(), 0);
    marquee.reset();
    EXPECT_EQ(clock->pendingTimers(), 0);
    // A minute passes after destruction to show that no timer callback reaches the deleted widget.
    clock->advance(60'000);
}

} // namespace

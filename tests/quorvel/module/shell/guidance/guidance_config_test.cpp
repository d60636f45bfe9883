// The guided tour: which steps show, in what order, and what is remembered under
// SHOWED_GUIDANCES when a step is completed or its screen's tour skipped.
#include "quorvel/module/shell/guidance/guidance_config.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "quorvel/helper/preference/preferences.h"
#include "tests/support/contrast.h"
#include "tests/support/temp_dirs.h"

#include "platform/bloc/virtual_clock.h"
#include "platform/prefs/store.h"
#include "tests/support/qstring_printer.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

class GuidanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        clock = std::make_shared<bloc::VirtualClock>();
        bloc::Clock::setInstance(clock);
        Guidances::reset();
        Guidances::init();
        window.resize(800, 600);
    }
    void TearDown() override
    {
        Guidances::reset();
        bloc::Clock::resetInstance();
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
    }

    // A visible control for each step, as a screen would wrap it.
    // The scan step shown on its own; its tooltip bubble.
    QWidget* showScanStep()
    {
        place({Guidance::saleScanItem});
        Guidances::startShowCase({Guidance::saleScanItem});
        clock->advance(0);
        clock->advance(500);
        return window.findChild<QWidget*>(QStringLiteral("guidance_tooltip"));
    }

    void place(const QList<Guidance>& steps, std::optional<FloatingActionWidget> floating = std::nullopt)
    {
        for (Guidance step : steps) {
            auto* button = new QPushButton(GuidanceInfo::id(step), &window);
            button->move(20, 20 + 40 * int(buttons.size()));
            buttons.append(button);
            Guidances::get(button, step, step == steps.first() ? floating : std::nullopt);
        }
        window.show();
    }
    static QStringList shown() { return Preferences::getStrings().value_or(QStringList{}); }
    static std::optional<Guidance> current() { return Guidances::tour().currentStep(); }

    std::shared_ptr<bloc::VirtualClock> clock;
    QWidget window;
    QList<QPushButton*> buttons;
};

const QList<Guidance> kMain
    = {Guidance::mainSale, Guidance::mainOrder, Guidance::mainCashRecapitulation, Guidance::mainCustomer};

TEST(GuidanceInfoTest, IdsAreTheGroupedTranslationKeysInEnumerationOrder)
{
    const QList<Guidance>& all = GuidanceInfo::values();
    ASSERT_EQ(all.size(), 20);
    EXPECT_EQ(GuidanceInfo::id(all.first()), "guidance_main_sale");
    EXPECT_EQ(GuidanceInfo::id(Guidance::saleScanItem), "guidance_sale_scan_item");
    EXPECT_EQ(GuidanceInfo::id(Guidance::orderDetailPayment), "guidance_order_detail_payment");
    EXPECT_EQ(GuidanceInfo::id(all.last()), "guidance_payment_loyalty");
    for (Guidance step : all)
        EXPECT_EQ(GuidanceInfo::fromId(GuidanceInfo::id(step)), step);

    Guidances::reset();
    GuidanceKey& first = GuidanceInfo::key(Guidance::itemStaff);
    EXPECT_EQ(&GuidanceInfo::key(Guidance::itemStaff), &first); // one key per step for the process
    EXPECT_EQ(Guidances::keys().size(), 1);
    Guidances::reset();
}

// First start of the dashboard: the four steps one after the other, 500 ms after the first frame;
// all four recorded in order; a second start shows nothing.
TEST_F(GuidanceTest, FirstStartShowsEveryStepOnceInOrder)
{
    place(kMain);
    Guidances::startShowCase(kMain);
    EXPECT_FALSE(Guidances::tour().isRunning()); // not before the frame
    clock->advance(0);
    clock->advance(499);
    EXPECT_FALSE(current().has_value());
    clock->advance(1);
    ASSERT_EQ(current(), Guidance::mainSale);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("guidance_overlay")), nullptr);

    for (Guidance expected : kMain) {
        ASSERT_EQ(current(), expected);
        Guidances::tour().complete();
    }
    EXPECT_FALSE(Guidances::tour().isRunning());
    EXPECT_EQ(shown(),
              (QStringList{"guidance_main_sale", "guidance_main_order", "guidance_main_cash_recapitulation",
                           "guidance_main_customer"}));

    Guidances::startShowCase(kMain);
    clock->advance(1000);
    EXPECT_FALSE(Guidances::tour().isRunning());
}

// A start still waiting for its frame when the tour is reset, as a test ends, starts nothing over
// the screens built after the reset.
TEST_F(GuidanceTest, AStartWaitingAtAResetStartsNothingAfterIt)
{
    Guidances::startShowCase(kMain);
    Guidances::reset();
    Guidances::init();
    place(kMain);
    clock->advance(0);
    clock->advance(1000);
    EXPECT_FALSE(Guidances::tour().isRunning());
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("guidance_overlay")));
}

TEST_F(GuidanceTest, SkipRecordsTheRestOfTheScreensStepsInEnumerationOrder)
{
    const QList<Guidance> sale = {Guidance::saleCustomer, Guidance::saleStaff, Guidance::saleFacility,
                                  Guidance::saleChannel}; // a run with only some of the sale steps
    place(sale);
    Guidances::startShowCase(sale);
    clock->advance(500);
    Guidances::tour().complete();
    Guidances::tour().complete();
    ASSERT_EQ(current(), Guidance::saleFacility);
    Guidances::tour().dismiss();

    EXPECT_FALSE(Guidances::tour().isRunning());
    EXPECT_EQ(shown(),
              (QStringList{"guidance_sale_customer", "guidance_sale_staff", "guidance_sale_facility",
                           "guidance_sale_channel", "guidance_sale_filter_category", "guidance_sale_all_category",
                           "guidance_sale_favourite", "guidance_sale_scan_item"}));
}

TEST_F(GuidanceTest, SkipDuringOrderDetailSaveMarksBothStepsAndMovesTheButton)
{
    place({Guidance::orderDetailSave, Guidance::orderDetailPayment}, FloatingActionWidget{15, 160});
    Guidances::startShowCase({Guidance::orderDetailSave, Guidance::orderDetailPayment});
    clock->advance(500);
    ASSERT_EQ(current(), Guidance::orderDetailSave);
    auto* skip = window.findChild<QPushButton*>(QStringLiteral("guidance_skip"));
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->x(), 15);
    EXPECT_EQ(window.height() - skip->geometry().bottom() - 1, 160);

    skip->click();
    EXPECT_FALSE(Guidances::tour().isRunning());
    EXPECT_EQ(shown(), (QStringList{"guidance_order_detail_save", "guidance_order_detail_payment"}));
}

// A step already recorded elsewhere is not shown again and never recorded twice; a step whose
// control is not on screen is passed over and stays to be shown.
TEST_F(GuidanceTest, RecordedStepsAreLeftOutAndAbsentTargetsPassedOver)
{
    Preferences::setStrings({"guidance_item_staff"});
    place({Guidance::itemModifier, Guidance::itemStaff});
    Guidances::startShowCase({Guidance::itemModifier, Guidance::itemStaff, Guidance::itemSerialNumber});
    clock->advance(500);
    EXPECT_EQ(Guidances::tour().steps(), (QList<Guidance>{Guidance::itemModifier, Guidance::itemSerialNumber}));
    ASSERT_EQ(current(), Guidance::itemModifier);
    Guidances::tour().complete(); // itemSerialNumber has no control on screen
    EXPECT_FALSE(Guidances::tour().isRunning());
    EXPECT_EQ(shown(), (QStringList{"guidance_item_staff", "guidance_item_modifier"}));

    Guidances::onComplete(Guidance::itemModifier);
    EXPECT_EQ(shown(), (QStringList{"guidance_item_staff", "guidance_item_modifier"}));
}

TEST_F(GuidanceTest, StartingAgainRestartsOverTheStepsStillNotDone)
{
    const QList<Guidance> steps = {Guidance::orderDetailSave, Guidance::orderDetailPayment};
    place(steps);
    Guidances::startShowCase(steps);
    clock->advance(500);
    Guidances::tour().complete();
    ASSERT_EQ(current(), Guidance::orderDetailPayment);

    Guidances::startShowCase(steps); // the order detail starts its steps at every build
    clock->advance(500);
    EXPECT_EQ(Guidances::tour().steps(), (QList<Guidance>{Guidance::orderDetailPayment}));
    EXPECT_EQ(current(), Guidance::orderDetailPayment);
    EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("guidance_overlay")).size(), 1);
}

} // namespace

namespace {

using testsupport::contrast;

// The tooltip bubble over the dimmed window keeps a visible edge: in dark the surface is about as
// dark as the dimming, so only an outline tells where the bubble ends.
TEST_F(GuidanceTest, TheTooltipEdgeStandsOutFromTheDimmingInDarkMode)
{
    BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), 2);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, AppColors::surface());
    window.setPalette(palette);
    QWidget* tooltip = showScanStep();
    ASSERT_EQ(current(), Guidance::saleScanItem);
    ASSERT_TRUE(tooltip);
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    const QPoint edge = tooltip->mapTo(&window, QPoint(0, tooltip->height() / 2));
    const QColor outside = shot.pixelColor(edge - QPoint(3, 0));
    const double best
        = std::max(contrast(shot.pixelColor(edge), outside), contrast(shot.pixelColor(edge + QPoint(3, 0)), outside));
    EXPECT_GE(best, 3.0) << "edge " << shot.pixelColor(edge).name().toStdString() << " outside "
                         << outside.name().toStdString();
}

// A page rebuilt for another window width puts a new control in the old one's place: the shown
// step follows the control that stands for it now.
TEST_F(GuidanceTest, TheShownStepFollowsItsControlWhenThePageIsRebuilt)
{
    QWidget* tooltip = showScanStep();
    ASSERT_EQ(current(), Guidance::saleScanItem);
    ASSERT_TRUE(tooltip);

    delete buttons.takeFirst();
    auto* rebuilt = new QPushButton(QStringLiteral("scan"), &window);
    rebuilt->setGeometry(300, 400, 120, 40);
    rebuilt->show();
    Guidances::get(rebuilt, Guidance::saleScanItem);
    window.resize(500, 700);
    QApplication::processEvents();
    QApplication::processEvents();

    const QRect target = rebuilt->geometry().adjusted(-4, -4, 4, 4);
    EXPECT_TRUE(tooltip->geometry().top() == target.bottom() + 10 || tooltip->geometry().bottom() < target.top())
        << "tooltip at " << tooltip->geometry().top() << ", control at " << target.top();
    EXPECT_GE(tooltip->geometry().top(), 300) << "not left beside the old control";
}

// The window relaid out just as the cashier completes the last step: the relayout queued for the
// overlay arrives after the tour took it down, and the window goes on without it.
TEST_F(GuidanceTest, ARelayoutQueuedAsTheTourEndsFindsNoOverlay)
{
    place({Guidance::paymentLoyalty});
    Guidances::startShowCase({Guidance::paymentLoyalty});
    clock->advance(0);
    clock->advance(500);
    ASSERT_EQ(current(), Guidance::paymentLoyalty);

    QEvent layout(QEvent::LayoutRequest);
    QApplication::sendEvent(&window, &layout);
    Guidances::tour().complete();
    EXPECT_FALSE(Guidances::tour().isRunning());
    QApplication::processEvents();
    window.resize(500, 700);
    QApplication::processEvents();

    for (auto* overlay : window.findChildren<QWidget*>(QStringLiteral("guidance_overlay")))
        EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(shown(), QStringList{"guidance_payment_loyalty"});
}

} // namespace

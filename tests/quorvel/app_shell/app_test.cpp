// The root view: the route table by width, the controllers by type, the theme controller, the
// loader overlay and the keyboard dismissal.

#include "tests/quorvel/app_shell/shell_fixture.h"

#include "quorvel/module/account/account/account_bloc.h"
#include "quorvel/module/account/account/account_page.h"
#include "quorvel/module/cash/cash_recapitulation_detail/cash_recapitulation_detail_bloc.h"
#include "quorvel/module/cash/cash_recapitulation_detail/cash_recapitulation_detail_page.h"
#include "quorvel/module/orders/order_return/order_return_bloc.h"
#include "quorvel/module/orders/order_return/order_return_page.h"
#include "quorvel/module/sale/order_detail/order_detail_bloc.h"
#include "quorvel/module/sale/order_detail/order_detail_page.h"
#include "quorvel/module/shell/home/home_bloc.h"
#include "quorvel/module/shell/root/root_bloc.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/widget/global_loader.h"
#include "quorvel/helper/timer/timers.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/router_config.h"
#include "quorvel/widget/dismiss_keyboard.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using RootView = ShellFixture;

// Counts its own constructions in a static that outlives each test and each root view, so a test
// can see exactly when App::controller makes an instance; tests that read it set it back to 0
// first.
struct Counted {
    static inline int made = 0;
    Counted() { ++made; }
};

// The controller of type T has been made, a second look-up answers the same one, and it holds
// its initial state.
template <class T, class Initial> bool heldAtItsStart()
{
    // The check must fail before a screen opens, so it relies on maybeOf answering null for a type
    // nobody has asked for yet rather than making one.
    T* made = bloc::Provider::maybeOf<T>();
    // The null test comes first so the state is never read through a null pointer; comparing
    // addresses shows that App::controller hands back the registered instance and not a second
    // one.
    return made && &App::controller<T>() == made && std::holds_alternative<Initial>(made->state());
}

} // namespace

// 599 gets the mobile table and 600 the desktop one, so 600 is the first desktop width. Each table
// keeps its own location: mobile is left on /staffs, desktop opens on "/" and is moved to
// /promotions, and each switch back finds its table where it was.
TEST_F(RootView, PicksTheRouteTableByWidthAndKeepsEachTablesPlace)
{
    signIn();
    makeApp(599, 800);
    EXPECT_FALSE(m_app->isDesktop());
    EXPECT_EQ(m_app->router(), &RouterConfigs::mobileRouter());
    router().go(QStringLiteral("/staffs"));

    resizeApp(600, 800);
    EXPECT_TRUE(m_app->isDesktop());
    EXPECT_EQ(m_app->router(), &RouterConfigs::desktopRouter());
    EXPECT_EQ(router().location(), QStringLiteral("/")); // the first time: its start
    router().go(QStringLiteral("/promotions"));

    resizeApp(400, 800);
    EXPECT_EQ(router().location(), QStringLiteral("/staffs")); // where it was left
    resizeApp(1280, 800);
    EXPECT_EQ(router().location(), QStringLiteral("/promotions"));
}

// The count is reset because the static survives earlier tests. Showing the root view makes no
// Counted, the first look-up makes one and the second returns the same address. After the root
// view is dropped, the next look-up makes a new one, so the count is 2.
TEST_F(RootView, ControllersAreMadeAtTheirFirstLookUpAndSharedUntilTheRootViewGoes)
{
    Counted::made = 0;
    makeApp(1280, 720);
    EXPECT_EQ(Counted::made, 0);
    Counted& first = App::controller<Counted>();
    Counted& second = App::controller<Counted>();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counted::made, 1);
    // App::timers answers the process-wide Timers instance, not one owned by the root view.
    EXPECT_EQ(&App::timers(), &Timers::getInstance());

    // Dropping the root view ends the controllers it shared.
    m_app.reset();
    App::controller<Counted>();
    EXPECT_EQ(Counted::made, 2); // the old one was closed with the root view
}

// The screens whose controllers take no events still build under them: opening the screen makes
// its controller, which stays in its initial state and is the one every later look-up finds.
TEST_F(RootView, ScreensWhoseControllersOnlyHoldTheirStartFindThemByType)
{
    // The session is stored before the root view is made, so the start route is the signed-in home
    // and the navigation shell and the home dashboard are on show from the start.
    signIn();
    makeApp(1280, 720);
    struct Case {
        const char* screen;
        std::function<QWidget*()> open;
        std::function<bool()> held;
    };
    // Each case pairs a factory for the screen with the check for its controller; the shift-detail
    // page takes a record id (1) in its constructor.
    const Case cases[] = {
        {"account", [] { return new AccountPage; }, heldAtItsStart<AccountBloc, AccountInitial>},
        {"order detail", [] { return new OrderDetailPage; }, heldAtItsStart<OrderDetailBloc, OrderDetailInitial>},
        {"order return", [] { return new OrderReturnPage; }, heldAtItsStart<OrderReturnBloc, OrderReturnInitial>},
        {"shift detail", [] { return new CashRecapitulationDetailPage(1); },
         heldAtItsStart<CashRecapitulationDetailBloc, CashRecapitulationDetailInitial>},
    };
    for (const Case& c : cases) {
        // Checked before each screen opens: no earlier case or the start-up may have made this
        // controller.
        EXPECT_FALSE(c.held()) << c.screen << ": made before its screen opened";
        // The page is deleted at the end of each pass, before the next case opens its own.
        std::unique_ptr<QWidget> page(c.open());
        EXPECT_TRUE(c.held()) << c.screen;
    }
    // The navigation shell and the home dashboard, on show since the start, made theirs.
    EXPECT_TRUE((heldAtItsStart<RootBloc, RootInitial>()));
    EXPECT_TRUE((heldAtItsStart<HomeBloc, HomeInitial>()));
}

// Only 1 and 2 pick a fixed mode: no stored value, 0 and 7 all fall back to following the system.
TEST_F(RootView, ThemeModeFollowsTheStoredChoiceAndSurvivesARestart)
{
    struct Case {
        std::optional<qint64> stored;
        ThemeMode expected;
    };
    const Case cases[] = {{std::nullopt, ThemeMode::system},
                          {1, ThemeMode::light},
                          {2, ThemeMode::dark},
                          {0, ThemeMode::system},
                          {7, ThemeMode::system}};
    for (const Case& c : cases)
        EXPECT_EQ(MainBloc::modeOf(c.stored), c.expected);

    {
        // The inner scope ends this controller before the second is made, so the restart can only
        // learn the mode from what was stored.
        MainBloc bloc;
        EXPECT_EQ(bloc.state().themeMode, ThemeMode::system);
        // The state is read right after adding the event, so the change is expected at once. Mode
        // 2 becomes dark, is stored as 2 under "THEME_MODE" and switches the app colours to dark.
        bloc.add(MainThemeChanged{2});
        EXPECT_EQ(bloc.state().themeMode, ThemeMode::dark);
        EXPECT_EQ(BasePreferences::getInstance().getInt(QStringLiteral("THEME_MODE")), 2);
        EXPECT_TRUE(AppColors::darkMode());
    }
    // A new controller given no event reads the stored 2 and starts dark.
    MainBloc restarted;
    EXPECT_EQ(restarted.state().themeMode, ThemeMode::dark);
}

// The overlay starts hidden, shows and hides with GlobalLoader, and while shown its geometry
// equals the window's whole rectangle.
TEST_F(RootView, LoaderCoversTheWholeWindowWhileShown)
{
    makeApp(1280, 720);
    QWidget* loader = m_app->loaderOverlay();
    EXPECT_FALSE(loader->isVisible());
    GlobalLoader::instance().show();
    EXPECT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->geometry(), m_app->rect());
    GlobalLoader::instance().hide();
    EXPECT_FALSE(loader->isVisible());

    // With the root view gone, show() has no overlay to reveal; the test passes if the call simply
    // returns.
    m_app.reset();
    GlobalLoader::instance().show(); // no root view: nothing happens
}

// A press on a control that takes presses keeps the focus where it is, a press on another text
// field moves the focus there, and a press on the blank widget leaves no widget focused.
TEST_F(RootView, APressOutsideAnyControlTakesTheFocusFromATextField)
{
    QWidget window;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* field = new QLineEdit;
    auto* other = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("ok"));
    auto* blank = new QWidget;
    blank->setMinimumSize(100, 100);
    column->addWidget(field);
    column->addWidget(other);
    column->addWidget(button);
    column->addWidget(blank);
    auto* dismiss = new DismissKeyboard(content, &window);
    dismiss->resize(300, 300);
    window.resize(300, 300);
    window.show();
    window.activateWindow();
    // Focus only counts in the active window, so the window is made active before any focus check.
    QApplication::setActiveWindow(&window);

    // With no focus policy the button cannot take the focus itself, so the field still holding it
    // afterwards shows that the press on a control left the focus alone.
    button->setFocusPolicy(Qt::NoFocus);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(button, Qt::LeftButton); // a control claims the press
    EXPECT_TRUE(field->hasFocus());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(other->hasFocus());
    QTest::mouseClick(blank, Qt::LeftButton);
    EXPECT_FALSE(other->hasFocus());
    // A null focus widget means the focus was removed outright, not moved to another widget.
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

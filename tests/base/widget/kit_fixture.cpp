/*
 * Builds a fresh kit window for each test and takes it down afterwards. SetUp first resets global
 * state (animations off, a preference file in a fresh directory, English, the main light and dark
 * schemes, default dimensions), then builds a router with the kit's routes plus a home page at "/"
 * and a page at "/other", puts its root navigator in a 1280×720 window, registers that navigator
 * as the navigation context and applies the theme. TearDown clears the context, then drops the
 * window and the router.
 */
#include "tests/base/widget/kit_fixture.h"

#include "base/src/page/base_routes.h"
#include "base/src/widget/base_theme.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"
#include "tests/support/temp_dirs.h"

#include <QVBoxLayout>

void KitTest::SetUp()
{
    router::Navigator::setAnimationsEnabled(false);
    // A new directory for each test, so a preference set by one test, such as the theme mode, is
    // not seen by the next.
    BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/prefs.json"));
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    Dimensions::resetForTests();

    router::RouterConfig config;
    config.routes = baseRoutes();
    // The home builder records the page it creates, so home() stays null until the router has
    // built "/".
    config.routes.push_back(router::Route::page(QStringLiteral("/"), [this](const router::RouteState&) {
        m_home = new QWidget;
        m_home->setObjectName(QStringLiteral("home"));
        m_home->setProperty("kit", QStringLiteral("page"));
        return router::Page(m_home);
    }));
    config.routes.push_back(router::Route::page(QStringLiteral("/other"), [](const router::RouteState&) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("other"));
        page->setProperty("kit", QStringLiteral("page"));
        return router::Page(page);
    }));
    m_router = std::make_unique<router::Router>(config);
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_router->rootNavigator());
    m_window->resize(1280, 720);
    m_window->show();
    NavigationContext::setNavigator(m_router->rootNavigator());
    // The theme is applied after the preferences and colour schemes are set; KitPictures changes
    // THEME_MODE and applies it again for the same reason.
    BaseTheme::apply();
    settle();
}

void KitTest::TearDown()
{
    // The context is cleared first, so it no longer names the navigator when the window and router
    // are destroyed.
    NavigationContext::setNavigator(nullptr);
    m_window.reset();
    m_router.reset();
    // Settling lets the deletions and closes queued by the teardown run before the next test
    // starts.
    settle();
}

void KitTest::resizeWindow(int width, int height)
{
    m_window->resize(width, height);
    settle();
}

void KitTest::settle()
{
    // Three passes, because work run in one pass, such as a route closing and resuming a task, can
    // queue more work for the next.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

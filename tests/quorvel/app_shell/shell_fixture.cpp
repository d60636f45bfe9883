/*
 * Gives each test a private application: SetUp makes a fresh directory for the database and
 * preference store and points every server address at a closed loopback port, or pointAppAt points
 * them at a fake server instead. makeApp and resizeApp show or resize the root view and then run
 * settle, so routing and layout have landed before the test looks. TearDown first waits for the
 * controllers' pending events, then drops the root view, resets the routers, provider and
 * guidance, and settles the deletes this posts. innermost walks through shells and nested
 * navigators to the route a test sees on top.
 */
#include "tests/quorvel/app_shell/shell_fixture.h"

#include "quorvel/module/device_setup/network_scanner/network_scanner.h"

#include "tests/support/fake_server/fake_server.h"
#include "tests/support/temp_dirs.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "platform/prefs/store.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/router_config.h"

#include "platform/bloc/bloc.h"
#include "platform/bloc/provider.h"
#include "platform/router/navigator.h"
#include "quorvel/service/session_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// Three rounds, because finishing one round's work can post more. Deferred deletes are sent
// outright, since outside a running event loop processEvents alone does not run them; each round
// then processes events for up to 10 ms.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void ShellFixture::SetUp()
{
    freshApplicationState();
}

void ShellFixture::tourTaken()
{
    // Every guidance step's id goes into the list, so the whole tour counts as already taken.
    QStringList shown;
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    Preferences::setStrings(shown);
    Guidances::tour().stop();
}

// The database path is set before the reset so the reset opens the new file; preferences go into
// the same fresh directory, so nothing stored by an earlier test is read.
void ShellFixture::freshApplicationState()
{
    api::SessionService::install();
    const QString dir = testsupport::freshDir();
    Realms::setPath(dir + QStringLiteral("/db.odb"));
    Realms::reset();
    BasePreferences::getInstance().init(dir + QStringLiteral("/preferences.json"));
    Privates::resetForTests();
    Orders::getInstance().setCurrentOrder(std::nullopt);
    Dimensions::resetForTests();
    router::Navigator::setAnimationsEnabled(false);
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    // Until a test points the application at a fake server, every address is a closed loopback
    // port: a page that asks the server fails at once and no name is ever looked up off the machine.
    for (bool backup : {false, true}) {
        api::ServerEndpoint e;
        e.scheme = QStringLiteral("http");
        e.host = QStringLiteral("127.0.0.1");
        e.port = 9;
        // Three kinds, each primary and backup: six addresses, all on the closed port.
        for (auto kind : {api::ServerKind::Api, api::ServerKind::Sale, api::ServerKind::BackOffice})
            api::ServerSettings::setEndpoint(kind, backup, e);
    }
    prefs::Store::instance().setString(QStringLiteral("VIDEO_THUMBNAIL_HOST"), QStringLiteral("http://127.0.0.1:9"));
    prefs::Store::instance().setString(QStringLiteral("VIDEO_WATCH_HOST"), QStringLiteral("http://127.0.0.1:9"));
    // A scanner a test opens without its own loopback scope finds no network rather than
    // probing the machine's real ones.
    NetworkScanScope noNetwork;
    // The scanner sees an empty list of interfaces, so it has nothing to probe.
    noNetwork.interfaces = [] { return QList<devices::NetworkInterface>{}; };
    NetworkScanner::setDefaultScope(noNetwork);
    // The connection manager and the API client are rebuilt after the addresses change.
    api::ConnectionManager::resetInstance();
    api::ApiManager::resetClient();
}

void ShellFixture::TearDown()
{
    // Pending handlers are waited for while their root view still exists; the final settle runs
    // the deletes that dropping it posted.
    waitForControllers();
    m_app.reset();
    resetApplicationState();
    settle();
}

void ShellFixture::waitForControllers()
{
    // The controllers go with the root view, and each must outlive its handlers: a server call
    // a page started would otherwise answer into the next test.
    QDeadlineTimer deadline(20000);
    // The loop ends when no controller has a pending event or after 20 s, whichever comes first;
    // the expectation after it reports the timeout case.
    while (bloc::BlocBase::pendingEventsOfAll() > 0 && !deadline.hasExpired()) {
        // Pages that were left go too: some stop their controller's work as they close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // WaitForMoreEvents blocks for up to 20 ms instead of spinning while a reply is awaited.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_EQ(bloc::BlocBase::pendingEventsOfAll(), 0) << "controller handlers still running";
}

void ShellFixture::resetApplicationState()
{
    RouterConfigs::resetRouters();
    bloc::Provider::reset();
    Guidances::reset();
}

// The settle after show lets the first route and layout apply before the test reads the location.
App& ShellFixture::makeApp(int width, int height)
{
    m_app = std::make_unique<App>();
    m_app->resize(width, height);
    m_app->show();
    settle();
    return *m_app;
}

void ShellFixture::resizeApp(int width, int height)
{
    m_app->resize(width, height);
    settle();
}

void ShellFixture::signIn()
{
    // Only a session id is stored; tests call this before makeApp so the first route already sees
    // a session.
    Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("session-token"));
}

void ShellFixture::setOutlet(api::OutletItem outlet)
{
    Privates::setCurrentOutlet(std::move(outlet));
}

// At each level the top route is taken; a shell leads into its current branch's navigator, any
// other route into its nested navigator. The walk stops at a null or empty navigator and returns
// the last top, or an empty handle if the root navigator is empty.
router::RouteHandle ShellFixture::innermost(router::Router& router)
{
    router::Navigator* nav = router.rootNavigator();
    router::RouteHandle top;
    while (nav && nav->depth() > 0) {
        top = nav->top();
        if (router::StatefulShell* shell = top->statefulShell())
            nav = shell->currentNavigator();
        else
            nav = top->nestedNavigator();
    }
    return top;
}

void ShellFixture::pointAppAt(const fakeserver::FakeServer& server)
{
    using Role = fakeserver::FakeServer::Role;
    // The endpoint is reused: the API gets no base path, then "/apis" is set for the sale and
    // back-office addresses, for primary and backup alike.
    for (bool backup : {false, true}) {
        const Role role = backup ? Role::Backup : Role::Primary;
        api::ServerEndpoint e;
        e.scheme = QStringLiteral("http");
        e.host = server.host(role);
        e.port = server.port(role);
        api::ServerSettings::setEndpoint(api::ServerKind::Api, backup, e);
        e.basePath = QStringLiteral("/apis");
        api::ServerSettings::setEndpoint(api::ServerKind::Sale, backup, e);
        api::ServerSettings::setEndpoint(api::ServerKind::BackOffice, backup, e);
    }
    // Both video hosts point at the primary server's base URL.
    const QString loopback = server.baseUrl(Role::Primary).toString();
    prefs::Store::instance().setString(QStringLiteral("VIDEO_THUMBNAIL_HOST"), loopback);
    prefs::Store::instance().setString(QStringLiteral("VIDEO_WATCH_HOST"), loopback);
    // The client is rebuilt from the new addresses, as in freshApplicationState.
    api::ConnectionManager::resetInstance();
    api::ApiManager::resetClient();
}

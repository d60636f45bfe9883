#include "quorvel/main.h"

#include "quorvel/service/session_service.h"

#include "quorvel/peripheral/order_receipts.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/app.h"
#include "quorvel/engine_binding.h"
#include "quorvel/helper/preference/app_settings.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"
#include "quorvel/service/background_service.h"
#include "quorvel/service/facilities.h"

#include "base/src/widget/base_overlays.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "quorvel/api/interceptor/base_http_overrides.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <exception>

namespace {

// The reactions of the server client and the background loops, owned by the session and the
// overlays; installed before anything can call.
void connectHandlers()
{
    api::AppApiHost::setSignOutHandler([] { Privates::signOut(true); });
    api::AppApiHost::setErrorOverlayHandler([](const QString& message) { BaseOverlays::error(message); });
    api::BackgroundService::setCurrentOutletHandler(
        [](const api::OutletItem& outlet) { Privates::setCurrentOutlet(outlet); });
}

void loadDeploymentSettings()
{
    const QString file = serverSettingsPath();
    if (QFileInfo::exists(file) && !api::ServerSettings::loadFromFile(file))
        qWarning("quorvel: the server settings file cannot be read");
    api::ServerSettings::loadFromEnvironment();
    AppSettings::loadFromEnvironment();
}

// Ends the event loop with code 1. A step can fail before the host has entered its loop (the
// translation tables are read before the first suspension), when exit() alone would be lost: the
// request is queued, so it also ends a loop that starts later.
void endFailedStartUp()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread()->loopLevel() == 0)
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    else
        QCoreApplication::exit(1);
}

// Ends a failed start-up: the window never shows, so the process must not linger.
QCoro::Task<void> runGuarded()
{
    try {
        co_await startUp();
    } catch (const std::exception& error) {
        qCritical("quorvel: the start-up failed: %s", error.what());
        endFailedStartUp();
    } catch (...) {
        qCritical("quorvel: the start-up failed");
        endFailedStartUp();
    }
}

} // namespace

QString serverSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/server_settings.conf");
}

QCoro::Task<void> startUp()
{
    // 1. The binding to the engine.
    EngineBinding& binding = EngineBinding::ensureInitialized();
    // 2. Every HTTP client comes from the standard factory from now on.
    BaseHttpOverrides::install();
    // The printed documents (both receipt styles, the sample, the shift report) and the hand-over
    // to the fulfilment displays, for every print dispatched from now on.
    OrderReceipts::install();
    loadDeploymentSettings();
    connectHandlers();
    // 3. Colour schemes.
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    // 4-5. Date formatting data and the router's reported location need no preparation here:
    // both come with the toolkit and the router.
    // 6. Translation tables and the saved language.
    i18n::Translator& translator = i18n::Translator::instance();
    if (!binding.assetsPath().isEmpty() && QFileInfo::exists(binding.assetsPath() + QStringLiteral("/i18n")))
        translator.setAssetsDir(binding.assetsPath());
    translator.init();
    // 7. No cloud-services plugin on this platform: nothing to start.
    // 8. The preference store.
    BasePreferences::getInstance().init();
    // The session reaches the server, the store and the open order through its ports.
    api::SessionService::install();
    // 9. Primary or backup servers, as left by the last run.
    co_await api::ConnectionManager::getInstance().init();
    // 10. The upload and version loops. Signed in, their first pass reaches the server at once,
    // and setting up the network would hold up the first frame: they start once it is on screen.
    binding.afterFirstFrameShown([] {
        bloc::TaskRunner::global().run(api::BackgroundService::getInstance().initialize(),
                                       QStringLiteral("start-up: background loops"));
    });
    // 11. The links to the fulfilment displays; reading their records opens the database (and
    // migrates an older file) before anything else touches it.
    co_await OrderFulfillmentDisplays::getInstance().start();
    // 12. Facility timers.
    co_await Facilities::getInstance().start();
    // 13. The root view.
    binding.runApp(std::make_unique<App>());
}

int quorvelMain(const QStringList& args)
{
    Q_UNUSED(args);
    runGuarded();
    return 0;
}

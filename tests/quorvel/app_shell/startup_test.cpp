// The start-up in its fixed order: what it leaves behind for the root view and what it reads.

#include "base/src/storage/base_preferences.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/app.h"
#include "quorvel/engine_binding.h"
#include "quorvel/main.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"
#include "quorvel/realm/realms.h"
#include "quorvel/router_config.h"
#include "quorvel/service/background_service.h"
#include "quorvel/service/facilities.h"

#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>

namespace {

// Runs the start-up to its end; rethrows what a step threw.
void runStartUp()
{
    // A throw inside the coroutine is caught there and kept; after waitFor has run the task to its
    // end it is rethrown, so the test sees it.
    std::exception_ptr error;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            co_await startUp();
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(wrapper());
    if (error)
        std::rethrow_exception(error);
}

// SetUp clears the database path, the translator, both preference stores and the API server
// variable so start-up does all its own set-up; TearDown resets every singleton start-up made and
// the variable a test may set.
class StartUp : public ::testing::Test {
protected:
    // A start begins in a program that has translated, stored and remembered nothing yet.
    void SetUp() override
    {
        // The empty path leaves the database location to start-up; the first test expects the file
        // at AppDataLocation/default.odb.
        Realms::setPath(QString());
        Realms::reset();
        i18n::Translator::resetInstance();
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
        qunsetenv("QUORVEL_API_SERVER");
    }
    void TearDown() override
    {
        EngineBinding::resetInstance();
        RouterConfigs::resetRouters();
        bloc::Provider::reset();
        Guidances::reset();
        api::BackgroundService::resetInstance();
        Facilities::resetInstance();
        OrderFulfillmentDisplays::resetInstance();
        api::ConnectionManager::resetInstance();
        api::ServerSettings::reset();
        i18n::Translator::resetInstance();
        qunsetenv("QUORVEL_API_SERVER");
    }

    // The parent directories of the settings file are made first; a failed open returns from this
    // helper and fails the test.
    static void writeSettingsFile(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(serverSettingsPath()).path());
        QFile file(serverSettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

} // namespace

// On a first start nothing exists yet: afterwards the locale is "id", the database file exists at
// the current schema version, the preferences are set up and the root view is an App.
TEST_F(StartUp, FirstStartShowsIndonesianCreatesTheDatabaseAndRunsTheRootView)
{
    const QString database
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/default.odb");
    ASSERT_FALSE(QFileInfo::exists(database));

    runStartUp();

    EXPECT_EQ(i18n::Translator::instance().locale(), QStringLiteral("id"));
    EXPECT_TRUE(QFileInfo::exists(database));
    EXPECT_EQ(Realms::get().schemaVersion(), Realms::schemaVersion);
    EXPECT_TRUE(BasePreferences::getInstance().isInitialized());
    EXPECT_TRUE(qobject_cast<App*>(EngineBinding::getInstance().rootView()));
}

TEST_F(StartUp, ASavedLanguageIsRestored)
{
    // The locale is stored before start-up, which must read it back instead of the first-start
    // default.
    BasePreferences::getInstance().init();
    BasePreferences::getInstance().setString(QStringLiteral("locale"), QStringLiteral("en"));

    runStartUp();

    EXPECT_EQ(i18n::Translator::instance().locale(), QStringLiteral("en"));
}

// The file gives the API port 4567 and the sale address 4568 with "/apis"; the environment's 5555
// overrides the API port only, and the sale host, port and base path come from the file.
TEST_F(StartUp, ServerAddressesComeFromTheSettingsFileAndTheEnvironmentWins)
{
    writeSettingsFile("QUORVEL_API_SERVER=http://127.0.0.1:4567\n"
                      "QUORVEL_SALE_SERVER=http://127.0.0.1:4568/apis\n");
    qputenv("QUORVEL_API_SERVER", "http://127.0.0.1:5555");

    runStartUp();

    EXPECT_EQ(api::ServerSettings::endpoint(api::ServerKind::Api, false).port, 5555);
    const api::ServerEndpoint sale = api::ServerSettings::endpoint(api::ServerKind::Sale, false);
    EXPECT_EQ(sale.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(sale.port, 4568);
    EXPECT_EQ(sale.basePath, QStringLiteral("/apis"));
}

// A start-up that fails before the event loop runs (the translation tables are read before the
// first suspension) still ends that loop with code 1, and says why.
TEST_F(StartUp, AFailedStartUpEndsTheEventLoopWithOneAndSaysWhy)
{
    // Both translation tables in a separate assets directory hold text that is not a table, so
    // reading them fails.
    const QString assets
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/broken-assets");
    QDir().mkpath(assets + QStringLiteral("/i18n"));
    for (const char* name : {"/i18n/id.json", "/i18n/en.json"}) {
        QFile table(assets + QLatin1String(name));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("{ not a table");
    }
    EngineBinding::getInstance().setAssetsPath(assets);

    // Static because the handler is a capture-less lambda turned into a function pointer; only
    // critical messages are kept.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
              if (type == QtCriticalMsg)
                  messages.append(text);
          });
    // quorvelMain returns 0 at once; the failure shows later, as the event loop's exit code.
    EXPECT_EQ(quorvelMain({}), 0);
    // A loop that never ends would fail here with the guard's code instead.
    QTimer guard;
    guard.setSingleShot(true);
    // If start-up never ends the loop, it ends with 99 after 10 s and the check below fails.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    const int result = QCoreApplication::exec();
    guard.stop();
    qInstallMessageHandler(previous);

    // Exit code 1, exactly one critical message naming the failed start-up and the translation,
    // and no root view.
    EXPECT_EQ(result, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("start-up failed")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("translation")));
    EXPECT_FALSE(EngineBinding::getInstance().rootView());
}

/*
 * Checks how push messages handed to FirebaseCloudMessagings::receive turn into notifications,
 * version checks and upload passes, and that the background handler prepares the process only
 * once. Each test starts from fresh preferences and database directories and from Sale endpoints
 * on a loopback port, and it installs an OrderingNotificationService as the only notification
 * service. The fixture connects BackgroundService::checkFinished to that service's counter. A test
 * can therefore see whether a notification was shown before or after a version check finished.
 * TearDown resets the same singletons and clears the factory, so no test sees another test's
 * state.
 */
#include "base/src/storage/base_preferences.h"
#include "base/src/util/jiffy.h"
#include "quorvel/realm/realms.h"
#include "quorvel/service/background_service.h"
#include "quorvel/service/firebase_cloud_messagings.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/server_settings.h"

#include "tests/quorvel/helper/fake_notification_service.h"
#include "tests/quorvel/helper/task_failure.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_dirs.h"

#include <QSignalSpy>

#include <qcorotask.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

// Records, for every notification, how many version checks and uploads had finished before it.
class OrderingNotificationService : public FakeNotificationService {
public:
    // One entry per show call, holding the value of checks at that moment; {0} means the
    // notification came before any check had finished.
    QList<int> finishedChecksAtShow;
    QCoro::Task<void> show(int id, const QString& title, const std::optional<QString>& body,
                           const std::optional<QString>& payload) override
    {
        // Recorded before awaiting the base show, so the entry reflects the state when the
        // notification was requested.
        finishedChecksAtShow << checks;
        co_await FakeNotificationService::show(id, title, body, payload);
    }
    // Raised only by the checkFinished connection made in SetUp.
    int checks = 0;
};

class PushMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Singletons are reset before being initialised again, so preferences and the database
        // start empty in each test.
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        Realms::reset();
        // Nothing listens there: the synchronisation work fails quietly without network.
        for (bool backup : {false, true}) {
            api::ServerEndpoint e;
            e.scheme = QStringLiteral("http");
            e.host = QStringLiteral("127.0.0.1");
            e.port = 9;
            e.basePath = QStringLiteral("/apis");
            api::ServerSettings::setEndpoint(api::ServerKind::Sale, backup, e);
        }
        api::ApiManager::resetClient();
        service = std::make_shared<OrderingNotificationService>();
        Notifications::resetInstance();
        // The factory returns the same shared instance on each call, so the fixture's pointer sees
        // every notification the code under test shows.
        Notifications::setServiceFactory([s = service] { return s; });
        FirebaseCloudMessagings::resetForTests();
        auto& background = api::BackgroundService::getInstance();
        // The lambda holds its own copy of the shared pointer, so the counter stays valid for as
        // long as the connection lives; TearDown resets the BackgroundService instance.
        QObject::connect(&background, &api::BackgroundService::checkFinished, [s = service] { ++s->checks; });
    }
    void TearDown() override
    {
        api::BackgroundService::resetInstance();
        api::ApiManager::resetClient();
        api::ServerSettings::reset();
        Notifications::resetInstance();
        Notifications::setServiceFactory({});
        FirebaseCloudMessagings::resetForTests();
        Realms::reset();
        Realms::setPath({});
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
    }

    static RemoteMessage message(QVariantMap data) { return RemoteMessage{std::move(data)}; }

    std::shared_ptr<OrderingNotificationService> service;
};

} // namespace

TEST_F(PushMessagesTest, ShowsTheNotificationFirstThenRunsTheVersionCheck)
{
    QSignalSpy checks(&api::BackgroundService::getInstance(), &api::BackgroundService::checkFinished);
    // Keys prefixed with "notification." carry the title, body and payload, and type VERSIONING
    // asks for a version check.
    QCoro::waitFor(FirebaseCloudMessagings::receive(message({{"notification.title", "Data baru"},
                                                             {"notification.body", "Katalog berubah"},
                                                             {"notification.payload", "p1"},
                                                             {"type", "VERSIONING"}})));
    ASSERT_EQ(service->shown.size(), 1);
    EXPECT_EQ(service->shown[0].id, 0);
    EXPECT_EQ(service->shown[0].title, "Data baru");
    EXPECT_EQ(service->shown[0].body, "Katalog berubah");
    EXPECT_EQ(service->shown[0].payload, "p1");
    // {0} shows that the notification came first and the check finished only afterwards;
    // checks.count() confirms that one check did run.
    EXPECT_EQ(service->finishedChecksAtShow, QList<int>{0});
    EXPECT_EQ(checks.count(), 1);
}

TEST_F(PushMessagesTest, SendPendingDataRunsTheUpload)
{
    QSignalSpy uploads(&api::BackgroundService::getInstance(), &api::BackgroundService::uploadPassFinished);
    QCoro::waitFor(FirebaseCloudMessagings::receive(message({{"type", "SEND_PENDING_DATA"}})));
    // At least one upload pass is required, not exactly one; a message without a title shows
    // nothing.
    EXPECT_GE(uploads.count(), 1);
    EXPECT_TRUE(service->shown.isEmpty());
}

TEST_F(PushMessagesTest, UnknownTypesAndBodiesWithoutTitleDoNothing)
{
    QSignalSpy checks(&api::BackgroundService::getInstance(), &api::BackgroundService::checkFinished);
    QSignalSpy uploads(&api::BackgroundService::getInstance(), &api::BackgroundService::uploadPassFinished);
    // A body without a title shows nothing. A title without a body is shown with no body. An
    // unknown type starts neither a check nor an upload.
    QCoro::waitFor(
        FirebaseCloudMessagings::receive(message({{"notification.body", "tanpa judul"}, {"type", "OTHER"}})));
    QCoro::waitFor(
        FirebaseCloudMessagings::receive(message({{"notification.title", "Hanya judul"}, {"type", "OTHER"}})));
    ASSERT_EQ(service->shown.size(), 1);
    EXPECT_EQ(service->shown[0].title, "Hanya judul");
    EXPECT_EQ(service->shown[0].body, std::nullopt);
    EXPECT_EQ(checks.count(), 0);
    EXPECT_EQ(uploads.count(), 0);
    // A "type" that is an integer rather than text makes receive throw std::invalid_argument,
    // which runAndRethrow passes on to the test.
    EXPECT_THROW(runAndRethrow(FirebaseCloudMessagings::receive(message({{"type", 5}}))), std::invalid_argument);
}

TEST_F(PushMessagesTest, TheBackgroundHandlerPreparesTheProcessOnce)
{
    // The locale is set to "en" first, so finding "id" afterwards shows that the handler changed
    // it.
    Jiffy::setDefaultLocale(QStringLiteral("en"));
    QCoro::waitFor(firebaseCloudMessagingBackgroundHandler(message({{"notification.title", "A"}})));
    QCoro::waitFor(firebaseCloudMessagingBackgroundHandler(message({{"notification.title", "B"}})));
    EXPECT_TRUE(FirebaseCloudMessagings::isBackground());
    EXPECT_TRUE(FirebaseCloudMessagings::isInitialized());
    EXPECT_EQ(Jiffy::defaultLocale(), "id");
    // Two handler calls but one initialisation: the preparation runs only on the first call, while
    // both notifications are still shown.
    EXPECT_EQ(service->initializations, 1);
    EXPECT_EQ(service->shown.size(), 2);
    // No token is available in this test setup, so getToken yields nullopt.
    EXPECT_EQ(QCoro::waitFor(FirebaseCloudMessagings::getToken()), std::nullopt);
}

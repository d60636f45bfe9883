// The first synchronisation against the fake server: a full run moves on to the home screen; a
// run that could not reach the server or could not store every data set says so and can be
// tried again instead of moving on as if it had worked.

#include "tests/quorvel/module/account/sign_in/onboarding_fixture.h"

#include "quorvel/module/account/synchronization/synchronization_bloc.h"
#include "quorvel/module/account/synchronization/synchronization_page.h"

#include "platform/bloc/state_recorder.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "platform/prefs/store.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

using fakeserver::FakeServer;

class SynchronizationTest : public OnboardingFixture {
protected:
    SynchronizationTest() { realSynchronization = true; }

    void SetUp() override
    {
        OnboardingFixture::SetUp();
        server.dataset().makeDemoOutlet(5, 2);
        Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("tok"));
        Preferences::setInt(PreferenceKey::OUTLET_ID, 10);
        host->token = QStringLiteral("tok");
        host->store[QStringLiteral("OUTLET_ID")] = qint64(10);
        Preferences::setString(PreferenceKey::LAST_SYNC, QStringLiteral("earlier"));
    }

    SynchronizationBloc& controller() { return controllerOf<SynchronizationBloc>(); }
    SynchronizationPage* page() { return qobject_cast<SynchronizationPage*>(top()); }

    void run(const std::function<void()>& start)
    {
        start();
        settle(controller());
        settle();
    }
};

TEST_F(SynchronizationTest, AFullRunReportsProgressAndMovesOnHome)
{
    bloc::StateRecorder recorder(controller());
    run([&] { go(QStringLiteral("/synchronization")); });

    ASSERT_FALSE(recorder.states().empty());
    EXPECT_TRUE(std::holds_alternative<SynchronizationSuccess>(recorder.states().back()));
    EXPECT_EQ(recorder.at<SynchronizationMessageChanged>(0).message, i18n::tr("checking_data_version"));
    const auto& last = recorder.at<SynchronizationProgressChanged>(recorder.size() - 2);
    EXPECT_GT(last.total, 0);
    EXPECT_EQ(last.processed, last.total);
    EXPECT_EQ(location(), QStringLiteral("/"));
    EXPECT_NE(Preferences::getString(PreferenceKey::LAST_SYNC), QStringLiteral("earlier"));
    EXPECT_EQ(Realms::get().count<Item>(), 5);
}

TEST_F(SynchronizationTest, AnUnreachableServerShowsTheFailureAndATryAgainThatCanSucceed)
{
    server.setDown(FakeServer::Role::Primary, true);
    server.setDown(FakeServer::Role::Backup, true);
    bloc::StateRecorder recorder(controller());
    run([&] { go(QStringLiteral("/synchronization")); });

    ASSERT_TRUE(std::holds_alternative<SynchronizationFailure>(recorder.states().back()));
    EXPECT_FALSE(recorder.at<SynchronizationFailure>(recorder.size() - 1).reachedServer);
    EXPECT_EQ(location(), QStringLiteral("/synchronization"));
    ASSERT_TRUE(page());
    EXPECT_TRUE(page()->showsFailure());
    EXPECT_EQ(page()->findChild<QLabel*>(QStringLiteral("failureText"))->text(),
              i18n::tr("synchronization_failed_server_unreachable"));
    // Nothing was synchronised: the time of the last synchronisation stays.
    EXPECT_EQ(Preferences::getString(PreferenceKey::LAST_SYNC), QStringLiteral("earlier"));

    server.setDown(FakeServer::Role::Primary, false);
    server.setDown(FakeServer::Role::Backup, false);
    run([&] { QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("retry")), Qt::LeftButton); });
    EXPECT_EQ(location(), QStringLiteral("/"));
}

TEST_F(SynchronizationTest, ADataSetThatCannotBeStoredFailsTheRun)
{
    server.setBehavior("GET", QStringLiteral("/apis/v1/items"), FakeServer::Behavior::status(500, R"({"error":"x"})"));
    bloc::StateRecorder recorder(controller());
    run([&] { go(QStringLiteral("/synchronization")); });

    ASSERT_TRUE(std::holds_alternative<SynchronizationFailure>(recorder.states().back()));
    const auto& failure = recorder.at<SynchronizationFailure>(recorder.size() - 1);
    EXPECT_TRUE(failure.reachedServer);
    EXPECT_EQ(failure.failedDataSets, 1);
    EXPECT_EQ(location(), QStringLiteral("/synchronization"));
    EXPECT_EQ(page()->findChild<QLabel*>(QStringLiteral("failureText"))->text(),
              i18n::tr("synchronization_failed_some_data_not_downloaded"));
    EXPECT_EQ(Realms::get().count<Item>(), 0);
}

TEST(SynchronizationPercent, IsTheTruncatedShareFollowedByASpaceAndPercent)
{
    EXPECT_EQ(SynchronizationPage::percentText(3, 7), QStringLiteral("42 %"));
    EXPECT_EQ(SynchronizationPage::percentText(7, 7), QStringLiteral("100 %"));
    EXPECT_EQ(SynchronizationPage::percentText(0, 13), QStringLiteral("0 %"));
}

// A crash during the first synchronisation must not lose the time of the last one: the stored
// value, in memory and in the file, stays until the run writes the new one.
TEST_F(SynchronizationTest, TheLastSyncTimeStaysInPlaceWhileARunIsUnderWay)
{
    std::optional<QString> inMemory;
    QByteArray inFile;
    QObject::connect(&server, &FakeServer::requestReceived, &server, [&](const fakeserver::RecordedRequest& r) {
        if (r.path != QLatin1String("/apis/v1/items"))
            return;
        inMemory = Preferences::getString(PreferenceKey::LAST_SYNC);
        QFile file(prefs::Store::instance().filePath());
        if (file.open(QIODevice::ReadOnly))
            inFile = file.readAll();
    });
    run([&] { go(QStringLiteral("/synchronization")); });

    EXPECT_EQ(inMemory, std::optional<QString>(QStringLiteral("earlier")));
    EXPECT_EQ(api::Json::parse(inFile.toStdString(), nullptr, false).value("LAST_SYNC", std::string()), "earlier");
    EXPECT_NE(Preferences::getString(PreferenceKey::LAST_SYNC), QStringLiteral("earlier"));
}

// Sign-in against the fake server through the screen: the three roads an accepted sign-in can
// take, refused and unreachable servers, and attempts that must not leave half a session.

#include "tests/quorvel/module/account/sign_in/onboarding_fixture.h"

#include "quorvel/module/account/select_device/select_device_page.h"
#include "quorvel/module/account/select_outlet/select_outlet_page.h"
#include "quorvel/module/account/sign_in/sign_in_bloc.h"
#include "quorvel/module/account/sign_in/sign_in_page.h"

#include "base/src/widget/base_text_field.h"
#include "base/src/widget/global_loader.h"
#include "base/src/widget/text_controller.h"
#include "platform/bloc/provider.h"
#include "platform/bloc/state_recorder.h"
#include "platform/prefs/store.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_sync.h"
#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using api::Json;

namespace {

SignInBloc& signInController()
{
    return bloc::Provider::of<SignInBloc>();
}

} // namespace

class SignInTest : public OnboardingFixture {
protected:
    SignInPage* page() { return qobject_cast<SignInPage*>(top()); }

    // A new sign-in screen with empty fields.
    void freshSignIn()
    {
        go(QStringLiteral("/"));
        go(QStringLiteral("/sign-in"));
    }

    // Types into the two fields and presses the sign-in button.
    void signIn(const QString& email, const QString& password)
    {
        ASSERT_TRUE(page());
        auto* emailInput = page()->findChild<BaseTextField*>(QStringLiteral("email"))->input();
        auto* passwordInput = page()->findChild<BaseTextField*>(QStringLiteral("password"))->input();
        QTest::keyClicks(emailInput, email);
        QTest::keyClicks(passwordInput, password);
        QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("signIn")), Qt::LeftButton);
        settle(signInController());
        settle();
    }
};

TEST_F(SignInTest, AnAcceptedSignInTakesTheRoadItsAnswerNames)
{
    struct Case {
        const char* name;
        Json changes;
        bool token;
        QString landsOn;
    };
    const Case cases[] = {
        {"outlet choice", Json{{"outletId", nullptr}}, false, QStringLiteral("/select-outlet")},
        {"device choice", Json::object(), false, QStringLiteral("/select-device")},
        {"session at once", Json::object(), true, QStringLiteral("/synchronization")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::remove(PreferenceKey::SESSION_ID);
        freshSignIn();
        answerSignIn(signInAnswer(c.changes), c.token ? std::optional(QStringLiteral("  tok-123  ")) : std::nullopt);
        server.clearRequests();
        bloc::StateRecorder recorder(signInController());

        signIn(QStringLiteral("kasir@demo.test"), QStringLiteral("rahasia123"));

        EXPECT_TRUE((recorder.sequenceIs<SignInSubmitLoading, SignInSubmitSuccess, SignInSubmitFinished>()));
        EXPECT_EQ(location(), c.landsOn);
        const auto requests = server.requests("POST", QStringLiteral("/apis/v1/sign-in"));
        ASSERT_EQ(requests.size(), 1);
        const Json body = requests[0].json();
        EXPECT_EQ(body["email"], "kasir@demo.test");
        EXPECT_EQ(body["password"], "rahasia123");
        // The desktop has neither a position nor a push token.
        EXPECT_TRUE(body["longitude"].is_null() && body["latitude"].is_null() && body["tokenId"].is_null());
        EXPECT_EQ(QString::fromStdString(body["fingerprintId"].get<std::string>()),
                  Preferences::getString(PreferenceKey::FINGERPRINT_ID).value_or(QString()));

        if (c.token) {
            EXPECT_EQ(Preferences::getString(PreferenceKey::SESSION_ID), QStringLiteral("tok-123"));
            EXPECT_EQ(Preferences::getInt(PreferenceKey::DEVICE), 100);
            EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 10);
            EXPECT_EQ(Preferences::getString(PreferenceKey::CURRENCY), QStringLiteral("IDR"));
        } else {
            EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
            EXPECT_FALSE(Preferences::contain(PreferenceKey::EMAIL));
            // The next screen holds the same answer.
            QWidget* next = top();
            const auto* outletPage = qobject_cast<SelectOutletPage*>(next);
            const auto* devicePage = qobject_cast<SelectDevicePage*>(next);
            ASSERT_TRUE(outletPage || devicePage);
            const auto& response = outletPage ? outletPage->signInResponse() : devicePage->signInResponse();
            EXPECT_EQ(response->email, QStringLiteral("kasir@demo.test"));
        }
    }
}

TEST_F(SignInTest, TheInstallationIdIsMadeOnceAndSentAgainLater)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        freshSignIn();
        signIn(QStringLiteral("kasir@demo.test"), QStringLiteral("wrong"));
    }
    const auto requests = server.requests("POST", QStringLiteral("/apis/v1/sign-in"));
    ASSERT_EQ(requests.size(), 2);
    const Json first = requests[0].json()["fingerprintId"];
    EXPECT_EQ(first.get<std::string>().size(), 36u);
    EXPECT_EQ(requests[1].json()["fingerprintId"], first);
}

TEST_F(SignInTest, InvalidInputSendsNothing)
{
    freshSignIn();
    signIn(QStringLiteral("not-an-address"), QString());
    EXPECT_TRUE(server.requests("POST", QStringLiteral("/apis/v1/sign-in")).isEmpty());
    EXPECT_EQ(page()->findChild<BaseTextField*>(QStringLiteral("email"))->errorText(),
              i18n::tr("email_format_is_invalid"));
    EXPECT_EQ(page()->findChild<BaseTextField*>(QStringLiteral("password"))->errorText(),
              i18n::tr("this_field_is_required"));
}

TEST_F(SignInTest, AWrongPasswordShowsTheServersTextAndStaysOnSignIn)
{
    freshSignIn();
    bloc::StateRecorder recorder(signInController());
    signIn(QStringLiteral("kasir@demo.test"), QStringLiteral("salah"));

    EXPECT_TRUE((recorder.sequenceIs<SignInSubmitLoading, SignInSubmitFinished>()));
    EXPECT_EQ(host->overlays, QStringList{QStringLiteral("Email atau password salah")});
    EXPECT_EQ(location(), QStringLiteral("/sign-in"));
    EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
}

TEST_F(SignInTest, AnUnreachableServerShowsTheGeneralErrorAfterwardsTheLoaderIsGone)
{
    server.setDown(fakeserver::FakeServer::Role::Primary, true);
    server.setDown(fakeserver::FakeServer::Role::Backup, true);
    freshSignIn();
    bloc::StateRecorder recorder(signInController());
    signIn(QStringLiteral("kasir@demo.test"), QStringLiteral("rahasia123"));

    EXPECT_TRUE((recorder.sequenceIs<SignInSubmitLoading, SignInSubmitFinished>()));
    EXPECT_EQ(overlayMessage(), i18n::tr("something_wrong_please_try_again"));
    EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
}

// A session whose storing cannot complete must not count as signed in: the sign-in guard only
// asks whether SESSION_ID is stored.
TEST_F(SignInTest, ASessionThatCannotBeCompletedLeavesNothingBehind)
{
    struct Case {
        const char* name;
        Json changes;
        bool brokenDatabase;
    };
    const Case cases[] = {
        {"token without device id", Json{{"deviceId", nullptr}}, false},
        {"token without outlet id", Json{{"outletId", nullptr}}, false},
        {"outlet change that cannot clear the database", Json::object(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier session of this installation left behind.
        Preferences::setString(PreferenceKey::EMAIL, QStringLiteral("earlier@demo.test"));
        Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, 7);
        Preferences::remove(PreferenceKey::DEVICE);
        if (c.brokenDatabase) {
            // The database lies below a plain file: it cannot be opened, so it cannot be cleared.
            const QString blocker = testsupport::freshDir(QStringLiteral("blocked")) + QStringLiteral("/file");
            QFile file(blocker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            Realms::reset();
            Realms::setPath(blocker + QStringLiteral("/default.odb"));
        }
        freshSignIn();
        answerSignIn(signInAnswer(c.changes), QStringLiteral("tok-123"));

        signIn(QStringLiteral("kasir@demo.test"), QStringLiteral("rahasia123"));

        EXPECT_EQ(overlayMessage(), i18n::tr("something_wrong_please_try_again"));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::DEVICE));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::OUTLET_ID));
        EXPECT_EQ(Preferences::getString(PreferenceKey::EMAIL), QStringLiteral("earlier@demo.test"));
        router().pop();
        settle();
        EXPECT_EQ(location(), QStringLiteral("/sign-in"));
    }
}

TEST_F(SignInTest, ThePasswordEyeAndTheLanguageSwitch)
{
    freshSignIn();
    auto* input = qobject_cast<QLineEdit*>(page()->findChild<BaseTextField*>(QStringLiteral("password"))->input());
    ASSERT_TRUE(input);
    EXPECT_EQ(input->echoMode(), QLineEdit::Password);
    QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("eye")), Qt::LeftButton);
    EXPECT_EQ(input->echoMode(), QLineEdit::Normal);

    EXPECT_TRUE(page()->findChild<QPushButton*>(QStringLiteral("languageEn"))->isChecked());
    QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("languageId")), Qt::LeftButton);
    settle();
    EXPECT_EQ(i18n::Translator::instance().locale(), QStringLiteral("id"));
    EXPECT_TRUE(page()->findChild<QPushButton*>(QStringLiteral("languageId"))->isChecked());
    EXPECT_EQ(page()->findChild<QPushButton*>(QStringLiteral("signIn"))->text(), i18n::tr("sign_in"));
    EXPECT_EQ(page()->findChild<QPushButton*>(QStringLiteral("signIn"))->text(), QStringLiteral("Masuk"));
}

// The loader covers each attempt from the press until the answer is handled, and is gone
// afterwards whatever the answer was.
TEST_F(SignInTest, TheLoaderCoversEachAttemptAndIsGoneAfterwards)
{
    struct RecordingLoader : GlobalLoader {
        void show() override { calls << QStringLiteral("show"); }
        void hide() override { calls << QStringLiteral("hide"); }
        QStringList calls;
    };
    struct Case {
        const char* name;
        QString password;
        bool serverDown;
    };
    const Case cases[] = {
        {"accepted", QStringLiteral("rahasia123"), false},
        {"refused", QStringLiteral("salah"), false},
        {"unreachable", QStringLiteral("rahasia123"), true},
    };
    auto loader = std::make_shared<RecordingLoader>();
    GlobalLoader::install(loader);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setDown(fakeserver::FakeServer::Role::Primary, c.serverDown);
        server.setDown(fakeserver::FakeServer::Role::Backup, c.serverDown);
        freshSignIn();
        loader->calls.clear();
        signIn(QStringLiteral("kasir@demo.test"), c.password);
        EXPECT_EQ(loader->calls, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));
    }
    GlobalLoader::install(nullptr);
}

// A session that may not or cannot be stored says why, and nothing of it is kept.
TEST_F(SignInTest, ASessionThatIsRefusedOnTheDeviceSaysWhy)
{
    struct Case {
        const char* name;
        bool pendingUpload;  // an unsent sale of the previous outlet (10 is not 7)
        bool unwritableFile; // the preference file cannot be replaced
        bool closeFails;     // the server fails the sign-out that closes the refused session
        QString message;
    };
    const QString pendingMessage = i18n::tr(QStringLiteral("outlet_switch_pending_uploads"), {QStringLiteral("1")});
    const Case cases[] = {
        {"another outlet with an unsent sale", true, false, false, pendingMessage},
        {"another outlet with an unsent sale, its close failing", true, false, true, pendingMessage},
        {"preferences that cannot be saved", false, true, false,
         i18n::tr(QStringLiteral("settings_could_not_be_saved"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, c.unwritableFile ? 10 : 7);
        Preferences::setInt(PreferenceKey::OUTLET_ID, c.unwritableFile ? 10 : 7);
        Preferences::remove(PreferenceKey::DEVICE);
        const QString file = prefs::Store::instance().filePath();
        if (c.pendingUpload)
            Realms::get().write([] {
                Realms::get().add(SyncQueue(objectdb::ObjectId::generate(), QStringLiteral("ORDER"),
                                            objectdb::ObjectId::generate().toHex()));
            });
        if (c.unwritableFile) {
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
        }
        freshSignIn();
        answerSignIn(signInAnswer(Json::object()), QStringLiteral("tok-123"));
        if (c.closeFails)
            server.setBehavior("GET", QStringLiteral("/apis/v1/sign-out"),
                               fakeserver::FakeServer::Behavior::status(500, R"({"error":"Sesi tidak ditemukan"})"));
        server.clearRequests();
        host->overlays.clear();

        signIn(QStringLiteral("kasir@demo.test"), QStringLiteral("rahasia123"));

        EXPECT_EQ(overlayMessage(), c.message);
        // Whatever the server answers the close, the cashier reads why the switch was refused.
        EXPECT_TRUE(host->overlays.isEmpty()) << host->overlays.join(QLatin1Char('|')).toStdString();
        // The session the server opened for the refused switch is closed again, named by its own
        // token, outlet, user and device, not by what the preferences still hold.
        const auto closed = server.requests("GET", QStringLiteral("/apis/v1/sign-out"));
        ASSERT_EQ(closed.size(), c.pendingUpload ? 1 : 0);
        if (c.pendingUpload) {
            const auto& request = closed.first();
            const QByteArray email
                = QByteArray::fromStdString(server.dataset().signInResponse["email"].get<std::string>());
            EXPECT_EQ(request.header("Authorization").value_or(""), "Bearer tok-123");
            EXPECT_EQ(request.header("X-Quorvel-Outlet-Id").value_or(""), "10");
            EXPECT_EQ(request.header("X-Quorvel-User-Id").value_or(""), email);
            EXPECT_EQ(request.header("X-Quorvel-Mobile-Id").value_or(""), "100");
            EXPECT_FALSE(request.header("X-Disable-Error-Message"));
            // It is the plain sign-out a signed-in session sends: the same headers, no other.
            host->token = QStringLiteral("tok-123");
            host->outlet = 10;
            host->email = QString::fromUtf8(email);
            host->device = 100;
            run(api::ApiManager::signOut());
            const auto plain = server.requests("GET", QStringLiteral("/apis/v1/sign-out"));
            ASSERT_EQ(plain.size(), 2);
            const auto lines = [](const fakeserver::RecordedRequest& sent) {
                QStringList all;
                for (const auto& [name, value] : sent.headers)
                    all << QString::fromLatin1(name + ": " + value);
                return all;
            };
            EXPECT_EQ(lines(request), lines(plain.last()));
            host->token.reset();
            host->overlays.clear();
            server.clearBehaviors();
        }
        EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::DEVICE));
        EXPECT_EQ(Realms::get().count<SyncQueue>(), c.pendingUpload ? 1 : 0);
        router().pop();
        settle();
        EXPECT_EQ(location(), QStringLiteral("/sign-in"));
        if (c.unwritableFile)
            QDir(file).removeRecursively();
        Realms::get().write([] { Realms::get().removeAll<SyncQueue>(); });
    }
}

// When the only uploads left are ones the server refused for good, the cashier sees each of them
// with the server's words and decides: declining keeps them and closes the session the server
// opened; agreeing switches outlets and leaves them behind.
TEST_F(SignInTest, RefusedUploadsAreLeftBehindOnlyWhenTheCashierAgrees)
{
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agrees" : "declines");
        Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, 7);
        Preferences::remove(PreferenceKey::DEVICE);
        const objectdb::Decimal128 z;
        Order order(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, objectdb::Decimal128(1000), z, z,
                    0);
        order.setNumber(QStringLiteral("TRX-TOLAK"));
        Realms::get().write([&] {
            Realms::get().add(order);
            Realms::get().add(SyncQueue(objectdb::ObjectId::generate(), QStringLiteral("ORDER"), order.id().toHex(),
                                        {.errorMessage = QStringLiteral("Harga sudah berubah"), .lastStatus = 400}));
        });
        freshSignIn();
        answerSignIn(signInAnswer(Json::object()), QStringLiteral("tok-123"));
        server.clearRequests();

        QTest::keyClicks(page()->findChild<BaseTextField*>(QStringLiteral("email"))->input(),
                         QStringLiteral("kasir@demo.test"));
        QTest::keyClicks(page()->findChild<BaseTextField*>(QStringLiteral("password"))->input(),
                         QStringLiteral("rahasia123"));
        QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("signIn")), Qt::LeftButton);
        QWidget* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            dialog = m_window->findChild<QWidget*>(QStringLiteral("confirmationDialog"));
            return dialog && dialog->isVisible();
        }));
        const auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->text().contains(QStringLiteral("TRX-TOLAK: Harga sudah berubah")))
            << message->text().toStdString();
        QTest::mouseClick(dialog->findChild<QPushButton*>(agree ? QStringLiteral("positive") : QStringLiteral("no")),
                          Qt::LeftButton);
        settle(signInController());
        settle();

        const auto closed = server.requests("GET", QStringLiteral("/apis/v1/sign-out"));
        if (agree) {
            EXPECT_TRUE(Preferences::contain(PreferenceKey::SESSION_ID));
            EXPECT_EQ(Realms::get().count<SyncQueue>(), 0);
            EXPECT_TRUE(closed.isEmpty());
        } else {
            EXPECT_EQ(overlayMessage(),
                      i18n::tr(QStringLiteral("outlet_switch_refused_uploads_kept"), {QStringLiteral("1")}));
            EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
            EXPECT_EQ(Realms::get().count<SyncQueue>(), 1);
            ASSERT_EQ(closed.size(), 1);
            EXPECT_EQ(closed.first().header("Authorization").value_or(""), "Bearer tok-123");
            router().pop();
            settle();
        }
    }
}

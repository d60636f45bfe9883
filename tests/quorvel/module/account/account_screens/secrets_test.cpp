// Passwords and codes travel only in request bodies: whatever is sent, the console lines of the
// client and the API log rows that the synchronisation history lists never carry them.

#include "tests/quorvel/api/api_fixture.h"
#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/change_password/change_password_request.h"
#include "quorvel/api/endpoint/register/register_request.h"
#include "quorvel/api/endpoint/sign_in/sign_in_request.h"
#include "quorvel/api/interceptor/base_log_interceptor.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_sync.h"

#include <QLoggingCategory>

#include <functional>

namespace {

// A single list, static inside the function, that the message handler and the tests share; it
// outlives each test, so it is cleared in SetUp and again before each case.
QStringList& consoleLines()
{
    static QStringList lines;
    return lines;
}

// Each message is stored as its category, a space, then the text; a null category becomes empty,
// so that line starts with a space. While installed, this handler takes the place of the previous
// one.
void recordConsole(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    consoleLines() << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message;
}

} // namespace

class Secrets : public AccountRoad {
protected:
    void SetUp() override
    {
        AccountRoad::SetUp();
        consoleLines().clear();
        // Turns on every quorvel.* category, debug included, so any line that could carry a secret
        // is actually produced; with those categories off, the checks below would pass without
        // seeing anything.
        QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*=true"));
        // Keeps the handler this one replaces, so TearDown can put it back.
        m_previous = qInstallMessageHandler(recordConsole);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the handler first, then the filter rules, then the base
        // fixture.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        AccountRoad::TearDown();
    }

    // Runs the request to the end: capture records the result or exception in outcome, keep is
    // held for the whole wait, waitUntil spins until done, and an exception from the call is
    // rethrown here.
    api::ApiResponse send(QCoro::Task<api::ApiResponse> task)
    {
        Outcome<api::ApiResponse> outcome;
        auto keep = capture(std::move(task), &outcome);
        waitUntil(&outcome.done);
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(Secrets, NoPasswordOrCodeReachesTheConsoleOrTheApiLog)
{
    struct Case {
        const char* name;
        QString secret;
        // Builds the call from the case's secret, so each case sends a different secret and can
        // only find its own.
        std::function<QCoro::Task<api::ApiResponse>(const QString&)> request;
    };
    const std::vector<Case> cases = {
        {"sign-in password", QStringLiteral("Sandi-SignIn-771"),
         [](const QString& s) {
             api::SignInRequest r;
             r.email = QStringLiteral("kasir@demo.test");
             r.password = s;
             r.fingerprintId = QStringLiteral("fp");
             r.version = QStringLiteral("3.1.21");
             return api::ApiManager::signIn(r);
         }},
        {"old and new password", QStringLiteral("Sandi-Change-772"),
         [](const QString& s) {
             api::ChangePasswordRequest r;
             r.oldPassword = s;
             r.newPassword = s + QStringLiteral("-new");
             return api::ApiManager::changePassword(r);
         }},
        {"reset password", QStringLiteral("Sandi-Reset-773"),
         [](const QString& s) {
             return api::ApiManager::resetPassword(QStringLiteral("kasir@demo.test"), s,
                                                   QStringLiteral("+6281200000001"));
         }},
        {"one-time code", QStringLiteral("908172"),
         [](const QString& s) {
             return api::ApiManager::verifyOtp(QStringLiteral("baru@demo.test"), s, QStringLiteral("+62812"), 1);
         }},
        {"registration password", QStringLiteral("Sandi-Register-774"),
         [](const QString& s) {
             api::RegisterRequest r;
             r.name = QStringLiteral("Baru");
             r.phoneNumber = QStringLiteral("+62811");
             r.emailAddress = QStringLiteral("lain@demo.test");
             r.password = s;
             return api::ApiManager::registerMerchant(r);
         }},
        {"a logged call with a password in its body and a code in its query", QStringLiteral("Sandi-Logged-775"),
         [](const QString& s) {
             api::ApiRequest r;
             r.method = "POST";
             r.serverIndex = 2;
             r.path = QStringLiteral("/v1/change-password");
             // The secret sits under both otp and newPassword, names whose values the logged
             // address replaces with ***.
             r.query = {{QStringLiteral("otp"), s}, {QStringLiteral("newPassword"), s}};
             api::Json body = api::Json::object();
             body["password"] = s.toStdString();
             body["otp"] = s.toStdString();
             r.body = body;
             // With these two headers the call is expected to add exactly one ApiHistory row,
             // which the check after the send relies on.
             r.setHeader("X-Internal-Api-Name", "Change password");
             r.setHeader("X-Internal-Api-Type", "OUT");
             return api::ApiManager::send(std::move(r));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consoleLines().clear();
        // Counted before the send so the logged-call case can require exactly one new row.
        const qint64 before = Realms::get().count<ApiHistory>();
        const api::ApiResponse answer = send(c.request(c.secret));
        EXPECT_GT(answer.statusCode, 0);
        // The secret did go to the server, in the body.
        ASSERT_FALSE(server.requests().isEmpty());
        // Shows the secret really left in the body; without this, its absence from the logs would
        // prove nothing.
        EXPECT_TRUE(server.requests().last().body.contains(c.secret.toUtf8()));

        EXPECT_FALSE(consoleLines().isEmpty()) << "the client logs every call";
        for (const QString& line : consoleLines())
            EXPECT_FALSE(line.contains(c.secret)) << line.toStdString();
        // Every stored row is checked, including rows from earlier cases and tests; a missing
        // field counts as empty text.
        for (const ApiHistory& row : Realms::get().query<ApiHistory>(QStringLiteral("TRUEPREDICATE")).freeze()) {
            for (const auto& field : {row.name(), row.type(), row.status()})
                EXPECT_FALSE(field.value_or(QString()).contains(c.secret));
        }
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("a logged call"))) {
            EXPECT_EQ(Realms::get().count<ApiHistory>(), before + 1);
            // The masked query value must appear, which shows the query itself was logged and only
            // the value was replaced.
            EXPECT_TRUE(consoleLines().join('\n').contains(QStringLiteral("otp=***")));
        }
    }
}

TEST(LoggedAddress, SecretQueryValuesAreMasked)
{
    struct Case {
        const char* query;
        const char* logged;
    };
    // Masking is by parameter name and ignores case (TOKEN); other values keep their encoding, and
    // a bare q with no value stays. For example, "?newPassword=x&id=3" is logged as
    // "?newPassword=***&id=3".
    for (const Case& c : {Case{"?emailAddress=a%40b.c&type=1", "?emailAddress=a%40b.c&type=1"},
                          Case{"?otp=123456", "?otp=***"}, Case{"?newPassword=x&id=3", "?newPassword=***&id=3"},
                          Case{"?TOKEN=abc", "?TOKEN=***"}, Case{"?pinCode=1&q", "?pinCode=***&q"}}) {
        api::ApiRequest r;
        r.path = QStringLiteral("/v1/x") + QString::fromLatin1(c.query);
        // Only the end of the address is compared, so the result may be prefixed with whatever
        // base address loggedUrl adds.
        EXPECT_TRUE(BaseLogInterceptor::loggedUrl(r).endsWith(QStringLiteral("/v1/x") + QString::fromLatin1(c.logged)))
            << BaseLogInterceptor::loggedUrl(r).toStdString();
    }
}

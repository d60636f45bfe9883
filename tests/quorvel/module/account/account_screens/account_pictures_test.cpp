// Every account and onboarding screen drawn at a desktop and a phone size, light and dark: each
// is reached through its route and shown. With QUORVEL_PICTURES_DIR set, the pictures are saved
// there for a look by eye.

#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/api/endpoint/select_verification_method/select_verification_method_response.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"
#include "quorvel/module/account/sign_in/sign_in_route.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/realm/api_history_dao.h"
#include "quorvel/realm/schemas_sync.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A route to open, the object name of the page expected there, and the extras passed with the
// push.
struct Screen {
    QString path;
    QString pageName;
    router::Extra extra;
};

// Builds the extras the verification screens receive: a selectVerificationMethodResponse whose
// method and message depend on whatsapp, together with the phone number and e-mail address.
router::Extra verification(bool whatsapp)
{
    api::SelectVerificationMethodResponse response;
    response.method = whatsapp ? QStringLiteral("whatsapp") : QStringLiteral("email");
    response.to = QStringLiteral("6281100000000");
    response.message = whatsapp ? QStringLiteral("Verifikasi akun Quorvel & kode 246810")
                                : QStringLiteral("Kode OTP telah dikirim ke baru@demo.test");
    return router::Extra{{QStringLiteral("type"), 1},
                         {QStringLiteral("phoneNumber"), QStringLiteral("+62081234567890")},
                         {QStringLiteral("emailAddress"), QStringLiteral("baru@demo.test")},
                         {QStringLiteral("selectVerificationMethodResponse"), response}};
}

} // namespace

// m_base is the route each screen is pushed over. The signed-out tests keep /sign-in, and the
// signed-in ones switch it to /account before calling look.
class AccountPictures : public AccountRoad {
protected:
    QString m_base = QStringLiteral("/sign-in");

    // Loops over the modes, then the sizes, then the screens. Mode 1 is light and 2 is dark, and
    // the sizes are 1280×720 and 400×800. Each screen is reached from m_base and must show its
    // page within 5000 ms. Without QUORVEL_PICTURES_DIR, look only checks reachability and saves
    // nothing.
    void look(const std::vector<Screen>& screens, const QString& prefix)
    {
        const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
        if (!dir.isEmpty())
            QDir().mkpath(dir);
        for (int mode : {1, 2}) {
            App::controller<MainBloc>().add(MainThemeChanged{mode});
            for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
                m_app->resize(size);
                pause(150);
                for (const Screen& screen : screens) {
                    SCOPED_TRACE(screen.path.toStdString());
                    // Reached as a user reaches it: pushed over the screen it is opened from.
                    m_app->router()->go(m_base);
                    pause(100);
                    // The base route is already shown, so pushing it would stack a second copy.
                    if (screen.path != m_base)
                        m_app->router()->pushRoute(screen.path, screen.extra);
                    ASSERT_TRUE(waitFor([&] { return find(screen.pageName) != nullptr; }, 5000));
                    pause(250);
                    if (dir.isEmpty())
                        continue;
                    // The path loses its leading slash and slashes become underscores.
                    // "/verify-otp" at 400×800 in dark mode is saved as prefix +
                    // "verify-otp_400x800_dark.png".
                    QString name = screen.path.mid(1);
                    name.replace(QLatin1Char('/'), QLatin1Char('_'));
                    const QString suffix = QStringLiteral("_%1x%2_%3.png")
                                               .arg(size.width())
                                               .arg(size.height())
                                               .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
                    m_app->grab().save(dir + QLatin1Char('/') + prefix + name + suffix);
                    // A page longer than the window, also at its end.
                    if (auto* scroll = find<QScrollArea>(QStringLiteral("scroll"));
                        scroll && scroll->verticalScrollBar()->maximum() > 0) {
                        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                        pause(100);
                        m_app->grab().save(dir + QLatin1Char('/') + prefix + name + QStringLiteral("_end") + suffix);
                    }
                }
            }
        }
    }
};

TEST_F(AccountPictures, SignedOutScreens)
{
    server.dataset().whatsAppChecksBeforeVerified = 100000;
    open();
    // Reset-password and onboarding need only the phone number and e-mail, not a verification
    // response.
    const router::Extra verified{{QStringLiteral("phoneNumber"), QStringLiteral("+62081234567890")},
                                 {QStringLiteral("emailAddress"), QStringLiteral("baru@demo.test")}};
    look({{QStringLiteral("/register"), QStringLiteral("registerPage"), {}},
          {QStringLiteral("/select-verification-method"), QStringLiteral("selectVerificationMethodPage"),
           verification(false)},
          {QStringLiteral("/verify-otp"), QStringLiteral("verifyOtpPage"), verification(false)},
          {QStringLiteral("/whatsapp-verification"), QStringLiteral("whatsappVerificationPage"), verification(true)},
          {QStringLiteral("/forget-password"), QStringLiteral("forgetPasswordPage"), {}},
          {QStringLiteral("/reset-password"), QStringLiteral("resetPasswordPage"), verified},
          {QStringLiteral("/onboarding"), QStringLiteral("onboardingPage"), verified}},
         QStringLiteral("account_"));
}

// The road of a new installation: sign-in, the outlet and the device choice as the sign-in
// hands them their account, and the first synchronisation held at its start.
TEST_F(AccountPictures, FirstUseScreens)
{
    open();
    // One sign-in response, carrying the dataset's e-mail and outlet 10, is turned by
    // SignInRoute::extraOf into the extras for both the outlet and the device screens.
    auto account = std::make_shared<api::SignInResponse>();
    account->email = server.dataset().email;
    account->outletId = 10;
    look({{QStringLiteral("/sign-in"), QStringLiteral("signInPage"), {}},
          {QStringLiteral("/select-outlet"), QStringLiteral("selectOutletPage"), SignInRoute::extraOf(account)},
          {QStringLiteral("/select-device"), QStringLiteral("selectDevicePage"), SignInRoute::extraOf(account)}},
         QStringLiteral("account_"));
}

TEST_F(AccountPictures, FirstSynchronisation)
{
    signIn();
    // Stalling the version check keeps the synchronisation screen at its start while it is drawn.
    server.setBehavior("POST", QStringLiteral("/apis/v2/check-version"), fakeserver::FakeServer::Behavior::stall());
    m_base = QStringLiteral("/account");
    open();
    look({{QStringLiteral("/synchronization"), QStringLiteral("synchronizationPage"), {}}}, QStringLiteral("account_"));
    // The stalled check ends with the server, and the synchronisation's handler with it.
    server.stop();
}

TEST_F(AccountPictures, SignedInScreens)
{
    signIn();
    m_base = QStringLiteral("/account");
    // Three history rows: i=1 is an OUT "Save customer" and the others are IN "Get item". Only i=2
    // has status 500, and their dates are 0, 90 and 180 seconds ago.
    for (int i = 0; i < 3; ++i)
        ApiHistoryDao::insertOrUpdate(
            ApiHistory(0,
                       ApiHistory::Named{
                           .name = i == 1 ? QStringLiteral("Save customer") : QStringLiteral("Get item"),
                           .type = i == 1 ? QStringLiteral("OUT") : QStringLiteral("IN"),
                           .status = i == 2 ? QStringLiteral("500 Internal Server Error") : QStringLiteral("200 OK"),
                           .date = objectdb::Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(-i * 90))}));
    open();
    look({{QStringLiteral("/account"), QStringLiteral("accountPage"), {}},
          {QStringLiteral("/change-password"), QStringLiteral("changePasswordPage"), {}},
          {QStringLiteral("/advanced-settings"), QStringLiteral("advancedSettingPage"), {}},
          {QStringLiteral("/delete-merchant"), QStringLiteral("deleteMerchantPage"), {}},
          {QStringLiteral("/synchronization-histories"), QStringLiteral("synchronizationHistoryPage"), {}}},
         QStringLiteral("account_"));
}

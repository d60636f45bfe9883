// A new merchant's self-registration as it is taken on the screens: the number and e-mail, the
// verification by one-time code (wrong, expired, right) or by WhatsApp message, the onboarding
// form, and back to sign-in with the new account on the server.

#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/module/account/onboarding/onboarding_page.h"
#include "quorvel/module/account/register/register_page.h"
#include "quorvel/module/account/verify_otp/resend_countdown.h"
#include "quorvel/module/account/verify_otp/verify_otp_page.h"
#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_bloc.h"
#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_page.h"

#include "base/src/widget/base_form_field.h"
#include "base/src/widget/base_text_field.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"
#include "quorvel/helper/timer/timers.h"

#include <QLabel>
#include <QPushButton>

using fakeserver::Json;

namespace {

QString errorOf(QWidget* field)
{
    auto* kit = qobject_cast<BaseFormField*>(field);
    return kit && kit->errorText() ? *kit->errorText() : QString();
}

} // namespace

class RegistrationRoad : public AccountRoad {
protected:
    // From the sign-in screen to the method choice with a fresh number and address.
    void registerNewMerchant()
    {
        open();
        ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/sign-in"); }));
        tap(QStringLiteral("registerNow"));
        ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/register"); }));
        type(QStringLiteral("phone"), QStringLiteral("081234567890"));
        type(QStringLiteral("email"), QStringLiteral("baru@demo.test"));
        tap(QStringLiteral("send"));
        ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/select-verification-method"); }))
            << location().toStdString();
    }

    // Types a code on the screen's keypad.
    void key(const QString& code)
    {
        for (QChar c : code)
            tap(QStringLiteral("key") + c);
    }

    VerifyOtpPage* otpPage() const { return find<VerifyOtpPage>(QStringLiteral("verifyOtpPage")); }
};

TEST_F(RegistrationRoad, ByOneTimeCodeThroughOnboardingBackToSignIn)
{
    registerNewMerchant();
    // The dial code goes in front of the digits exactly as typed, the leading zero kept.
    const auto checks = server.requests("POST", QStringLiteral("/apis/v1/check-account"));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0].json()["phoneNumber"], "+62081234567890");
    EXPECT_EQ(checks[0].json()["emailAddress"], "baru@demo.test");

    tap(QStringLiteral("emailMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/verify-otp"); }));
    const auto method = server.requests("POST", QStringLiteral("/apis/v1/select-verification-method"));
    ASSERT_EQ(method.size(), 1);
    EXPECT_EQ(method[0].queryValue(QStringLiteral("type")), QStringLiteral("1"));
    EXPECT_EQ(method[0].queryValue(QStringLiteral("method")), QStringLiteral("email"));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("message"))->text().startsWith(QStringLiteral("Kode OTP telah dikirim")));

    // A wrong code: the server's refusal shows, the code is emptied, the user stays.
    key(QStringLiteral("12"));
    EXPECT_EQ(VerifyOtpPage::boxText(otpPage()->code(), 0), QStringLiteral("●"));
    EXPECT_EQ(VerifyOtpPage::boxText(otpPage()->code(), 1), QStringLiteral("2"));
    key(QStringLiteral("3456"));
    ASSERT_TRUE(waitFor([&] { return overlay().has_value(); }));
    EXPECT_EQ(*overlay(), QStringLiteral("Kode OTP salah"));
    closeOverlay();
    EXPECT_EQ(location(), QStringLiteral("/verify-otp"));
    EXPECT_TRUE(otpPage()->code().isEmpty());

    // A new code is asked for: the resend waits for its countdown, the first code has expired.
    tap(QStringLiteral("resend"));
    ASSERT_TRUE(waitFor([&] { return Timers::getInstance().isRunning(); }));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("resend"))->isEnabled());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("resend"))->text().endsWith(QStringLiteral(" 1:00"))
                || find<QPushButton>(QStringLiteral("resend"))->text().endsWith(QStringLiteral(" 0:59")));
    key(QStringLiteral("246810"));
    ASSERT_TRUE(waitFor([&] { return overlay().has_value(); }));
    EXPECT_EQ(*overlay(), QStringLiteral("Kode OTP sudah kedaluwarsa"));
    closeOverlay();

    // The right code replaces the screen with the onboarding form for the same account.
    key(server.dataset().otpCode);
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/onboarding"); }));
    const auto verified = server.requests("POST", QStringLiteral("/apis/v1/verify-otp"));
    ASSERT_EQ(verified.size(), 3);
    EXPECT_EQ(verified[2].json()["type"], 1);
    EXPECT_EQ(verified[2].json()["phoneNumber"], "+62081234567890");

    auto* page = find<OnboardingPage>(QStringLiteral("onboardingPage"));
    ASSERT_TRUE(page);
    // The form is built anew once the districts are in and shows on the next turn of the loop.
    ASSERT_TRUE(waitFor([&] {
        if (page->isLoading() || !page->districts().has_value())
            return false;
        for (const char* name : {"businessName", "businessAddress", "userName", "password", "confirmPassword"}) {
            auto* field = find<BaseTextField>(QString::fromLatin1(name));
            if (!field || !page->isAncestorOf(field))
                return false;
        }
        return true;
    }));
    type(QStringLiteral("businessName"), QStringLiteral("Kopi Baru"));
    type(QStringLiteral("businessAddress"), QStringLiteral("Jl. Baru 2"));
    type(QStringLiteral("userName"), QStringLiteral("Pemilik Baru"));
    type(QStringLiteral("password"), QStringLiteral("rahasia456"));
    type(QStringLiteral("confirmPassword"), QStringLiteral("rahasia457"));
    const SpinnerItems provinces = OnboardingPage::provincesOf(*page->districts());
    ASSERT_FALSE(provinces.isEmpty());
    page->chooseProvince(provinces[0]);
    page->chooseCity(OnboardingPage::citiesOf(*page->districts(), provinces[0]->value.toString())[0]);
    page->chooseBusinessType(OnboardingPage::businessTypes()[1]);
    pause();

    // A confirmation that differs stops the form; nothing is sent.
    tap(QStringLiteral("send"));
    EXPECT_EQ(errorOf(find(QStringLiteral("confirmPassword"))), i18n::tr("confirm_password_is_incorrect"));
    EXPECT_TRUE(server.requests("POST", QStringLiteral("/apis/v1/register")).isEmpty());

    type(QStringLiteral("confirmPassword"), QStringLiteral("rahasia456"));
    tap(QStringLiteral("send"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return overlay(QStringLiteral("successOverlay")).has_value(); }));
    EXPECT_EQ(location(), QStringLiteral("/onboarding"));
    closeOverlay();
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/sign-in"); })) << location().toStdString();

    ASSERT_EQ(server.dataset().registrations.size(), 1u);
    const Json body = server.dataset().registrations[0];
    EXPECT_EQ(body["name"], "Pemilik Baru");
    EXPECT_EQ(body["phoneNumber"], "+62081234567890");
    EXPECT_EQ(body["emailAddress"], "baru@demo.test");
    EXPECT_EQ(body["password"], "rahasia456");
    EXPECT_EQ(body["businessType"], "coffee_shop");
    EXPECT_EQ(body["province"], provinces[0]->value.toString().toStdString());
    EXPECT_EQ(body["referralCode"], "");
}

TEST_F(RegistrationRoad, ByWhatsAppTheChecksBackOffUntilTheMessageArrives)
{
    server.dataset().whatsAppChecksBeforeVerified = 2;
    registerNewMerchant();
    tap(QStringLiteral("whatsappMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/whatsapp-verification"); }));

    // The prepared message reaches the messaging service as one query value, "&" included.
    tap(QStringLiteral("verify"));
    ASSERT_TRUE(waitFor([&] { return !launcher->links.isEmpty(); }));
    EXPECT_EQ(launcher->links.last(),
              QStringLiteral("https://wa.me/6281100000000?text=Verifikasi%20akun%20Quorvel%20%26%20kode%20246810"));

    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/onboarding"); }));
    EXPECT_EQ(server.dataset().whatsAppChecks, 3);
    const auto checks = server.requests("GET", QStringLiteral("/apis/v1/verify-whatsapp"));
    ASSERT_EQ(checks.size(), 3);
    EXPECT_EQ(checks[0].queryValue(QStringLiteral("phoneNumber")), QStringLiteral("+62081234567890"));
    // A refusal without text shows nothing.
    EXPECT_FALSE(overlay().has_value());
}

// No messaging application and no browser: the link is refused, or the attempt fails. Neither is
// reported; the user may send the message by hand, and the checks carry on to the onboarding.
TEST_F(RegistrationRoad, AWhatsAppLinkThatCannotOpenReportsNothing)
{
    server.dataset().whatsAppChecksBeforeVerified = 1;
    registerNewMerchant();
    tap(QStringLiteral("whatsappMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/whatsapp-verification"); }));

    for (auto answer : {RecordingLauncher::Answer::refuse, RecordingLauncher::Answer::fail}) {
        launcher->answer = answer;
        const qsizetype tried = launcher->links.size();
        tap(QStringLiteral("verify"));
        ASSERT_TRUE(waitFor([&] { return launcher->links.size() == tried + 1; }));
        pause(200);
        EXPECT_FALSE(overlay().has_value()) << overlay()->toStdString();
        EXPECT_EQ(location(), QStringLiteral("/whatsapp-verification"));
    }
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/onboarding"); }));
    EXPECT_FALSE(overlay().has_value());
}

TEST_F(RegistrationRoad, TheWhatsAppChecksStopWhenTheScreenCloses)
{
    server.dataset().whatsAppChecksBeforeVerified = 1000;
    registerNewMerchant();
    tap(QStringLiteral("whatsappMethod"));
    ASSERT_TRUE(waitFor([&] { return server.dataset().whatsAppChecks >= 1; }));
    auto& controller = bloc::controller<WhatsAppVerificationBloc>();
    EXPECT_TRUE(controller.isChecking());

    tap(QStringLiteral("back"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/select-verification-method"); }));
    ASSERT_TRUE(waitFor([&] { return !controller.isChecking(); }, 2000));
    const int sent = server.dataset().whatsAppChecks;
    pause(2600);
    EXPECT_EQ(server.dataset().whatsAppChecks, sent);
}

TEST_F(RegistrationRoad, TheResendWaitHoldsAcrossAReopenedScreenAndARestart)
{
    registerNewMerchant();
    tap(QStringLiteral("emailMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/verify-otp"); }));
    tap(QStringLiteral("resend"));
    ASSERT_TRUE(waitFor([&] { return Timers::getInstance().isRunning(); }));
    ASSERT_TRUE(prefs::Store::instance().getInt(QString::fromLatin1(ResendCountdown::preferenceKey())).has_value());

    // The screen opened again: the resend still waits.
    m_app->router()->pop();
    pause();
    tap(QStringLiteral("emailMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/verify-otp"); }));
    ASSERT_TRUE(find<QPushButton>(QStringLiteral("resend")));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("resend"))->isEnabled());

    // The application started again: a new countdown object, the kept end still holds.
    m_app.reset();
    pause();
    ShellFixture::resetApplicationState();
    Timers::resetInstance();
    registerNewMerchant();
    tap(QStringLiteral("emailMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/verify-otp"); }));
    auto* resend = find<QPushButton>(QStringLiteral("resend"));
    ASSERT_TRUE(resend);
    EXPECT_FALSE(resend->isEnabled());
    EXPECT_TRUE(Timers::getInstance().isRunning());
    EXPECT_GE(Timers::getInstance().remaining(), 50);
    EXPECT_LE(Timers::getInstance().remaining(), 60);
    EXPECT_EQ(server.requests("POST", QStringLiteral("/apis/v1/resend-otp")).size(), 1);
}

TEST(RegistrationRules, PhoneNumbersAndCodeBoxes)
{
    struct Phone {
        const char* text;
        const char* message; // translation key, "" when valid
    };
    for (const Phone& c : {Phone{"", "this_field_is_required"}, Phone{"0812345678", ""}, Phone{"081234567890", ""},
                           Phone{"081234567", "invalid_format"}, Phone{"0812345678901", "invalid_format"},
                           Phone{"+6281234567", "invalid_format"}, Phone{"0812 345 678", "invalid_format"},
                           Phone{"0812-345-678", "invalid_format"}}) {
        SCOPED_TRACE(c.text);
        const auto message = RegisterPage::checkPhone(QString::fromLatin1(c.text));
        if (*c.message)
            EXPECT_EQ(message, i18n::tr(QString::fromLatin1(c.message)));
        else
            EXPECT_FALSE(message.has_value());
    }

    // Every digit but the last one typed is masked; a seventh digit masks all six boxes.
    const QString dot = QStringLiteral("●");
    EXPECT_EQ(VerifyOtpPage::boxText(QStringLiteral("123"), 0), dot);
    EXPECT_EQ(VerifyOtpPage::boxText(QStringLiteral("123"), 2), QStringLiteral("3"));
    EXPECT_EQ(VerifyOtpPage::boxText(QStringLiteral("123"), 3), QString());
    EXPECT_EQ(VerifyOtpPage::boxText(QStringLiteral("1234567"), 5), dot);
    EXPECT_TRUE(VerifyOtpPage::countdownText(60).endsWith(QStringLiteral(" 1:00")));
    EXPECT_TRUE(VerifyOtpPage::countdownText(59).endsWith(QStringLiteral(" 0:59")));
    EXPECT_TRUE(VerifyOtpPage::countdownText(0).endsWith(QStringLiteral(" 0:00")));

    // The pause between unanswered checks doubles up to its ceiling.
    EXPECT_EQ(WhatsAppVerificationBloc::pauseAfter(1), 2000);
    EXPECT_EQ(WhatsAppVerificationBloc::pauseAfter(2), 4000);
    EXPECT_EQ(WhatsAppVerificationBloc::pauseAfter(4), 16000);
    EXPECT_EQ(WhatsAppVerificationBloc::pauseAfter(9), 30000);
}

TEST_F(RegistrationRoad, AKeptResendEndIsTakenAsItStands)
{
    Timers& timers = Timers::getInstance();
    const QString key = QString::fromLatin1(ResendCountdown::preferenceKey());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    // Passed: forgotten, nothing held back.
    prefs::Store::instance().setInt(key, now - 1000);
    ResendCountdown::restore(timers);
    EXPECT_FALSE(timers.isRunning());
    EXPECT_FALSE(prefs::Store::instance().getInt(key).has_value());

    // Further ahead than one wait (the clock was set back): one whole wait, no more.
    prefs::Store::instance().setInt(key, now + 10 * 60 * 1000);
    ResendCountdown::restore(timers);
    ASSERT_TRUE(timers.isRunning());
    EXPECT_EQ(timers.remaining(), Timers::kSeconds);

    // A countdown that runs is left alone.
    prefs::Store::instance().setInt(key, now + 5000);
    ResendCountdown::restore(timers);
    EXPECT_EQ(timers.remaining(), Timers::kSeconds);
}

TEST_F(RegistrationRoad, TheServersAnswerPicksTheVerificationScreen)
{
    struct Case {
        const char* name;
        QByteArray answer;
        QString landsOn; // empty: stays, with the error overlay
    };
    const Case cases[] = {
        {"e-mail tapped, WhatsApp started", R"({"method":"whatsapp","to":"628","message":"m"})",
         QStringLiteral("/whatsapp-verification")},
        {"no method", R"({"to":"628"})", QStringLiteral("/verify-otp")},
        {"a method that is no text", R"({"method":1})", QString()},
        {"not an object", R"(["email"])", QString()},
    };
    server.dataset().whatsAppChecksBeforeVerified = 100000;
    registerNewMerchant();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setBehavior("POST", QStringLiteral("/apis/v1/select-verification-method"),
                           fakeserver::FakeServer::Behavior::status(200, c.answer), 1);
        tap(QStringLiteral("emailMethod"));
        if (c.landsOn.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return overlay().has_value(); }));
            EXPECT_EQ(*overlay(), i18n::tr("unknown_error_please_try_again"));
            closeOverlay();
            EXPECT_EQ(location(), QStringLiteral("/select-verification-method"));
        } else {
            ASSERT_TRUE(waitFor([&] { return location() == c.landsOn; })) << location().toStdString();
            m_app->router()->pop();
            ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/select-verification-method"); }));
        }
    }
    // An answer without a message leaves the code screen's message empty.
    server.setBehavior("POST", QStringLiteral("/apis/v1/select-verification-method"),
                       fakeserver::FakeServer::Behavior::status(200, R"({"method":"email"})"), 1);
    tap(QStringLiteral("emailMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/verify-otp"); }));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("message"))->text().isEmpty());
}

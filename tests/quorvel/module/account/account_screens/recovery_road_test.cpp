// Passwords as a user changes them on the screens: recovery of a forgotten one through the
// verification, and the signed-in user's own change; refusals keep the user where they are, and
// no typed password outlives its screen.

#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/module/account/reset_password/reset_password_page.h"

#include "base/src/widget/base_form_field.h"
#include "platform/i18n/translator.h"

#include <QLineEdit>
#include <QPointer>

namespace {

QString errorOfRecoveryRoad(QWidget* field)
{
    auto* kit = qobject_cast<BaseFormField*>(field);
    return kit && kit->errorText() ? *kit->errorText() : QString();
}

} // namespace

class PasswordRoad : public AccountRoad {
protected:
    void key(const QString& code)
    {
        for (QChar c : code)
            tap(QStringLiteral("key") + c);
    }
};

TEST_F(PasswordRoad, AForgottenPasswordIsResetAfterVerification)
{
    open();
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/sign-in"); }));
    tap(QStringLiteral("forget"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/forget-password"); }));

    // An address without an account: the server's refusal, the user stays.
    type(QStringLiteral("email"), QStringLiteral("siapa@demo.test"));
    tap(QStringLiteral("send"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return overlay().has_value(); }));
    EXPECT_EQ(*overlay(), QStringLiteral("Email tidak terdaftar"));
    closeOverlay();
    EXPECT_EQ(location(), QStringLiteral("/forget-password"));

    // Typed in another case: the verification goes on with the account as the server spells it.
    type(QStringLiteral("email"), QStringLiteral("KASIR@demo.test"));
    tap(QStringLiteral("send"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/select-verification-method"); }));
    tap(QStringLiteral("emailMethod"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/verify-otp"); }));
    const auto method = server.requests("POST", QStringLiteral("/apis/v1/select-verification-method"));
    ASSERT_EQ(method.size(), 1);
    EXPECT_EQ(method[0].queryValue(QStringLiteral("type")), QStringLiteral("2"));
    EXPECT_EQ(method[0].json()["emailAddress"], "kasir@demo.test");
    key(server.dataset().otpCode);
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/reset-password"); }));
    auto* page = find<ResetPasswordPage>(QStringLiteral("resetPasswordPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->phoneNumber(), server.dataset().phoneNumber);

    // Five characters are too few; a differing confirmation is refused; nothing is sent.
    type(QStringLiteral("password"), QStringLiteral("abc12"));
    type(QStringLiteral("confirmPassword"), QStringLiteral("abc13"));
    tap(QStringLiteral("save"));
    EXPECT_EQ(errorOfRecoveryRoad(find(QStringLiteral("password"))),
              i18n::tr("minimum_character_length_is") + QStringLiteral(" 6"));
    EXPECT_EQ(errorOfRecoveryRoad(find(QStringLiteral("confirmPassword"))), i18n::tr("confirm_password_is_incorrect"));
    EXPECT_TRUE(server.requests("POST", QStringLiteral("/apis/v1/reset-password")).isEmpty());

    // The password is hidden while typed; the eye shows it.
    auto* passwordEdit = find<QWidget>(QStringLiteral("password"))->findChild<QLineEdit*>();
    EXPECT_EQ(passwordEdit->echoMode(), QLineEdit::Password);

    type(QStringLiteral("password"), QStringLiteral("baru1234"));
    type(QStringLiteral("confirmPassword"), QStringLiteral("baru1234"));
    tap(QStringLiteral("save"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return overlay(QStringLiteral("successOverlay")).has_value(); }));
    QPointer<QLineEdit> typed = passwordEdit;
    closeOverlay();
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/sign-in"); })) << location().toStdString();
    EXPECT_EQ(server.dataset().password, QStringLiteral("baru1234"));
    // The screen is gone with what was typed in it.
    EXPECT_TRUE(!typed || typed->text().isEmpty());
}

TEST_F(PasswordRoad, TheSignedInUserChangesThePassword)
{
    signIn();
    open();
    m_app->router()->go(QStringLiteral("/account"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("changePassword")) != nullptr; }));
    tap(QStringLiteral("changePassword"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/change-password"); }));

    // Each eye shows its own field only.
    auto edit = [&](const char* name) { return find<QWidget>(QString::fromLatin1(name))->findChild<QLineEdit*>(); };
    tap(QStringLiteral("newPasswordEye"));
    EXPECT_EQ(edit("newPassword")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit("oldPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("confirmNewPassword")->echoMode(), QLineEdit::Password);
    tap(QStringLiteral("newPasswordEye"));
    EXPECT_EQ(edit("newPassword")->echoMode(), QLineEdit::Password);

    // Empty and differing confirmations are the screen's own refusals.
    type(QStringLiteral("oldPassword"), QStringLiteral("salah"));
    type(QStringLiteral("newPassword"), QStringLiteral("x"));
    tap(QStringLiteral("save"));
    EXPECT_EQ(errorOfRecoveryRoad(find(QStringLiteral("confirmNewPassword"))), i18n::tr("this_field_is_required"));
    type(QStringLiteral("confirmNewPassword"), QStringLiteral("y"));
    tap(QStringLiteral("save"));
    EXPECT_EQ(errorOfRecoveryRoad(find(QStringLiteral("confirmNewPassword"))),
              i18n::tr("confirm_new_password_is_incorrect"));

    // Declining the confirmation sends nothing and keeps the input.
    type(QStringLiteral("confirmNewPassword"), QStringLiteral("x"));
    tap(QStringLiteral("save"));
    ASSERT_TRUE(answer(false));
    EXPECT_TRUE(server.requests("PUT", QStringLiteral("/apis/v1/change-password")).isEmpty());
    EXPECT_EQ(textOf(QStringLiteral("newPassword")), QStringLiteral("x"));

    // A wrong old password: the server refuses, the user stays signed in on the screen.
    tap(QStringLiteral("save"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return overlay().has_value(); }));
    EXPECT_EQ(*overlay(), QStringLiteral("Kata sandi lama salah"));
    closeOverlay();
    EXPECT_EQ(location(), QStringLiteral("/change-password"));
    EXPECT_EQ(server.dataset().password, QStringLiteral("rahasia123"));

    // The right one, with a one-character new password (the screen asks for no minimum).
    type(QStringLiteral("oldPassword"), QStringLiteral("rahasia123"));
    QPointer<QLineEdit> typed = edit("oldPassword");
    tap(QStringLiteral("save"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return overlay(QStringLiteral("successOverlay")).has_value(); }));
    closeOverlay();
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/account"); })) << location().toStdString();
    EXPECT_EQ(server.dataset().password, QStringLiteral("x"));
    const auto sent = server.requests("PUT", QStringLiteral("/apis/v1/change-password"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].json()["oldPassword"], "rahasia123");
    EXPECT_EQ(sent[1].json()["newPassword"], "x");
    EXPECT_TRUE(!typed || typed->text().isEmpty());
}

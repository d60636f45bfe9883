#pragma once
// The sign-in screen: e-mail and password of a merchant account, the links to registration and
// password recovery, the language switch and the version. A successful sign-in leads to the
// first synchronisation, or to the outlet or device choice when the server has not bound this
// installation yet.

#include "base/src/page/page.h"
#include "platform/router/page.h"

#include <QPointer>

class BaseForm;
class QLineEdit;
class QPushButton;
class SignInBloc;
class TextController;

class SignInPage : public Page {
    Q_OBJECT
public:
    explicit SignInPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~SignInPage() override;

    TextController* emailController() const { return m_email; }
    TextController* passwordController() const { return m_password; }
    bool passwordHidden() const { return m_passwordHidden; }

    // What the sign-in button does: validates the form and, when it passes, sends the texts.
    void submit();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* buildContent();
    QWidget* buildLanguageRow();
    void togglePassword();
    void onState();

    SignInBloc& m_bloc;
    TextController* m_email;
    TextController* m_password;
    QPointer<BaseForm> m_form;
    QPointer<QLineEdit> m_passwordInput;
    QPointer<QPushButton> m_eye;
    bool m_passwordHidden = true;
};

#pragma once
// The void-authorisation sheet: another user's e-mail address and password, sent to the server,
// which judges whether that user may authorise the change. Closes itself with true once the
// server has accepted; stays open with the typed values after a refusal.

#include "base/src/page/page.h"

#include <QPointer>

class BaseForm;
class QLineEdit;
class QPushButton;
class TextController;
class VoidAuthenticationBloc;

class VoidAuthenticationPage : public Page {
    Q_OBJECT
public:
    explicit VoidAuthenticationPage(QWidget* parent = nullptr);
    ~VoidAuthenticationPage() override;

    TextController* emailController() const { return m_email; }
    TextController* passwordController() const { return m_password; }
    bool passwordHidden() const { return m_passwordHidden; }

    // What "authenticate" does: validates the form and, when it passes, sends the texts.
    void submit();
    void togglePassword();

protected:
    QWidget* buildDesktop() override;

private:
    void onState();

    VoidAuthenticationBloc& m_bloc;
    TextController* m_email;
    TextController* m_password;
    QPointer<BaseForm> m_form;
    QPointer<QLineEdit> m_passwordInput;
    QPointer<QPushButton> m_eye;
    bool m_passwordHidden = true;
    bool m_submitted = false; // only this sheet's own request closes it
};

#pragma once
// The last step of password recovery: the new password, twice, for the verified account. The
// passwords are hidden while typed and emptied when the screen closes.

#include "platform/router/page.h"

#include <QPointer>
#include <QWidget>

class BaseForm;
class BaseScaffold;
class ResetPasswordBloc;
class TextController;

class ResetPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ResetPasswordPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~ResetPasswordPage() override;

    QString phoneNumber() const { return m_phoneNumber; }
    QString emailAddress() const { return m_emailAddress; }
    // What the save button does: validates, asks for confirmation, then sends.
    void submit();

private:
    QWidget* buildBody();
    void onState();

    ResetPasswordBloc& m_bloc;
    QString m_phoneNumber;
    QString m_emailAddress;
    TextController* m_password;
    TextController* m_confirmation;
    bool m_passwordHidden = true;
    bool m_confirmationHidden = true;
    QPointer<BaseForm> m_form;
};

#pragma once
// The signed-in user's own password change: the old password and the new one twice; the sale
// server checks the old one. The passwords are hidden while typed and emptied when the screen
// closes.

#include "platform/router/page.h"

#include <QPointer>
#include <QWidget>

class BaseForm;
class ChangePasswordBloc;
class TextController;

class ChangePasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ChangePasswordPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~ChangePasswordPage() override;

    // What the button does: validates, asks for confirmation, then sends.
    void submit();

private:
    QWidget* buildBody();
    void onState();

    ChangePasswordBloc& m_bloc;
    TextController* m_old;
    TextController* m_new;
    TextController* m_confirmation;
    bool m_hidden[3] = {true, true, true};
    QPointer<BaseForm> m_form;
};

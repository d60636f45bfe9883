#pragma once
// The first step of password recovery: the account's e-mail address, which the back-office
// server looks up; its answer (phone number and e-mail address) goes on to the verification.

#include "platform/router/page.h"

#include <QPointer>
#include <QWidget>

class BaseForm;
class ForgetPasswordBloc;
class TextController;

class ForgetPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ForgetPasswordPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~ForgetPasswordPage() override;

    TextController* emailController() const { return m_email; }
    // What the send button does: validates, asks for confirmation, then sends.
    void submit();

private:
    QWidget* buildBody();
    void onState();

    ForgetPasswordBloc& m_bloc;
    TextController* m_email;
    QPointer<BaseForm> m_form;
};

#pragma once
// Asks for an e-mail address, pre-filled with that of the order's customer, and asks the server
// to e-mail the order's receipt to it.

#include "base/src/page/page.h"
#include "platform/router/page.h"

#include <QPointer>

class BaseForm;
class SendReceiptByEmailBloc;
class TextController;

class SendReceiptByEmailPage : public Page {
    Q_OBJECT
public:
    explicit SendReceiptByEmailPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~SendReceiptByEmailPage() override;

    TextController* emailController() const { return m_email; }
    // What "send" does: validates, asks, and sends the address exactly as typed.
    void send();

protected:
    QWidget* buildDesktop() override;

private:
    void onState();

    SendReceiptByEmailBloc& m_bloc;
    QString m_number;
    TextController* m_email;
    QPointer<BaseForm> m_form;
    bool m_submitted = false;
};

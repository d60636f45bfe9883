#pragma once
// Verification by a prepared WhatsApp message: explains the step, opens the messaging service
// with the message filled in, and meanwhile asks the server whether the message has arrived.
// The checks start with the screen and stop when it closes.

#include "quorvel/module/account/widget/verification_route.h"

#include "platform/router/page.h"

#include <QUrl>
#include <QWidget>

class WhatsAppVerificationBloc;

class WhatsAppVerificationPage : public QWidget {
    Q_OBJECT
public:
    explicit WhatsAppVerificationPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~WhatsAppVerificationPage() override;

    const VerificationRoute& route() const { return m_route; }

    // The click-to-chat link: the service's address, the number as the path and the message as
    // the one query value "text".
    static QUrl chatLink(const QString& to, const QString& message);
    // What the verify button does: opens the link outside the application.
    void openChat();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onState();

    WhatsAppVerificationBloc& m_bloc;
    VerificationRoute m_route;
    bool m_started = false;
};

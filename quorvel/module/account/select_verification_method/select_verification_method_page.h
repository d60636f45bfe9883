#pragma once
// How the back-office server is to prove that the phone number and e-mail address belong to the
// user: a message from the user's WhatsApp or a one-time code by e-mail. Serves a new
// registration and a forgotten password alike; the server's answer picks the next screen.

#include "quorvel/module/account/widget/verification_route.h"

#include "platform/router/page.h"

#include <QWidget>

class SelectVerificationMethodBloc;

class SelectVerificationMethodPage : public QWidget {
    Q_OBJECT
public:
    explicit SelectVerificationMethodPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~SelectVerificationMethodPage() override;

    const VerificationRoute& route() const { return m_route; }
    // What tapping a tile does: "whatsapp" or "email".
    void choose(const QString& method);

private:
    QWidget* buildBody();
    void onState();

    SelectVerificationMethodBloc& m_bloc;
    VerificationRoute m_route;
};

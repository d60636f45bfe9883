#pragma once
// The messaging-app verification controller, one for the whole application: asks the
// back-office server again and again whether the user's message has arrived, until it has.
//
// The checks run without the loader. Between two checks it waits, longer after each unanswered
// one (2 s, doubling up to 30 s), so a slow or refusing server is not flooded; a new check
// (another opening of the screen) replaces a chain that still runs, and stop() (the screen
// closing) ends it: a check then in flight is left to finish, and its answer is dropped.

#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_event.h"
#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_state.h"

#include "platform/bloc/bloc.h"

class WhatsAppVerificationBloc : public bloc::Bloc<WhatsAppVerificationEvent, WhatsAppVerificationState> {
public:
    static constexpr int kFirstPauseMs = 2000;
    static constexpr int kLongestPauseMs = 30000;
    static constexpr int kStepMs = 250;

    explicit WhatsAppVerificationBloc(QObject* parent = nullptr);

    // Ends the running chain of checks; no further request is sent for it.
    void stop();
    bool isChecking() const { return m_running > 0; }
    // Checks sent since the controller was made (tests and the screen's diagnostics).
    int checksSent() const { return m_sent; }

    // The pause after the given number of unanswered checks in a row (1: the first pause).
    static int pauseAfter(int failures);

protected:
    QCoro::Task<void> handle(WhatsAppVerificationEvent event) override;

private:
    quint64 m_chain = 0;
    int m_running = 0;
    int m_sent = 0;
};

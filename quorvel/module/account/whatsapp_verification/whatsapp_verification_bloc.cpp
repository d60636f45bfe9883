/*
 * Runs the messaging-app check as a chain of server requests tagged by m_chain. Each new check and
 * each stop() bumps the counter, and a chain keeps going only while its tag still matches.
 * m_running counts chains still inside handle().
 */
#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_bloc.h"

#include "quorvel/api/api_manager.h"

#include "platform/bloc/clock.h"

WhatsAppVerificationBloc::WhatsAppVerificationBloc(QObject* parent) : Bloc(WhatsAppVerificationInitial{}, parent) {}

void WhatsAppVerificationBloc::stop()
{
    ++m_chain;
}

int WhatsAppVerificationBloc::pauseAfter(int failures)
{
    qint64 pause = kFirstPauseMs;
    // Doubles from 2 s for each failure after the first: 1 gives 2000, 2 gives 4000, and 5 gives
    // 32000, capped to 30000.
    for (int i = 1; i < failures && pause < kLongestPauseMs; ++i)
        pause *= 2;
    return int(qMin<qint64>(pause, kLongestPauseMs));
}

QCoro::Task<void> WhatsAppVerificationBloc::handle(WhatsAppVerificationEvent event)
{
    const WhatsAppVerificationCheck check = std::get<WhatsAppVerificationCheck>(std::move(event));
    const quint64 chain = ++m_chain;
    ++m_running;
    int failures = 0;
    while (chain == m_chain) {
        bool verified = false;
        try {
            ++m_sent;
            QCoro::Task<api::ApiResponse> request
                = api::ApiManager::verifyWhatsApp(check.emailAddress, check.phoneNumber, check.type);
            const api::ApiResponse answer = co_await std::move(request);
            verified = answer.statusCode == 200;
        } catch (...) {
            verified = false;
        }
        // The tag is checked again after the await, so a chain replaced or stopped in the meantime
        // drops its answer.
        if (chain != m_chain)
            break;
        if (verified) {
            // Bumping the tag ends this chain before the success state is emitted.
            ++m_chain;
            emitState(WhatsAppVerificationCheckSuccess{});
            break;
        }
        ++failures;
        // Waited in short steps, so that a stopped chain ends soon after the screen closed.
        for (int left = pauseAfter(failures); left > 0 && chain == m_chain; left -= kStepMs) {
            QCoro::Task<void> pause = bloc::Clock::instance().delay(qMin(left, kStepMs));
            co_await std::move(pause);
        }
    }
    --m_running;
}

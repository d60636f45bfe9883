#include "quorvel/module/account/synchronization/synchronization_bloc.h"

#include "quorvel/helper/preference/preferences.h"

#include <QPointer>

namespace {

// Passes the service's reports on while the controller lives: the screen may close, and its
// controller go, while a check is still on its way.
class ProgressRelay : public api::SynchronizationProgress {
public:
    explicit ProgressRelay(SynchronizationBloc* bloc) : m_bloc(bloc) {}
    void updateMessage(const QString& translatedText) override
    {
        if (m_bloc)
            m_bloc->updateMessage(translatedText);
    }
    void updateProgress(int stored, int total) override
    {
        if (m_bloc)
            m_bloc->updateProgress(stored, total);
    }

private:
    QPointer<SynchronizationBloc> m_bloc;
};

} // namespace

SynchronizationBloc::SynchronizationBloc(QObject* parent) : Bloc(SynchronizationInitial{}, parent) {}

void SynchronizationBloc::updateMessage(const QString& translatedText)
{
    add(SynchronizationUpdateMessage{translatedText});
}

void SynchronizationBloc::updateProgress(int stored, int total)
{
    add(SynchronizationUpdateProgress{stored, total});
}

QCoro::Task<void> SynchronizationBloc::handle(SynchronizationEvent event)
{
    if (auto* message = std::get_if<SynchronizationUpdateMessage>(&event)) {
        if (m_running)
            ++m_messages;
        emitState(SynchronizationMessageChanged{message->message});
    } else if (auto* progress = std::get_if<SynchronizationUpdateProgress>(&event)) {
        if (m_running)
            m_stored = progress->processed;
        emitState(SynchronizationProgressChanged{progress->processed, progress->total});
    } else if (!m_running) {
        co_await load();
    }
}

QCoro::Task<void> SynchronizationBloc::load()
{
    m_running = true;
    m_messages = 0;
    m_stored = 0;

    // The version check swallows its failures and stores LAST_SYNC only when it got through; the
    // earlier value stays in place until then, so a crash or a failed run never loses it.
    const QPointer<SynchronizationBloc> self(this);
    ProgressRelay relay(this);
    bool reachedServer = false;
    try {
        reachedServer = co_await api::BackgroundService::getInstance().checkVersionReachingServer(&relay);
    } catch (...) {
        // checkVersion never fails; should it, the run counts as one that got nowhere.
    }
    if (!self)
        co_return;

    // Every data set tried announces itself with a message before its download; one that fails
    // sends no progress report, so the stored count stays behind the tried ones.
    const int tried = qMax(0, m_messages - 1);
    const int failed = qMax(0, tried - m_stored);
    m_running = false;

    if (reachedServer && failed == 0)
        emitState(SynchronizationSuccess{});
    else
        emitState(SynchronizationFailure{reachedServer, failed});
}

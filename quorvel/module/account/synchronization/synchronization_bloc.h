#pragma once
// The first-synchronisation controller, one for the whole application: runs one complete
// version check of the background service, passes its progress on to the screen, and tells the
// screen whether the run stored everything, so that a failed run is never taken for a
// successful one.

#include "quorvel/module/account/synchronization/synchronization_event.h"
#include "quorvel/module/account/synchronization/synchronization_state.h"

#include "platform/bloc/bloc.h"
#include "quorvel/service/background_service.h"

class SynchronizationBloc : public bloc::Bloc<SynchronizationEvent, SynchronizationState>,
                            public api::SynchronizationProgress {
public:
    explicit SynchronizationBloc(QObject* parent = nullptr);

    // The version check reports here; each report becomes an event of this controller.
    void updateMessage(const QString& translatedText) override;
    void updateProgress(int stored, int total) override;

    bool isRunning() const { return m_running; }

protected:
    QCoro::Task<void> handle(SynchronizationEvent event) override;

private:
    QCoro::Task<void> load();

    bool m_running = false;
    int m_messages = 0; // messages of the current run, the first being "checking data version"
    int m_stored = 0;   // data sets stored in the current run
};

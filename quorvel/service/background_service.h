#pragma once
// Keeps the device and the server in step without any user action: the upload loop sends the
// sync queue every 5 seconds, the version loop pulls changed master data every 20 seconds (120
// with a push token). Both run from start-up for the life of the process and skip their work
// while no session is stored. sendPendingData() and checkVersion() are also started on demand
// (synchronisation screen, account page, push messages).

#include "quorvel/api/endpoint/outlet/outlet_item.h"

#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace api {

// What the first-synchronisation controller receives from a check (SynchronizationBloc's
// SynchronizationUpdateMessage and SynchronizationUpdateProgress events).
class SynchronizationProgress {
public:
    virtual ~SynchronizationProgress() = default;
    virtual void updateMessage(const QString& translatedText) = 0;
    virtual void updateProgress(int stored, int total) = 0;
};

class BackgroundService : public QObject, public std::enable_shared_from_this<BackgroundService> {
    Q_OBJECT
public:
    static constexpr qint64 kUploadIntervalMs = 5'000;
    static constexpr qint64 kVersionIntervalMs = 20'000; // without a push token
    static constexpr qint64 kVersionIntervalWithTokenMs = 120'000;
    // Failing answers to a customer's upload after which its orders go without its server id.
    static constexpr int kCustomerAnswersBeforeOrdersGo = 3;

    static BackgroundService& getInstance();
    // Stops the loops of the current instance at their next wake-up and forgets it (tests). A pass
    // or check still running keeps the instance until it ends; a pass ends before its next entry.
    static void resetInstance();

    // Where the push token comes from (asked once by the version loop); none by default, as on
    // the desktop no push service is reached.
    static void setPushTokenProvider(std::function<QCoro::Task<std::optional<QString>>()> provider);
    // Receives each downloaded outlet so that it becomes the current outlet (Privates).
    static void setCurrentOutletHandler(std::function<void(const OutletItem&)> handler);

    // Schedules the upload loop, then the version loop, on the event loop; completes at once.
    QCoro::Task<void> initialize();

    // One upload pass over the queue; never fails. Passes never overlap: a call made while a
    // pass runs waits for it, and that pass then goes over the queue once more.
    QCoro::Task<void> sendPendingData();

    // One version check with master-data download; never fails to its caller. Checks never
    // overlap either: a call made while one runs waits for it and the next check runs after.
    QCoro::Task<void> checkVersion(SynchronizationProgress* synchronizationBloc = nullptr);
    // The same check; true when it got through to the end (the server listed the data sets and
    // LAST_SYNC was stored), whether or not every data set could be stored.
    QCoro::Task<bool> checkVersionReachingServer(SynchronizationProgress* synchronizationBloc = nullptr);

    bool isUploading() const { return m_uploading; }
    bool isChecking() const { return m_checking; }

signals:
    void uploadPassFinished();
    void checkFinished();
    // A facility's status change was refused for good by the server; the facility now holds
    // the server's state and message is the server's reason (may be empty).
    void facilityRefused(qint64 facilityId, const QString& message);

private:
    BackgroundService() = default;
    QCoro::Task<void> uploadLoop();
    QCoro::Task<void> versionLoop();
    QCoro::Task<void> runUploadPass();
    QCoro::Task<bool> runCheck(SynchronizationProgress* progress);

    bool m_stopped = false;
    bool m_uploading = false;
    bool m_uploadAgain = false;
    bool m_checking = false;
};

// "error: <error>, stacktrace: <where>" on the console: background work reports nothing on screen.
void logBackgroundError(const QString& error, const QString& where);

} // namespace api

#pragma once
// Local notifications for the rest of the application: the facility timers announce that a
// facility's time is up, and push messages may carry a notification of their own.
//
// Notifications goes through a NotificationService port: on the desktop the freedesktop
// notification service on the session D-Bus (DesktopNotificationService), in tests a double.
// Where no such service runs, showing a notification silently does nothing.

#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// What the desktop is told about the application.
struct NotificationSettings {
    QString appName;        // shown as the sender
    QString appUserModelId; // identifies the application to the notification centre
    QString activatorGuid;  // the activator that would receive taps
};

// The platform's local-notification service.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Starts setting up; does not wait for it.
    virtual void initialize(const NotificationSettings& settings) = 0;
    // Shows a notification; one shown earlier under the same id is replaced. Never fails: when
    // the platform cannot show it, nothing is shown.
    virtual QCoro::Task<void> show(int id, const QString& title, const std::optional<QString>& body,
                                   const std::optional<QString>& payload)
        = 0;
};

class Notifications {
public:
    static Notifications& getInstance();
    // Forgets the shared instance (and its service). For tests.
    static void resetInstance();
    // The service the next initialize() takes (default: the desktop's). For tests.
    static void setServiceFactory(std::function<std::shared_ptr<NotificationService>()> factory);

    // Takes the platform service, starts its set-up with the application's name, identifier and
    // activator (taps do nothing) and keeps it.
    QCoro::Task<void> initialize();
    bool isInitialized() const { return m_service != nullptr; }

    // Shows title, body and payload under id (0 when absent): a notification with the id of one
    // still shown replaces it. Initialises the service first when nobody has yet.
    QCoro::Task<void> showNotification(const QString& title, std::optional<QString> body = std::nullopt,
                                       std::optional<int> id = std::nullopt,
                                       std::optional<QString> payload = std::nullopt);

private:
    Notifications() = default;
    std::shared_ptr<NotificationService> m_service; // unset until initialize()
};

#pragma once
// Local notifications on the Linux desktop: the freedesktop notification service
// (org.freedesktop.Notifications) on the session D-Bus. Without a session bus, or with no
// service on it, show() completes and nothing is shown.

#include "quorvel/helper/session/notifications.h"

#include <QDBusConnection>
#include <QHash>

class DesktopNotificationService : public NotificationService {
public:
    // The session bus unless another connection is given (tests use a private bus).
    DesktopNotificationService();
    explicit DesktopNotificationService(const QDBusConnection& bus);

    void initialize(const NotificationSettings& settings) override;
    QCoro::Task<void> show(int id, const QString& title, const std::optional<QString>& body,
                           const std::optional<QString>& payload) override;

    static constexpr int kCallTimeoutMs = 5000;

private:
    QDBusConnection m_bus;
    NotificationSettings m_settings;
    QHash<int, uint> m_shown; // our id → the service's id of the notification shown under it
};

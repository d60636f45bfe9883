#pragma once
// A notification service that records what it is asked to show.

#include "quorvel/helper/session/notifications.h"

#include <QList>

#include <memory>

struct ShownNotification {
    int id = 0;
    QString title;
    std::optional<QString> body;
    std::optional<QString> payload;
};

class FakeNotificationService : public NotificationService {
public:
    void initialize(const NotificationSettings& s) override
    {
        settings = s;
        ++initializations;
    }
    QCoro::Task<void> show(int id, const QString& title, const std::optional<QString>& body,
                           const std::optional<QString>& payload) override
    {
        shown.push_back({id, title, body, payload});
        co_return;
    }

    NotificationSettings settings;
    int initializations = 0;
    QList<ShownNotification> shown;

    // Installs a fresh fake as the service of a fresh Notifications instance.
    static std::shared_ptr<FakeNotificationService> install()
    {
        auto fake = std::make_shared<FakeNotificationService>();
        Notifications::resetInstance();
        Notifications::setServiceFactory([fake] { return fake; });
        return fake;
    }
};

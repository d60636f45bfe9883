/*
 * Keeps a lazily created Notifications singleton whose NotificationService comes from an installed
 * factory or, by default, a DesktopNotificationService. showNotification initialises the service
 * on first use, then forwards the call with id 0 when none is given. resetInstance drops the
 * singleton and its service, and the factory slot outlives resets.
 */
#include "quorvel/helper/session/notifications.h"

#include "quorvel/helper/preference/app_settings.h"
#include "quorvel/helper/session/desktop_notification_service.h"

#include <functional>

namespace {

std::unique_ptr<Notifications>& notificationsSlot()
{
    static std::unique_ptr<Notifications> slot;
    return slot;
}

std::function<std::shared_ptr<NotificationService>()>& factorySlot()
{
    static std::function<std::shared_ptr<NotificationService>()> factory;
    return factory;
}

std::shared_ptr<NotificationService> makeService()
{
    // An installed factory takes precedence, and installing an empty function restores the desktop
    // default.
    if (factorySlot())
        return factorySlot()();
    return std::make_shared<DesktopNotificationService>();
}

} // namespace

Notifications& Notifications::getInstance()
{
    auto& slot = notificationsSlot();
    if (!slot)
        slot.reset(new Notifications());
    return *slot;
}

void Notifications::resetInstance()
{
    notificationsSlot().reset();
}

void Notifications::setServiceFactory(std::function<std::shared_ptr<NotificationService>()> factory)
{
    factorySlot() = std::move(factory);
}

QCoro::Task<void> Notifications::initialize()
{
    auto service = makeService();
    service->initialize({AppSettings::notificationAppName(), AppSettings::notificationAppUserModelId(),
                         AppSettings::notificationActivatorGuid()});
    // The service is kept only after its initialize call, so isInitialized stays false until then.
    m_service = std::move(service);
    co_return;
}

QCoro::Task<void> Notifications::showNotification(const QString& title, std::optional<QString> body,
                                                  std::optional<int> id, std::optional<QString> payload)
{
    if (!m_service)
        co_await initialize();
    // Keep the service alive while the call runs, even if the instance is reset meanwhile.
    const auto service = m_service;
    // An absent id becomes 0, so notifications shown without an id replace one another.
    co_await service->show(id.value_or(0), title, body, payload);
}

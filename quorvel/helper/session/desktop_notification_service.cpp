/*
 * Shows notifications by calling the freedesktop Notify method on a D-Bus connection, the session
 * bus by default. initialize stores the settings that fill app_name and the desktop-entry hint.
 * show makes an asynchronous call, waits for the reply, and records the service's returned id
 * under the caller's id. The next show with the same id passes that record as replaces_id,
 * updating the notification in place. A disconnected bus or an error reply ends show silently.
 */
#include "quorvel/helper/session/desktop_notification_service.h"

#include "platform/bloc/signal_await.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcNotifications, "quorvel.notifications")

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

DesktopNotificationService::DesktopNotificationService() : m_bus(QDBusConnection::sessionBus()) {}

DesktopNotificationService::DesktopNotificationService(const QDBusConnection& bus) : m_bus(bus) {}

void DesktopNotificationService::initialize(const NotificationSettings& settings)
{
    m_settings = settings;
}

QCoro::Task<void> DesktopNotificationService::show(int id, const QString& title, const std::optional<QString>& body,
                                                   const std::optional<QString>& payload)
{
    Q_UNUSED(payload); // the desktop service has no place for it, and taps do nothing
    // Returns before any message is built, leaving the id records untouched.
    if (!m_bus.isConnected())
        co_return;

    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!m_settings.appUserModelId.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_settings.appUserModelId);
    // replaces_id is 0 the first time an id is used, which under the freedesktop rules asks for a
    // new notification rather than a replacement.
    message << m_settings.appName       // app_name
            << m_shown.value(id, 0u)    // replaces_id: the earlier one under this id
            << QString()                // app_icon
            << title                    // summary
            << body.value_or(QString()) // body
            << QStringList()            // actions
            << hints                    // hints
            << qint32(-1);              // expire_timeout: the service's default

    auto watcher = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(message, kCallTimeoutMs));
    // finished is awaited only while the call is pending, so a reply that has already arrived is
    // not left waiting on a signal already emitted.
    if (!watcher->isFinished())
        co_await bloc::nextSignal(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        // No notification service, or it refused: nothing is shown, nothing fails.
        qCDebug(lcNotifications) << "notification not shown:" << reply.error().name();
        co_return;
    }
    // The id is recorded only on success, so a failed call keeps the earlier mapping.
    m_shown.insert(id, reply.value());
}

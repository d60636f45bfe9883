/*
 * Handles push data messages: receive() shows the notification a message carries, then starts the
 * version check or the upload pass named by its "type". Two process-wide flags record whether this
 * run is the background handler and whether initializePlugins() has completed. When the first flag
 * is set, receive() prepares the preference store, notifications and locale itself before anything
 * else.
 */
#include "quorvel/service/firebase_cloud_messagings.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/util/jiffy.h"
#include "quorvel/helper/session/notifications.h"
#include "quorvel/service/background_service.h"

#include <stdexcept>

namespace {

bool g_background = false;
bool g_initialized = false;

// Absent and null values both give nullopt, so a missing body or payload reaches the notification
// as none rather than as empty text.
std::optional<QString> textOf(const QVariantMap& data, const QString& key)
{
    const QVariant v = data.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

QCoro::Task<void> FirebaseCloudMessagings::initializePlugins()
{
    // The flag is set only after every step has succeeded, so an initialisation that throws is
    // tried again by the next call.
    if (g_initialized)
        co_return;
    // The store is opened only when it is not open already.
    if (!BasePreferences::getInstance().isInitialized())
        BasePreferences::getInstance().init();
    co_await Notifications::getInstance().initialize();
    Jiffy::setDefaultLocale(QStringLiteral("id"));
    g_initialized = true;
}

QCoro::Task<void> FirebaseCloudMessagings::receive(RemoteMessage message)
{
    if (g_background)
        co_await initializePlugins();

    const QVariantMap& data = message.data;
    // The title key's presence decides; a null title still shows a notification, with empty text.
    if (data.contains(QStringLiteral("notification.title"))) {
        co_await Notifications::getInstance().showNotification(
            textOf(data, QStringLiteral("notification.title")).value_or(QString()),
            textOf(data, QStringLiteral("notification.body")), 0, textOf(data, QStringLiteral("notification.payload")));
    }

    if (data.contains(QStringLiteral("type"))) {
        const QVariant value = data.value(QStringLiteral("type"));
        QString type;
        if (value.isValid() && !value.isNull()) {
            // Only a real text is accepted; a number such as 1 throws, after any notification has
            // already been shown. A null value leaves type empty, which matches no command.
            if (value.metaType().id() != QMetaType::QString)
                throw std::invalid_argument("push message \"type\" is not a text");
            type = value.toString();
        }
        if (type == QLatin1String("VERSIONING"))
            co_await api::BackgroundService::getInstance().checkVersion();
        else if (type == QLatin1String("SEND_PENDING_DATA"))
            co_await api::BackgroundService::getInstance().sendPendingData();
    }
}

QCoro::Task<std::optional<QString>> FirebaseCloudMessagings::getToken()
{
    // With no token, the version loop keeps its 20-second interval.
    co_return std::nullopt;
}

bool FirebaseCloudMessagings::isBackground()
{
    return g_background;
}
void FirebaseCloudMessagings::setBackground(bool background)
{
    g_background = background;
}
bool FirebaseCloudMessagings::isInitialized()
{
    return g_initialized;
}

void FirebaseCloudMessagings::resetForTests()
{
    g_background = false;
    g_initialized = false;
}

QCoro::Task<void> firebaseCloudMessagingBackgroundHandler(RemoteMessage message)
{
    // The flag stays set for the rest of the process, so each later message also calls
    // initializePlugins(), which returns at once after its first success.
    FirebaseCloudMessagings::setBackground(true);
    co_await FirebaseCloudMessagings::receive(std::move(message));
}

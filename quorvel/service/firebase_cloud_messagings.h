#pragma once
// The handler of push data messages: shows the notification a message carries and starts the
// synchronisation work it asks for. On the desktop no push service is reached: no token is
// obtained and no message arrives, so receive() stays idle there (callable all the same) and the
// version check relies on polling.

#include <QString>
#include <QVariantMap>

#include <qcorotask.h>

#include <optional>

// A push data message: text keys to (normally text) values. Keys read: "notification.title",
// "notification.body", "notification.payload" and "type" ("VERSIONING", "SEND_PENDING_DATA").
struct RemoteMessage {
    QVariantMap data;
};

class FirebaseCloudMessagings {
public:
    // Once per process: opens the preference store, initialises the notifications and sets the
    // date formatting locale to "id".
    static QCoro::Task<void> initializePlugins();

    // 1. In the background handler, initializePlugins() first.
    // 2. With "notification.title": shows title, body and payload under id 0 and waits for it.
    // 3. With "type" (a text; another kind throws std::invalid_argument): "VERSIONING" runs the
    //    version check, "SEND_PENDING_DATA" the upload of the sync queue, each awaited; any
    //    other value does nothing.
    static QCoro::Task<void> receive(RemoteMessage message);

    // The device's push token: none on the desktop.
    static QCoro::Task<std::optional<QString>> getToken();

    static bool isBackground();
    static void setBackground(bool background);
    static bool isInitialized();
    // Clears both flags. For tests.
    static void resetForTests();
};

// Entry point for messages received while the application is in the background: marks the
// process as the background handler, then receive().
QCoro::Task<void> firebaseCloudMessagingBackgroundHandler(RemoteMessage message);

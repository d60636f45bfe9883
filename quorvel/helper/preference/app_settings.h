#pragma once
// Deployment settings of the helpers: the order-tracking and back-office web endpoints (primary
// and backup), the text shared with the back-office web server for its sign-in link, and the
// identifiers the desktop notification service is given. Each has a built-in default, can be
// overridden from the environment at start-up (loadFromEnvironment) or set directly (tests).
//
//   QUORVEL_TRACKING_URL, QUORVEL_TRACKING_URL_BACKUP          "https://host[:port]"
//   QUORVEL_BACKOFFICE_WEB_URL, QUORVEL_BACKOFFICE_WEB_URL_BACKUP
//   QUORVEL_BACKOFFICE_SHARED_TEXT                             128 hexadecimal characters
//   QUORVEL_NOTIFICATION_APP_ID, QUORVEL_NOTIFICATION_ACTIVATOR_GUID
//
// The shared text is a secret: it is never written to the console or a log.

#include <QString>

class AppSettings {
public:
    // Base addresses without a trailing slash.
    static QString trackingEndpoint(bool backup);
    static void setTrackingEndpoint(bool backup, const QString& url);
    static QString backOfficeWebEndpoint(bool backup);
    static void setBackOfficeWebEndpoint(bool backup, const QString& url);

    static QString backOfficeSharedText();
    static void setBackOfficeSharedText(const QString& text);

    // The messaging service's click-to-chat address (the number follows as the path) and the
    // maker's web site the account screen opens; set directly by tests.
    static QString whatsAppChatBase();
    static void setWhatsAppChatBase(const QString& url);
    static QString aboutUsLink();

    static QString notificationAppName(); // "Quorv Pos"
    static QString notificationAppUserModelId();
    static QString notificationActivatorGuid();

    // Reads the variables above; an endpoint that is not an http(s) URL with a host, or a shared
    // text that is not 128 hexadecimal characters, is ignored with a warning naming the variable.
    static void loadFromEnvironment();
    // Back to the built-in values.
    static void reset();
};

#pragma once
// Small static helpers that connect the application to its environment: the installation's
// identity and version, digests, opening links and switching the language. (The navigation
// context lives in NavigationContext.)

#include <QString>

#include <qcorotask.h>

class Generals {
public:
    // The installation identifier: the preference FINGERPRINT_ID; when absent or empty, a new
    // random UUID (version 4, lower-case, 36 characters) that is stored and returned.
    static QString deviceId();

    // The version name of the application ("3.1.21"), without the build number.
    static QString appVersion();
    // The build number ("1300000060"); "" when the version carries none.
    static QString buildNumber();

    // Lower-case hexadecimal digests of the text's UTF-8 bytes (64 and 32 characters).
    static QString sha256(const QString& text);
    static QString md5(const QString& text);

    // Opens the link outside the application. When the platform refuses, the error overlay shows
    // "Could not launch " and the link; when the attempt fails, the failure's description.
    // Never fails; completes when done (after the overlay was closed, when one was shown).
    static QCoro::Task<void> launchUrl(const QString& link);

    // With a navigation context: switches the whole application to the language ("id", "en")
    // and notes the new locale on the console. Without one: nothing.
    static QCoro::Task<void> changeLanguage(const QString& languageCode);
};

/*
 * Keeps the deployment settings in one function-local Values record, where an empty optional means
 * the built-in default applies. Getters return an override when one is set and a constant
 * otherwise; setters and loadFromEnvironment write overrides, and reset clears them all. The
 * endpoint setters and the environment reader store endpoints without trailing slashes. Only
 * environment values are checked before storing: endpoints must be http or https URLs with a host,
 * and the shared text must be 128 hexadecimal characters.
 */
#include "quorvel/helper/preference/app_settings.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

Q_LOGGING_CATEGORY(lcSettings, "quorvel.settings")

namespace {

// In the two-element arrays, index 0 is the primary endpoint and index 1 the backup, matching the
// backup ? 1 : 0 lookups.
struct Values {
    std::optional<QString> tracking[2];
    std::optional<QString> backOffice[2];
    std::optional<QString> sharedText;
    std::optional<QString> appUserModelId;
    std::optional<QString> activatorGuid;
    std::optional<QString> whatsAppChat;
};

Values& values()
{
    // Created on first call and shared by every getter and setter.
    static Values v;
    return v;
}

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

bool isEndpoint(const QString& text)
{
    // StrictMode rejects malformed text; a URL with no host, or with a scheme other than http or
    // https, also fails.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool isSharedText(const QString& text)
{
    // Anchored, so the whole trimmed text must be exactly 128 hex digits, in either case.
    static const QRegularExpression hex128(QStringLiteral("^[0-9a-fA-F]{128}$"));
    return hex128.match(text).hasMatch();
}

std::optional<QString> endpointFromEnvironment(const char* name)
{
    // An unset variable gives nullopt silently; a set one that is empty or invalid gives the
    // warning below.
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    const QString text = qEnvironmentVariable(name).trimmed();
    if (!isEndpoint(text)) {
        // Only the variable's name is logged, not its value.
        qCWarning(lcSettings) << "ignoring" << name << ": not an http(s) address";
        return std::nullopt;
    }
    return withoutTrailingSlash(text);
}

} // namespace

QString AppSettings::trackingEndpoint(bool backup)
{
    // An override from a setter or the environment wins over the built-in address.
    const auto& v = values().tracking[backup ? 1 : 0];
    if (v)
        return *v;
    return backup ? QStringLiteral("https://track-backup.quorvel.example")
                  : QStringLiteral("https://track.quorvel.example");
}

void AppSettings::setTrackingEndpoint(bool backup, const QString& url)
{
    // Setters do not validate; they only remove trailing slashes.
    values().tracking[backup ? 1 : 0] = withoutTrailingSlash(url);
}

QString AppSettings::backOfficeWebEndpoint(bool backup)
{
    const auto& v = values().backOffice[backup ? 1 : 0];
    if (v)
        return *v;
    return backup ? QStringLiteral("https://backoffice-backup.quorvel.example")
                  : QStringLiteral("https://backoffice.quorvel.example");
}

void AppSettings::setBackOfficeWebEndpoint(bool backup, const QString& url)
{
    values().backOffice[backup ? 1 : 0] = withoutTrailingSlash(url);
}

QString AppSettings::backOfficeSharedText()
{
    if (values().sharedText)
        return *values().sharedText;
    return QStringLiteral("8d8661288ac4988d23ac268b524b099d397ed0bb3b21cf96516236a20f1b39ea"
                          "f5734925aa46aebf05c25f623c8cacd87610d38335ccdac04a71bda8bc03fab5");
}

void AppSettings::setBackOfficeSharedText(const QString& text)
{
    // Stored as given: unlike the environment path, there is no trimming and no hex check.
    values().sharedText = text;
}

QString AppSettings::notificationAppName()
{
    return QStringLiteral("Quorv Pos");
}

QString AppSettings::notificationAppUserModelId()
{
    return values().appUserModelId.value_or(QStringLiteral("Quorvel.QuorvPos.Desktop"));
}

QString AppSettings::notificationActivatorGuid()
{
    return values().activatorGuid.value_or(QStringLiteral("6f0c5b7e-3d1a-4c52-9a7e-2b8f41d0c9a3"));
}

void AppSettings::loadFromEnvironment()
{
    Values& v = values();
    // An unset or invalid variable leaves any earlier override in place; this function never
    // clears a value.
    if (auto e = endpointFromEnvironment("QUORVEL_TRACKING_URL"))
        v.tracking[0] = e;
    if (auto e = endpointFromEnvironment("QUORVEL_TRACKING_URL_BACKUP"))
        v.tracking[1] = e;
    if (auto e = endpointFromEnvironment("QUORVEL_BACKOFFICE_WEB_URL"))
        v.backOffice[0] = e;
    if (auto e = endpointFromEnvironment("QUORVEL_BACKOFFICE_WEB_URL_BACKUP"))
        v.backOffice[1] = e;
    if (qEnvironmentVariableIsSet("QUORVEL_BACKOFFICE_SHARED_TEXT")) {
        const QString text = qEnvironmentVariable("QUORVEL_BACKOFFICE_SHARED_TEXT").trimmed();
        if (isSharedText(text))
            v.sharedText = text;
        else
            qCWarning(lcSettings) << "ignoring QUORVEL_BACKOFFICE_SHARED_TEXT: not 128 hexadecimal characters";
    }
    // The notification identifiers are taken untrimmed and unchecked, and a variable set to empty
    // still replaces the default.
    if (qEnvironmentVariableIsSet("QUORVEL_NOTIFICATION_APP_ID"))
        v.appUserModelId = qEnvironmentVariable("QUORVEL_NOTIFICATION_APP_ID");
    if (qEnvironmentVariableIsSet("QUORVEL_NOTIFICATION_ACTIVATOR_GUID"))
        v.activatorGuid = qEnvironmentVariable("QUORVEL_NOTIFICATION_ACTIVATOR_GUID");
}

QString AppSettings::whatsAppChatBase()
{
    return values().whatsAppChat.value_or(QStringLiteral("https://wa.me"));
}

void AppSettings::setWhatsAppChatBase(const QString& url)
{
    values().whatsAppChat = withoutTrailingSlash(url);
}

QString AppSettings::aboutUsLink()
{
    return QStringLiteral("https://www.quorvel.example");
}

void AppSettings::reset()
{
    // A fresh Values empties every optional, so each getter falls back to its built-in value.
    values() = Values{};
}

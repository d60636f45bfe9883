/*
 * Static helpers for the installation's identity and version, text digests, opening links through
 * LinkLauncher and switching the translator's locale. The version comes from QCoreApplication's
 * application version, else the compiled QUORVEL_VERSION. The version name is the part before the
 * first '+', and the build number is everything after it.
 */
#include "quorvel/helper/device/generals.h"

#include "base/src/navigation/navigation_context.h"
#include "quorvel/helper/device/link_launcher.h"
#include "quorvel/helper/preference/preferences.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QUuid>

#include <exception>

namespace {

QString fullVersion()
{
    const QString fromHost = QCoreApplication::applicationVersion();
    if (!fromHost.isEmpty())
        return fromHost;
    return QString::fromLatin1(QUORVEL_VERSION);
}

QString digest(const QString& text, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), algorithm).toHex());
}

} // namespace

QString Generals::deviceId()
{
    // A stored empty string counts as absent, so a new id replaces it. Once stored, later calls
    // return the same id.
    const auto stored = Preferences::getString(PreferenceKey::FINGERPRINT_ID);
    if (stored && !stored->isEmpty())
        return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    Preferences::setString(PreferenceKey::FINGERPRINT_ID, id);
    return id;
}

QString Generals::appVersion()
{
    return fullVersion().section(QLatin1Char('+'), 0, 0);
}

QString Generals::buildNumber()
{
    const QString version = fullVersion();
    // "3.1.21+1300000060" gives "1300000060"; without '+' the result is "".
    return version.contains(QLatin1Char('+')) ? version.section(QLatin1Char('+'), 1) : QString();
}

QString Generals::sha256(const QString& text)
{
    return digest(text, QCryptographicHash::Sha256);
}

QString Generals::md5(const QString& text)
{
    return digest(text, QCryptographicHash::Md5);
}

QCoro::Task<void> Generals::launchUrl(const QString& link)
{
    // The failure text is set inside try and catch, and the overlay is awaited after them, because
    // co_await is not allowed in a catch handler.
    QString failure;
    try {
        const bool launched = co_await LinkLauncher::instance().launch(QUrl(link));
        if (launched)
            co_return;
        failure = QStringLiteral("Could not launch ") + link;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Could not launch ") + link;
    }
    co_await BaseOverlays::error(failure);
}

QCoro::Task<void> Generals::changeLanguage(const QString& languageCode)
{
    // Without a navigation context, the translator is left untouched.
    if (!NavigationContext::context())
        co_return;
    auto& translator = i18n::Translator::instance();
    translator.setLocale(languageCode);
    // Logs the locale the translator reports after the change, not the requested code.
    qInfo().noquote() << QStringLiteral("Bahasa berhasil diubah ke: ") + translator.locale();
}

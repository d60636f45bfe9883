#include "platform/winshell/color_scheme.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace winshell {

namespace {

// A portal that is running answers at once; do not let a stuck one hold up start-up for long.
constexpr int kPortalTimeoutMs = 1000;

// Read() wraps the value in one variant more than ReadOne() does; unwrap any depth.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<ColorScheme> schemeFromPortalVariant(const QVariant& wrapped)
{
    const QVariant value = unwrap(wrapped);
    if (value.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    return schemeFromPortalValue(value.toUInt());
}

// The GTK sources, for when the portal gives no answer.
std::optional<ColorScheme> readGtkColorScheme()
{
    if (const auto fromTheme = schemeFromGtkTheme(qEnvironmentVariable("GTK_THEME")))
        return fromTheme;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        const QString path = config + QLatin1Char('/') + QLatin1String(version) + QStringLiteral("/settings.ini");
        if (const auto fromSettings = schemeFromGtkSettings(path))
            return fromSettings;
    }
    return std::nullopt;
}

// The value the application follows, given what the portal said.
ColorScheme followedScheme(std::optional<ColorScheme> fromPortal)
{
    if (fromPortal)
        return *fromPortal;
    return readGtkColorScheme().value_or(ColorScheme::Light);
}

std::unique_ptr<ColorSchemeWatcher>& watcherInstance()
{
    static std::unique_ptr<ColorSchemeWatcher> instance;
    return instance;
}

} // namespace

std::optional<ColorScheme> schemeFromPortalValue(uint value)
{
    switch (value) {
    case 1:
        return ColorScheme::Dark;
    case 2:
        return ColorScheme::Light;
    default:
        return std::nullopt;
    }
}

std::optional<ColorScheme> readPortalColorScheme(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    // Only a portal that already runs: asking for one that does not would start it (or wait for
    // the bus to give up), which start-up should not do.
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kPortalService)).value())
        return std::nullopt;
    QDBusMessage call
        = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                         QString::fromLatin1(kPortalSettingsInterface), QStringLiteral("Read"));
    call << QString::fromLatin1(kAppearanceNamespace) << QString::fromLatin1(kColorSchemeKey);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return schemeFromPortalVariant(reply.arguments().constFirst());
}

std::optional<ColorScheme> schemeFromGtkTheme(const QString& gtkTheme)
{
    const qsizetype colon = gtkTheme.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    if (gtkTheme.mid(colon + 1).trimmed().compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0)
        return ColorScheme::Dark;
    return std::nullopt;
}

std::optional<ColorScheme> schemeFromGtkSettings(const QString& settingsIniPath)
{
    // Read afresh each time: QSettings keeps a process-wide copy of the file that it refreshes
    // only when the file's size or time stamp changes, so "1" turned into "0" within the same
    // second went unnoticed.
    QFile file(settingsIniPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inSettings = false;
    std::optional<QString> value;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSettings = line == QLatin1String("[Settings]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSettings || equals < 0)
            continue;
        if (line.left(equals).trimmed() == QLatin1String("gtk-application-prefer-dark-theme"))
            value = line.mid(equals + 1).trimmed().toLower();
    }
    if (!value)
        return std::nullopt;
    if (*value == QLatin1String("1") || *value == QLatin1String("true"))
        return ColorScheme::Dark;
    if (*value == QLatin1String("0") || *value == QLatin1String("false"))
        return ColorScheme::Light;
    return std::nullopt;
}

std::optional<ColorScheme> readColorScheme()
{
    if (const auto fromPortal = readPortalColorScheme(QDBusConnection::sessionBus()))
        return fromPortal;
    return readGtkColorScheme();
}

ColorScheme platformBrightness()
{
    return readColorScheme().value_or(ColorScheme::Light);
}

ColorSchemeWatcher& ColorSchemeWatcher::getInstance()
{
    auto& instance = watcherInstance();
    if (!instance)
        instance = std::make_unique<ColorSchemeWatcher>();
    return *instance;
}

void ColorSchemeWatcher::resetForTests()
{
    watcherInstance().reset();
}

ColorSchemeWatcher::ColorSchemeWatcher(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_current(followedScheme(readPortalColorScheme(bus)))
{
    if (!bus.isConnected())
        return;
    QDBusConnection(bus).connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                 QString::fromLatin1(kPortalSettingsInterface), QStringLiteral("SettingChanged"), this,
                                 SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void ColorSchemeWatcher::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
{
    if (ns != QLatin1String(kAppearanceNamespace) || key != QLatin1String(kColorSchemeKey))
        return;
    const ColorScheme next = followedScheme(schemeFromPortalVariant(value.variant()));
    if (next == m_current)
        return;
    m_current = next;
    emit changed(next);
}

} // namespace winshell

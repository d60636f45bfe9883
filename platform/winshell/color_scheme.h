#pragma once
// The desktop's light or dark preference, which the window frame and the application's colours
// follow.
//
// Sources, first answer wins:
//   1. the freedesktop settings portal on the session bus: "color-scheme" in the namespace
//      "org.freedesktop.appearance" (1 prefers dark, 2 prefers light, 0 states no preference);
//   2. the GTK_THEME environment variable with the ":dark" variant;
//   3. "gtk-application-prefer-dark-theme" in the user's GTK 4 or GTK 3 settings.ini.
// With no answer the desktop states nothing: the frame keeps the window manager's default and the
// application takes light.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

namespace winshell {

enum class ColorScheme { Light, Dark };

// The portal's service, object and interface names.
inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char kPortalSettingsInterface[] = "org.freedesktop.portal.Settings";
inline constexpr char kAppearanceNamespace[] = "org.freedesktop.appearance";
inline constexpr char kColorSchemeKey[] = "color-scheme";

// The portal's number as a scheme: 1 dark, 2 light, anything else no answer.
std::optional<ColorScheme> schemeFromPortalValue(uint value);

// The portal's answer on the given bus; no answer when the portal is not running, fails, or
// states no preference. Does not start a portal that is not running.
std::optional<ColorScheme> readPortalColorScheme(const QDBusConnection& bus);

// GTK_THEME in the form "name[:variant]": dark for the variant "dark", else no answer.
std::optional<ColorScheme> schemeFromGtkTheme(const QString& gtkTheme);

// "gtk-application-prefer-dark-theme" of a settings.ini file: "1"/"true" dark, "0"/"false" light.
std::optional<ColorScheme> schemeFromGtkSettings(const QString& settingsIniPath);

// The desktop's preference from every source in order; no answer when none states one.
std::optional<ColorScheme> readColorScheme();

// The value the application follows: the desktop's preference, else light.
ColorScheme platformBrightness();

// Tells when the desktop's preference changes while the program runs (the portal's
// SettingChanged signal). One per process copy of this library, created on first use.
class ColorSchemeWatcher : public QObject {
    Q_OBJECT
public:
    static ColorSchemeWatcher& getInstance();
    static void resetForTests();

    // Listens on the given bus (tests use a private bus); the session bus by default.
    explicit ColorSchemeWatcher(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // The value the application follows now (as platformBrightness()).
    ColorScheme current() const { return m_current; }

signals:
    // The desktop's preference changed; `scheme` is the value the application now follows.
    void changed(winshell::ColorScheme scheme);

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    ColorScheme m_current;
};

} // namespace winshell

/*
 * Keeps the theme mode in step with the stored preference. The constructor reads it once. Each
 * change event writes the new number and then reads it back, so the emitted state follows what
 * storage returns rather than the event's own number.
 */
#include "quorvel/module/shell/theme/main_bloc.h"

#include "base/src/storage/base_preferences.h"

namespace {

const QString kThemeModeKey = QStringLiteral("THEME_MODE");

std::optional<qint64> storedMode()
{
    BasePreferences& prefs = BasePreferences::getInstance();
    if (!prefs.isInitialized())
        return std::nullopt;
    try {
        return prefs.getInt(kThemeModeKey);
    } catch (const std::exception&) {
        // Another kind of value under the key is no choice of light or dark.
        return std::nullopt;
    }
}

} // namespace

MainBloc::MainBloc() : Bloc(MainState{modeOf(storedMode())}) {}

ThemeMode MainBloc::modeOf(std::optional<qint64> stored)
{
    // Any other value, including 0, 3 or nothing stored, falls through to system.
    if (stored == 1)
        return ThemeMode::light;
    if (stored == 2)
        return ThemeMode::dark;
    return ThemeMode::system;
}

QCoro::Task<void> MainBloc::handle(MainEvent event)
{
    const auto& changed = std::get<MainThemeChanged>(event);
    BasePreferences::getInstance().setInt(kThemeModeKey, changed.themeMode);
    emitState(MainState{modeOf(storedMode())});
    co_return;
}

#pragma once
// MainBloc: the theme controller. Holds the light, dark or system theme mode and keeps the
// user's choice under the preference "THEME_MODE" (1 light, 2 dark, anything else system).

#include "base/src/theme/app_colors.h"

#include "platform/bloc/bloc.h"

#include <variant>

// The value the account screen sends: 0 system, 1 light, 2 dark.
struct MainThemeChanged {
    int themeMode = 0;
};
using MainEvent = std::variant<MainThemeChanged>;

struct MainState {
    ThemeMode themeMode = ThemeMode::system;
    bool operator==(const MainState&) const = default;
};

class MainBloc : public bloc::Bloc<MainEvent, MainState> {
    Q_OBJECT
public:
    // Starts with the mode that the stored "THEME_MODE" gives.
    MainBloc();

    // The mode a stored value stands for.
    static ThemeMode modeOf(std::optional<qint64> stored);

protected:
    QCoro::Task<void> handle(MainEvent event) override;
};

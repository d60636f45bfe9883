/*
 * Checks the app colour kit against fixed expectations. It covers the exact shades of the light
 * and dark main schemes, and how the THEME_MODE preference together with a navigation context
 * decides dark mode. It also covers the roles that dark mode swaps or adds, the fallbacks of a
 * scheme without containers, the darken helper, the error on reading an unassigned scheme, and the
 * default platform brightness source. The fixture gives each test a fresh preferences file and
 * both main schemes, and makes the platform report dark. Tear-down removes that source and the
 * navigator, because both are set through static calls and would otherwise carry into later tests.
 */
#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "platform/winshell/color_scheme.h"
#include "tests/support/temp_dirs.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Upper-case #AARRGGBB, the form the pinned literals are written in.
QString hex(const QColor& c)
{
    return c.name(QColor::HexArgb).toUpper();
}

class AppColorsTest : public ::testing::Test {
protected:
    // A new preferences directory per test, so no test inherits a THEME_MODE written by another.
    void SetUp() override
    {
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        AppColors::setPlatformBrightnessSource([] { return Brightness::dark; });
    }
    void TearDown() override
    {
        AppColors::setPlatformBrightnessSource(nullptr);
        NavigationContext::setNavigator(nullptr);
    }
    // Stored as an integer. The tests below also write other values and another type under the
    // same key.
    void setMode(qint64 mode) { BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), mode); }
};

TEST_F(AppColorsTest, SchemesFromRedWithGreenSecondaryAndBlueTertiary)
{
    const ColorScheme light = AppColors::mainScheme(Brightness::light);
    const ColorScheme dark = AppColors::mainScheme(Brightness::dark);
    struct Pin {
        const char* role;
        QColor actual;
        const char* expected;
    };
    // The container, tertiary and outline roles are dereferenced, so both main schemes must fill
    // them in. A missing one would fail here instead of falling back.
    const Pin pins[] = {
        {"primary", light.primary, "#FF9C4238"},
        {"onPrimary", light.onPrimary, "#FFFFFFFF"},
        {"primaryContainer", *light.primaryContainer, "#FFFFDAD5"},
        {"onPrimaryContainer", *light.onPrimaryContainer, "#FF410001"},
        {"secondary", light.secondary, "#FF388E3C"},
        {"onSecondary", light.onSecondary, "#FFE8F5E9"},
        {"secondaryContainer", *light.secondaryContainer, "#FFC8E6C9"},
        {"onSecondaryContainer", *light.onSecondaryContainer, "#FF1B5E20"},
        {"tertiary", *light.tertiary, "#FF1976D2"},
        {"onTertiary", *light.onTertiary, "#FFE3F2FD"},
        {"tertiaryContainer", *light.tertiaryContainer, "#FFBBDEFB"},
        {"onTertiaryContainer", *light.onTertiaryContainer, "#FF0D47A1"},
        {"error", light.error, "#FFBA1A1A"},
        {"surface", light.surface, "#FFF9F9F9"},
        {"onSurface", light.onSurface, "#FF1B1B1B"},
        {"surfaceContainerLowest", *light.surfaceContainerLowest, "#FFFFFFFF"},
        {"surfaceContainerHighest", *light.surfaceContainerHighest, "#FFE2E2E2"},
        {"outline", *light.outline, "#FF777777"},
        {"dark primary", dark.primary, "#FFFFB4A9"},
        {"dark onPrimary", dark.onPrimary, "#FF5F150F"},
        {"dark primaryContainer", *dark.primaryContainer, "#FF7D2B23"},
        {"dark secondary", dark.secondary, "#FFC8E6C9"},
        {"dark onSecondary", dark.onSecondary, "#FF1B5E20"},
        {"dark secondaryContainer", *dark.secondaryContainer, "#FF388E3C"},
        {"dark onSecondaryContainer", *dark.onSecondaryContainer, "#FFE8F5E9"},
        {"dark tertiary", *dark.tertiary, "#FFBBDEFB"},
        {"dark tertiaryContainer", *dark.tertiaryContainer, "#FF1976D2"},
        {"dark error", dark.error, "#FFFFB4AB"},
        {"dark surface", dark.surface, "#FF131313"},
        {"dark surfaceContainerLowest", *dark.surfaceContainerLowest, "#FF0E0E0E"},
        {"dark surfaceContainerHighest", *dark.surfaceContainerHighest, "#FF353535"},
        {"dark outline", *dark.outline, "#FF919191"},
    };
    for (const Pin& pin : pins)
        EXPECT_EQ(hex(pin.actual).toStdString(), pin.expected) << pin.role;
}

TEST_F(AppColorsTest, ThemeModeComesFromThePreferenceAndSystemNeedsAContext)
{
    // No mode is stored, so system is read. Even with the platform dark, darkMode stays false
    // until a navigator is set.
    EXPECT_EQ(AppColors::themeMode(), ThemeMode::system);
    EXPECT_FALSE(AppColors::darkMode()) << "no navigation context yet: light";
    QWidget window;
    router::Navigator navigator(&window);
    window.show();
    NavigationContext::setNavigator(&navigator);
    EXPECT_TRUE(AppColors::darkMode()) << "the platform is dark";
    // 0 and the unknown 7 both read as system, and 1 forces light even though the platform is
    // dark.
    setMode(0);
    EXPECT_EQ(AppColors::themeMode(), ThemeMode::system);
    setMode(7);
    EXPECT_EQ(AppColors::themeMode(), ThemeMode::system);
    setMode(1);
    EXPECT_FALSE(AppColors::darkMode());
    // The inverse of the light brightness in force.
    EXPECT_EQ(AppColors::brightnessInverse(), Brightness::dark);
    BasePreferences::getInstance().setString(QStringLiteral("THEME_MODE"), QStringLiteral("dark"));
    EXPECT_EQ(AppColors::themeMode(), ThemeMode::system) << "another kind under the key is no choice";
}

TEST_F(AppColorsTest, DarkModeSwapsTheContainerEndsAndTheAddedRoles)
{
    // Mode 2 is dark: the container ends are swapped, and the success, container and background
    // roles take the dark-theme values checked below.
    setMode(2);
    const ColorScheme& dark = AppColors::darkColorScheme();
    EXPECT_EQ(AppColors::surfaceContainerLowest(), *dark.surfaceContainerHighest);
    EXPECT_EQ(AppColors::surfaceContainerHighest(), *dark.surfaceContainerLowest);
    EXPECT_EQ(AppColors::onSuccessContainer(), QColor(Qt::white));
    EXPECT_EQ(AppColors::success(), Swatches::green()[100]);
    EXPECT_EQ(AppColors::materialContainer(Swatches::green()), Swatches::green()[700]);
    EXPECT_EQ(AppColors::backgroundSurface(), ColorExtension::darken(dark.surface, 50));
    // Back in light mode, the same added roles take their light values.
    setMode(1);
    EXPECT_EQ(AppColors::onSuccess(), QColor(Qt::white));
    EXPECT_EQ(AppColors::warningContainer(), Swatches::orange()[100]);
    EXPECT_EQ(AppColors::onMaterialContainer(Swatches::green()), Swatches::green()[900]);

    // A scheme without containers falls back to the base roles.
    AppColors::setLightColorScheme(ColorScheme::baseline(Brightness::light, QColor(0xFF8C4A60)));
    // With no container roles, primaryContainer gives the scheme's primary colour and
    // surfaceContainerLowest gives white.
    EXPECT_EQ(AppColors::primaryContainer(), QColor(0xFF8C4A60));
    EXPECT_EQ(AppColors::surfaceContainerLowest(), QColor(Qt::white));
}

TEST(ColorExtension, DarkenScalesTheColourAndKeepsAlpha)
{
    // The colour keeps its alpha of 128 while 0 % leaves it unchanged, 100 % gives black, and 50 %
    // halves each channel.
    const QColor c = QColor::fromRgb(200, 100, 50, 128);
    EXPECT_EQ(ColorExtension::darken(c, 0), c);
    const QColor black = ColorExtension::darken(c, 100);
    EXPECT_EQ(black.red() + black.green() + black.blue(), 0);
    EXPECT_EQ(black.alpha(), 128);
    const QColor half = ColorExtension::darken(c, 50);
    EXPECT_DOUBLE_EQ(half.redF(), c.redF() / 2);
    EXPECT_NEAR(half.greenF(), c.greenF() / 2, 1e-4);
    EXPECT_NEAR(half.blueF(), c.blueF() / 2, 1e-4);
    EXPECT_EQ(half.alpha(), 128);
}

TEST(AppColorsUnassigned, ReadingBeforeAssignmentIsAnError)
{
    // Neither scheme is assigned after the reset, so reading either throws. Assigning the light
    // one leaves the dark one unassigned.
    AppColors::resetColorSchemesForTests();
    EXPECT_THROW(AppColors::lightColorScheme(), std::logic_error);
    EXPECT_THROW(AppColors::darkColorScheme(), std::logic_error);
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    EXPECT_NO_THROW(AppColors::lightColorScheme());
    EXPECT_THROW(AppColors::darkColorScheme(), std::logic_error);
    // Reset again, so this test leaves no scheme behind.
    AppColors::resetColorSchemesForTests();
}

// Without a source of its own the kit follows the desktop's setting that the window frame reads.
TEST(AppColorsPlatform, TheDefaultSourceIsTheDesktopsSetting)
{
    // With no session bus address in the environment and no source set, GTK_THEME decides: the
    // ":dark" suffix gives dark, the plain name gives light.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    AppColors::setPlatformBrightnessSource(nullptr);
    for (const auto& [gtkTheme, expected] :
         {std::pair{"Adwaita:dark", Brightness::dark}, {"Adwaita", Brightness::light}}) {
        SCOPED_TRACE(gtkTheme);
        qputenv("GTK_THEME", gtkTheme);
        // Cleared for each case, so the second GTK_THEME value is read afresh and not taken from
        // the first case's result.
        winshell::ColorSchemeWatcher::resetForTests();
        EXPECT_EQ(AppColors::platformBrightness(), expected);
    }
    // Restores the environment and the watcher, so later tests do not see the last theme value.
    qunsetenv("GTK_THEME");
    winshell::ColorSchemeWatcher::resetForTests();
}

} // namespace

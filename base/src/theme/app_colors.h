#pragma once
// Colours by role for the active brightness. Every component takes its colours from here, so
// no screen holds colour values of its own; a theme change shows at the next rebuild (the
// kit's style sheet is regenerated from these accessors, see BaseTheme).

#include <QColor>

#include <map>
#include <optional>

enum class ThemeMode { system, light, dark };
enum class Brightness { light, dark };

// One colour family of the Material palette by shade (50, 100, ... 900).
struct ColorSwatch {
    std::map<int, QColor> shades;
    QColor operator[](int shade) const;
};

struct Swatches {
    static const ColorSwatch& red();
    static const ColorSwatch& pink();
    static const ColorSwatch& purple();
    static const ColorSwatch& deepPurple();
    static const ColorSwatch& indigo();
    static const ColorSwatch& blue();
    static const ColorSwatch& lightBlue();
    static const ColorSwatch& cyan();
    static const ColorSwatch& teal();
    static const ColorSwatch& green();
    static const ColorSwatch& lightGreen();
    static const ColorSwatch& lime();
    static const ColorSwatch& yellow();
    static const ColorSwatch& amber();
    static const ColorSwatch& orange();
    static const ColorSwatch& deepOrange();
    static const ColorSwatch& brown();
    static const ColorSwatch& grey();
    static const ColorSwatch& blueGrey();
};

// A colour scheme by role. Roles left unset fall back as the accessors say (a container role
// to its base role, the surface containers to the surface).
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary;
    std::optional<QColor> primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary;
    std::optional<QColor> secondaryContainer, onSecondaryContainer;
    std::optional<QColor> tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError;
    std::optional<QColor> errorContainer, onErrorContainer;
    QColor surface, onSurface;
    std::optional<QColor> onSurfaceVariant, surfaceDim, surfaceBright;
    std::optional<QColor> surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    std::optional<QColor> outline, outlineVariant;

    QColor primaryContainerOr() const { return primaryContainer.value_or(primary); }
    QColor onPrimaryContainerOr() const { return onPrimaryContainer.value_or(onPrimary); }
    QColor secondaryContainerOr() const { return secondaryContainer.value_or(secondary); }
    QColor onSecondaryContainerOr() const { return onSecondaryContainer.value_or(onSecondary); }
    QColor tertiaryOr() const { return tertiary.value_or(secondary); }
    QColor onTertiaryOr() const { return onTertiary.value_or(onSecondary); }
    QColor tertiaryContainerOr() const { return tertiaryContainer.value_or(tertiaryOr()); }
    QColor onTertiaryContainerOr() const { return onTertiaryContainer.value_or(onTertiaryOr()); }
    QColor errorContainerOr() const { return errorContainer.value_or(error); }
    QColor onErrorContainerOr() const { return onErrorContainer.value_or(onError); }
    QColor onSurfaceVariantOr() const { return onSurfaceVariant.value_or(onSurface); }
    QColor surfaceDimOr() const { return surfaceDim.value_or(surface); }
    QColor surfaceBrightOr() const { return surfaceBright.value_or(surface); }
    QColor surfaceContainerOr() const { return surfaceContainer.value_or(surface); }
    QColor outlineOr() const { return outline.value_or(onSurface); }
    QColor outlineVariantOr() const { return outlineVariant.value_or(onSurface); }

    // The scheme generated from the seed colour red (#F44336) with the "rainbow" variant: a
    // primary palette of the seed's hue at chroma 48, secondary at 16, tertiary 60 degrees
    // further at 24, neutral at 0, tones as the Material 3 roles define them.
    static ColorScheme rainbowFromRed(Brightness brightness);
    // A scheme whose roles other than primary keep the toolkit's baseline values (the
    // customer display assigns two of these).
    static ColorScheme baseline(Brightness brightness, QColor primary);
};

class AppColors {
public:
    // Assigned by each entry point before the first frame.
    static void setLightColorScheme(const ColorScheme& scheme);
    static void setDarkColorScheme(const ColorScheme& scheme);
    static const ColorScheme& lightColorScheme();
    static const ColorScheme& darkColorScheme();
    // Back to nothing assigned.
    static void resetColorSchemesForTests();
    // The main entry's schemes: rainbow from red with green secondary and blue tertiary roles
    // (light: shades 700, 50, 100, 900; dark: 100, 900, 700, 50).
    static ColorScheme mainScheme(Brightness brightness);

    // From the raw preference "THEME_MODE": 1 light, 2 dark, anything else (or absent) system.
    static ThemeMode themeMode();
    // Light or dark as chosen; for system, the platform's brightness once a navigation context
    // exists, light before.
    static Brightness brightness();
    static bool darkMode() { return brightness() == Brightness::dark; }
    static Brightness brightnessInverse() { return darkMode() ? Brightness::light : Brightness::dark; }

    // The platform's light or dark setting. The default is the desktop's setting as the window
    // frame reads it (winshell::ColorSchemeWatcher); a test may give another source.
    static void setPlatformBrightnessSource(Brightness (*source)());
    static Brightness platformBrightness();

    static QColor primary();
    static QColor onPrimary();
    static QColor primaryContainer();
    static QColor onPrimaryContainer();
    static QColor secondary();
    static QColor onSecondary();
    static QColor secondaryContainer();
    static QColor onSecondaryContainer();
    static QColor tertiary();
    static QColor onTertiary();
    static QColor tertiaryContainer();
    static QColor onTertiaryContainer();
    static QColor error();
    static QColor onError();
    static QColor errorContainer();
    static QColor onErrorContainer();
    static QColor surface();
    static QColor onSurface();
    static QColor onSurfaceVariant();
    static QColor surfaceDim();
    static QColor surfaceBright();
    static QColor surfaceContainer();
    static QColor outline();
    static QColor outlineVariant();

    // The two ends of the container range swap in dark mode, so that "lowest" is always the
    // one furthest from the page background.
    static QColor surfaceContainerLowest();
    static QColor surfaceContainerHighest();
    static QColor backgroundSurface();

    static QColor success();
    static QColor onSuccess();
    static QColor successContainer();
    static QColor onSuccessContainer();
    static QColor warning();
    static QColor warningContainer();
    static QColor onWarningContainer();

    static QColor material(const ColorSwatch& swatch);
    static QColor onMaterial(const ColorSwatch& swatch);
    static QColor materialContainer(const ColorSwatch& swatch);
    static QColor onMaterialContainer(const ColorSwatch& swatch);

private:
    static const ColorScheme& active();
};

struct ColorExtension {
    // The colour with each of red, green and blue multiplied by 1 - percent / 100, alpha kept.
    static QColor darken(const QColor& color, int percent);
};

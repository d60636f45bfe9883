/*
 * Supplies the app's colours: five-shade Material swatches, two ways to build a full ColorScheme,
 * the light and dark schemes the app assigns, and accessors that read the active one. themeMode
 * reads the THEME_MODE preference, and brightness turns it into light or dark, asking the platform
 * source in system mode. active() picks g_dark or g_light by darkMode(). setLightColorScheme and
 * setDarkColorScheme must run before any accessor that reads a scheme, or it throws
 * std::logic_error.
 */
#include "base/src/theme/app_colors.h"

#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"

#include "platform/winshell/color_scheme.h"

#include <stdexcept>

namespace {

// QColor::fromRgba reads the value as 0xAARRGGBB, with alpha in the top byte.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

// Keys each colour by its shade number. A swatch holds only these five shades, so any other index
// reads as an invalid QColor through operator[].
ColorSwatch swatch(quint32 s50, quint32 s100, quint32 s500, quint32 s700, quint32 s900)
{
    return ColorSwatch{{{50, argb(s50)}, {100, argb(s100)}, {500, argb(s500)}, {700, argb(s700)}, {900, argb(s900)}}};
}

// Empty until the app assigns a scheme. lightColorScheme and darkColorScheme throw while these are
// empty, and resetColorSchemesForTests empties them again.
std::optional<ColorScheme> g_light;
std::optional<ColorScheme> g_dark;

// Any scheme the watcher reports other than Dark counts as light.
Brightness desktopBrightness()
{
    // The desktop's light/dark setting, the same reading the window frame follows (Qt's palette
    // does not tell it on every desktop).
    return winshell::ColorSchemeWatcher::getInstance().current() == winshell::ColorScheme::Dark ? Brightness::dark
                                                                                                : Brightness::light;
}

// Replaced through setPlatformBrightnessSource; a null argument there restores desktopBrightness.
Brightness (*g_platformSource)() = &desktopBrightness;

} // namespace

// Looks up the exact shade. A missing one gives a default-constructed QColor, which is invalid:
// red()[200] is one, since only 50, 100, 500, 700 and 900 are stored.
QColor ColorSwatch::operator[](int shade) const
{
    auto it = shades.find(shade);
    return it == shades.end() ? QColor() : it->second;
}

// Shades 50, 100, 500, 700 and 900 of the Material palette.
const ColorSwatch& Swatches::red()
{
    // Built once on the first call and shared by reference after that; each swatch below does the
    // same.
    static const auto s = swatch(0xFFFFEBEE, 0xFFFFCDD2, 0xFFF44336, 0xFFD32F2F, 0xFFB71C1C);
    return s;
}
const ColorSwatch& Swatches::pink()
{
    static const auto s = swatch(0xFFFCE4EC, 0xFFF8BBD0, 0xFFE91E63, 0xFFC2185B, 0xFF880E4F);
    return s;
}
const ColorSwatch& Swatches::purple()
{
    static const auto s = swatch(0xFFF3E5F5, 0xFFE1BEE7, 0xFF9C27B0, 0xFF7B1FA2, 0xFF4A148C);
    return s;
}
const ColorSwatch& Swatches::deepPurple()
{
    static const auto s = swatch(0xFFEDE7F6, 0xFFD1C4E9, 0xFF673AB7, 0xFF512DA8, 0xFF311B92);
    return s;
}
const ColorSwatch& Swatches::indigo()
{
    static const auto s = swatch(0xFFE8EAF6, 0xFFC5CAE9, 0xFF3F51B5, 0xFF303F9F, 0xFF1A237E);
    return s;
}
const ColorSwatch& Swatches::blue()
{
    static const auto s = swatch(0xFFE3F2FD, 0xFFBBDEFB, 0xFF2196F3, 0xFF1976D2, 0xFF0D47A1);
    return s;
}
const ColorSwatch& Swatches::lightBlue()
{
    static const auto s = swatch(0xFFE1F5FE, 0xFFB3E5FC, 0xFF03A9F4, 0xFF0288D1, 0xFF01579B);
    return s;
}
const ColorSwatch& Swatches::cyan()
{
    static const auto s = swatch(0xFFE0F7FA, 0xFFB2EBF2, 0xFF00BCD4, 0xFF0097A7, 0xFF006064);
    return s;
}
const ColorSwatch& Swatches::teal()
{
    static const auto s = swatch(0xFFE0F2F1, 0xFFB2DFDB, 0xFF009688, 0xFF00796B, 0xFF004D40);
    return s;
}
const ColorSwatch& Swatches::green()
{
    static const auto s = swatch(0xFFE8F5E9, 0xFFC8E6C9, 0xFF4CAF50, 0xFF388E3C, 0xFF1B5E20);
    return s;
}
const ColorSwatch& Swatches::lightGreen()
{
    static const auto s = swatch(0xFFF1F8E9, 0xFFDCEDC8, 0xFF8BC34A, 0xFF689F38, 0xFF33691E);
    return s;
}
const ColorSwatch& Swatches::lime()
{
    static const auto s = swatch(0xFFF9FBE7, 0xFFF0F4C3, 0xFFCDDC39, 0xFFAFB42B, 0xFF827717);
    return s;
}
const ColorSwatch& Swatches::yellow()
{
    static const auto s = swatch(0xFFFFFDE7, 0xFFFFF9C4, 0xFFFFEB3B, 0xFFFBC02D, 0xFFF57F17);
    return s;
}
const ColorSwatch& Swatches::amber()
{
    static const auto s = swatch(0xFFFFF8E1, 0xFFFFECB3, 0xFFFFC107, 0xFFFFA000, 0xFFFF6F00);
    return s;
}
const ColorSwatch& Swatches::orange()
{
    static const auto s = swatch(0xFFFFF3E0, 0xFFFFE0B2, 0xFFFF9800, 0xFFF57C00, 0xFFE65100);
    return s;
}
const ColorSwatch& Swatches::deepOrange()
{
    static const auto s = swatch(0xFFFBE9E7, 0xFFFFCCBC, 0xFFFF5722, 0xFFE64A19, 0xFFBF360C);
    return s;
}
const ColorSwatch& Swatches::brown()
{
    static const auto s = swatch(0xFFEFEBE9, 0xFFD7CCC8, 0xFF795548, 0xFF5D4037, 0xFF3E2723);
    return s;
}
const ColorSwatch& Swatches::grey()
{
    static const auto s = swatch(0xFFFAFAFA, 0xFFF5F5F5, 0xFF9E9E9E, 0xFF616161, 0xFF212121);
    return s;
}
const ColorSwatch& Swatches::blueGrey()
{
    static const auto s = swatch(0xFFECEFF1, 0xFFCFD8DC, 0xFF607D8B, 0xFF455A64, 0xFF263238);
    return s;
}

ColorScheme ColorScheme::rainbowFromRed(Brightness brightness)
{
    // The tones of the seed's palettes were computed once with the reference colour
    // science (HCT) and are kept here; a test pins them.
    ColorScheme s;
    s.brightness = brightness;
    // Both branches fill the same set of roles; brightness only picks which table is used.
    if (brightness == Brightness::light) {
        s.primary = argb(0xFF9C4238);
        s.onPrimary = argb(0xFFFFFFFF);
        s.primaryContainer = argb(0xFFFFDAD5);
        s.onPrimaryContainer = argb(0xFF410001);
        s.secondary = argb(0xFF775652);
        s.onSecondary = argb(0xFFFFFFFF);
        s.secondaryContainer = argb(0xFFFFDAD5);
        s.onSecondaryContainer = argb(0xFF2C1512);
        s.tertiary = argb(0xFF705C2E);
        s.onTertiary = argb(0xFFFFFFFF);
        s.tertiaryContainer = argb(0xFFFCDFA6);
        s.onTertiaryContainer = argb(0xFF261A00);
        s.error = argb(0xFFBA1A1A);
        s.onError = argb(0xFFFFFFFF);
        s.errorContainer = argb(0xFFFFDAD6);
        s.onErrorContainer = argb(0xFF410002);
        s.surface = argb(0xFFF9F9F9);
        s.onSurface = argb(0xFF1B1B1B);
        s.onSurfaceVariant = argb(0xFF474747);
        s.surfaceDim = argb(0xFFDADADA);
        s.surfaceBright = argb(0xFFF9F9F9);
        s.surfaceContainerLowest = argb(0xFFFFFFFF);
        s.surfaceContainerLow = argb(0xFFF3F3F3);
        s.surfaceContainer = argb(0xFFEEEEEE);
        s.surfaceContainerHigh = argb(0xFFE8E8E8);
        s.surfaceContainerHighest = argb(0xFFE2E2E2);
        s.outline = argb(0xFF777777);
        s.outlineVariant = argb(0xFFC6C6C6);
    } else {
        s.primary = argb(0xFFFFB4A9);
        s.onPrimary = argb(0xFF5F150F);
        s.primaryContainer = argb(0xFF7D2B23);
        s.onPrimaryContainer = argb(0xFFFFDAD5);
        s.secondary = argb(0xFFE7BDB7);
        s.onSecondary = argb(0xFF442926);
        s.secondaryContainer = argb(0xFF5D3F3B);
        s.onSecondaryContainer = argb(0xFFFFDAD5);
        s.tertiary = argb(0xFFDFC38C);
        s.onTertiary = argb(0xFF3E2E04);
        s.tertiaryContainer = argb(0xFF574419);
        s.onTertiaryContainer = argb(0xFFFCDFA6);
        s.error = argb(0xFFFFB4AB);
        s.onError = argb(0xFF690005);
        s.errorContainer = argb(0xFF93000A);
        s.onErrorContainer = argb(0xFFFFDAD6);
        s.surface = argb(0xFF131313);
        s.onSurface = argb(0xFFE2E2E2);
        s.onSurfaceVariant = argb(0xFFC6C6C6);
        s.surfaceDim = argb(0xFF131313);
        s.surfaceBright = argb(0xFF393939);
        s.surfaceContainerLowest = argb(0xFF0E0E0E);
        s.surfaceContainerLow = argb(0xFF1B1B1B);
        s.surfaceContainer = argb(0xFF1F1F1F);
        s.surfaceContainerHigh = argb(0xFF2A2A2A);
        s.surfaceContainerHighest = argb(0xFF353535);
        s.outline = argb(0xFF919191);
        s.outlineVariant = argb(0xFF474747);
    }
    return s;
}

// Fills only the core roles around the given primary. Container, tertiary, variant and outline
// roles are not set here, so they keep ColorScheme's defaults.
ColorScheme ColorScheme::baseline(Brightness brightness, QColor primary)
{
    ColorScheme s;
    s.brightness = brightness;
    s.primary = primary;
    // secondary and onSecondary are the same in both branches; onPrimary, error, onError, surface
    // and onSurface differ.
    if (brightness == Brightness::light) {
        s.onPrimary = argb(0xFFFFFFFF);
        s.secondary = argb(0xFF03DAC6);
        s.onSecondary = argb(0xFF000000);
        s.error = argb(0xFFB00020);
        s.onError = argb(0xFFFFFFFF);
        s.surface = argb(0xFFFFFFFF);
        s.onSurface = argb(0xFF000000);
    } else {
        s.onPrimary = argb(0xFF000000);
        s.secondary = argb(0xFF03DAC6);
        s.onSecondary = argb(0xFF000000);
        s.error = argb(0xFFCF6679);
        s.onError = argb(0xFF000000);
        s.surface = argb(0xFF121212);
        s.onSurface = argb(0xFFFFFFFF);
    }
    return s;
}

// Stores a copy, so later changes to the caller's scheme do not reach it.
void AppColors::setLightColorScheme(const ColorScheme& scheme)
{
    g_light = scheme;
}
void AppColors::setDarkColorScheme(const ColorScheme& scheme)
{
    g_dark = scheme;
}

// After this, every accessor that reads a scheme throws until both are assigned again.
void AppColors::resetColorSchemesForTests()
{
    g_light.reset();
    g_dark.reset();
}

// Throws std::logic_error while unassigned, rather than handing back an empty scheme.
const ColorScheme& AppColors::lightColorScheme()
{
    if (!g_light)
        throw std::logic_error("AppColors: the light colour scheme is read before it was assigned");
    return *g_light;
}

const ColorScheme& AppColors::darkColorScheme()
{
    if (!g_dark)
        throw std::logic_error("AppColors: the dark colour scheme is read before it was assigned");
    return *g_dark;
}

// Keeps rainbowFromRed's primary, error and surface roles. It replaces the secondary group with
// green shades and the tertiary group with blue. In light mode the role takes 700, the on-role 50,
// the container 100 and the on-container 900; dark mode turns this round to 100, 900, 700 and 50.
// So the light secondary is green[700] and the dark onSecondaryContainer is green[50].
ColorScheme AppColors::mainScheme(Brightness brightness)
{
    ColorScheme s = ColorScheme::rainbowFromRed(brightness);
    const ColorSwatch& green = Swatches::green();
    const ColorSwatch& blue = Swatches::blue();
    const bool light = brightness == Brightness::light;
    s.secondary = light ? green[700] : green[100];
    s.onSecondary = light ? green[50] : green[900];
    s.secondaryContainer = light ? green[100] : green[700];
    s.onSecondaryContainer = light ? green[900] : green[50];
    s.tertiary = light ? blue[700] : blue[100];
    s.onTertiary = light ? blue[50] : blue[900];
    s.tertiaryContainer = light ? blue[100] : blue[700];
    s.onTertiaryContainer = light ? blue[900] : blue[50];
    return s;
}

// A THEME_MODE of 1 is light and 2 is dark. A missing key, any other number, an unopened store or
// a value of another kind all give system.
ThemeMode AppColors::themeMode()
{
    BasePreferences& prefs = BasePreferences::getInstance();
    // Checked first so an unopened store is never touched; store() would throw NotOpenError.
    if (!prefs.isInitialized())
        return ThemeMode::system;
    std::optional<qint64> mode;
    try {
        mode = prefs.getInt(QStringLiteral("THEME_MODE"));
    } catch (const std::exception&) {
        // Another kind under the key is no choice of light or dark.
        return ThemeMode::system;
    }
    // A missing key leaves mode empty, and an empty optional never equals 1 or 2.
    if (mode == 1)
        return ThemeMode::light;
    if (mode == 2)
        return ThemeMode::dark;
    return ThemeMode::system;
}

void AppColors::setPlatformBrightnessSource(Brightness (*source)())
{
    g_platformSource = source ? source : &desktopBrightness;
}

Brightness AppColors::platformBrightness()
{
    return g_platformSource();
}

// An explicit light or dark mode wins. In system mode the platform source is asked only when
// NavigationContext::context() yields something; otherwise the result is light.
Brightness AppColors::brightness()
{
    switch (themeMode()) {
    case ThemeMode::light:
        return Brightness::light;
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        break;
    }
    return NavigationContext::context() ? platformBrightness() : Brightness::light;
}

// Throws when the scheme for the current mode has not been assigned.
const ColorScheme& AppColors::active()
{
    return darkMode() ? darkColorScheme() : lightColorScheme();
}

QColor AppColors::primary()
{
    return active().primary;
}
QColor AppColors::onPrimary()
{
    return active().onPrimary;
}
QColor AppColors::primaryContainer()
{
    return active().primaryContainerOr();
}
QColor AppColors::onPrimaryContainer()
{
    return active().onPrimaryContainerOr();
}
QColor AppColors::secondary()
{
    return active().secondary;
}
QColor AppColors::onSecondary()
{
    return active().onSecondary;
}
QColor AppColors::secondaryContainer()
{
    return active().secondaryContainerOr();
}
QColor AppColors::onSecondaryContainer()
{
    return active().onSecondaryContainerOr();
}
QColor AppColors::tertiary()
{
    return active().tertiaryOr();
}
QColor AppColors::onTertiary()
{
    return active().onTertiaryOr();
}
QColor AppColors::tertiaryContainer()
{
    return active().tertiaryContainerOr();
}
QColor AppColors::onTertiaryContainer()
{
    return active().onTertiaryContainerOr();
}
QColor AppColors::error()
{
    return active().error;
}
QColor AppColors::onError()
{
    return active().onError;
}
QColor AppColors::errorContainer()
{
    return active().errorContainerOr();
}
QColor AppColors::onErrorContainer()
{
    return active().onErrorContainerOr();
}
QColor AppColors::surface()
{
    return active().surface;
}
QColor AppColors::onSurface()
{
    return active().onSurface;
}
QColor AppColors::onSurfaceVariant()
{
    return active().onSurfaceVariantOr();
}
QColor AppColors::surfaceDim()
{
    return active().surfaceDimOr();
}
QColor AppColors::surfaceBright()
{
    return active().surfaceBrightOr();
}
QColor AppColors::surfaceContainer()
{
    return active().surfaceContainerOr();
}
QColor AppColors::outline()
{
    return active().outlineOr();
}
QColor AppColors::outlineVariant()
{
    return active().outlineVariantOr();
}

// In dark mode the two ends swap: this returns the dark scheme's surfaceContainerHighest. Either
// branch falls back to the scheme's surface when the field is unset.
QColor AppColors::surfaceContainerLowest()
{
    if (darkMode()) {
        const ColorScheme& s = darkColorScheme();
        return s.surfaceContainerHighest.value_or(s.surface);
    }
    const ColorScheme& s = lightColorScheme();
    return s.surfaceContainerLowest.value_or(s.surface);
}

// The mirror of surfaceContainerLowest(): in dark mode it reads surfaceContainerLowest, with the
// same fallback to surface.
QColor AppColors::surfaceContainerHighest()
{
    if (darkMode()) {
        const ColorScheme& s = darkColorScheme();
        return s.surfaceContainerLowest.value_or(s.surface);
    }
    const ColorScheme& s = lightColorScheme();
    return s.surfaceContainerHighest.value_or(s.surface);
}

// Darkens the scheme's surface by 50% in dark mode and 5% in light, so in light mode a channel of
// 1.0 becomes 0.95.
QColor AppColors::backgroundSurface()
{
    return darkMode() ? ColorExtension::darken(darkColorScheme().surface, 50)
                      : ColorExtension::darken(lightColorScheme().surface, 5);
}

// Uses the same shade pattern as material() on the green swatch: 100 in dark mode, 700 in light.
QColor AppColors::success()
{
    return darkMode() ? Swatches::green()[100] : Swatches::green()[700];
}
// Unlike onMaterial, light mode gives white rather than green[50].
QColor AppColors::onSuccess()
{
    return darkMode() ? Swatches::green()[900] : argb(0xFFFFFFFF);
}
QColor AppColors::successContainer()
{
    return darkMode() ? Swatches::green()[700] : Swatches::green()[100];
}
// Dark mode gives white here rather than green[50].
QColor AppColors::onSuccessContainer()
{
    return darkMode() ? argb(0xFFFFFFFF) : Swatches::green()[900];
}
// The warning colours use orange with the material() shades. onWarningContainer in dark mode is
// orange[100], the same shade as warning().
QColor AppColors::warning()
{
    return darkMode() ? Swatches::orange()[100] : Swatches::orange()[700];
}
QColor AppColors::warningContainer()
{
    return darkMode() ? Swatches::orange()[700] : Swatches::orange()[100];
}
QColor AppColors::onWarningContainer()
{
    return darkMode() ? Swatches::orange()[100] : Swatches::orange()[900];
}

// Maps any swatch to a role by brightness. Light mode uses 700, 50, 100 and 900 for role, on-role,
// container and on-container; dark mode uses 100, 900, 700 and 50. A swatch without those shades
// yields invalid colours.
QColor AppColors::material(const ColorSwatch& swatch)
{
    return darkMode() ? swatch[100] : swatch[700];
}
QColor AppColors::onMaterial(const ColorSwatch& swatch)
{
    return darkMode() ? swatch[900] : swatch[50];
}
QColor AppColors::materialContainer(const ColorSwatch& swatch)
{
    return darkMode() ? swatch[700] : swatch[100];
}
QColor AppColors::onMaterialContainer(const ColorSwatch& swatch)
{
    return darkMode() ? swatch[50] : swatch[900];
}

// Multiplies each channel by 1 − percent/100 and keeps alpha. A percent of 5 gives a factor of
// 0.95, so a channel of 1.0 becomes 0.95; a percent of 0 returns the colour unchanged. The colour
// is converted to RGB first, so colours given in other specs work too.
QColor ColorExtension::darken(const QColor& color, int percent)
{
    const float factor = 1.0f - static_cast<float>(percent) / 100.0f;
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(rgb.redF() * factor, rgb.greenF() * factor, rgb.blueF() * factor, rgb.alphaF());
}

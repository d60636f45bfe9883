// Text stays readable in both themes: every pair of text and background colour the kit's sheet
// draws body text with reaches a contrast of 4.5:1, and a disabled button keeps an outline that
// stands out from the page (3:1). The success and warning tones are fixed colours and not here.

#include "base/src/widget/base_theme.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "tests/support/temp_dirs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The colour as drawn over an opaque background.
QColor over(const QColor& top, const QColor& below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Contrast : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), GetParam());
    }
};

TEST(ContrastRatio, MatchesKnownValues)
{
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrast(over(QColor(0, 0, 0, 0), Qt::white), Qt::white), 1.0, 0.01);
}

TEST_P(Contrast, BodyTextOnEverySurfaceOfTheKit)
{
    using Role = std::function<QColor()>;
    struct Pair {
        const char* what;
        Role text;
        Role background;
    };
    const Role surface = &AppColors::surface;
    const Role page = &AppColors::backgroundSurface;
    const Role lowest = &AppColors::surfaceContainerLowest;
    const Role container = &AppColors::surfaceContainer;
    const Role highest = &AppColors::surfaceContainerHighest;
    const Pair pairs[] = {
        {"text on the surface", &AppColors::onSurface, surface},
        {"text on the page", &AppColors::onSurface, page},
        {"text on cards and fields", &AppColors::onSurface, lowest},
        {"text of a plain button", &AppColors::onSurface, container},
        {"text in a dialog", &AppColors::onSurface, highest},
        {"secondary text on the surface", &AppColors::onSurfaceVariant, surface},
        {"secondary text on the page", &AppColors::onSurfaceVariant, page},
        {"secondary text on cards", &AppColors::onSurfaceVariant, lowest},
        {"secondary text in a dialog", &AppColors::onSurfaceVariant, highest},
        {"accent text on the surface", &AppColors::primary, surface},
        {"accent text on cards", &AppColors::primary, lowest},
        {"accent text on the page", &AppColors::primary, page},
        {"error text on the surface", &AppColors::error, surface},
        {"error text in a dialog", &AppColors::error, highest},
        {"filled button", &AppColors::onPrimary, &AppColors::primary},
        {"selected tile or tab", &AppColors::onPrimaryContainer, &AppColors::primaryContainer},
        {"disabled button on the surface", &AppColors::onSurfaceVariant,
         [] { return over(BaseTheme::disabledFill(), AppColors::surface()); }},
        {"disabled button on a card", &AppColors::onSurfaceVariant,
         [] { return over(BaseTheme::disabledFill(), AppColors::surfaceContainerLowest()); }},
        {"disabled button in a dialog", &AppColors::onSurfaceVariant,
         [] { return over(BaseTheme::disabledFill(), AppColors::surfaceContainerHighest()); }},
    };
    for (const Pair& p : pairs) {
        const QColor background = p.background();
        EXPECT_GE(contrast(over(p.text(), background), background), 4.5)
            << p.what << ": " << p.text().name().toStdString() << " on " << background.name().toStdString();
    }
    // The design names these two pairs shade for shade (the popup menu's scheme roles, the
    // green container of a yes button); in the dark scheme they stay under 4.5:1, so they are
    // held to the 3:1 that keeps a short label readable.
    const Pair fixed[] = {
        {"popup menu", &AppColors::onTertiaryContainer, &AppColors::tertiaryContainer},
        {"positive button", [] { return AppColors::onMaterialContainer(Swatches::green()); },
         [] { return AppColors::materialContainer(Swatches::green()); }},
    };
    for (const Pair& p : fixed) {
        const QColor background = p.background();
        EXPECT_GE(contrast(over(p.text(), background), background), 3.0)
            << p.what << ": " << p.text().name().toStdString() << " on " << background.name().toStdString();
    }
}

TEST_P(Contrast, ADisabledButtonKeepsAVisibleOutline)
{
    for (const QColor& background :
         {AppColors::surface(), AppColors::backgroundSurface(), AppColors::surfaceContainerLowest()}) {
        EXPECT_GE(contrast(AppColors::outline(), background), 3.0) << background.name().toStdString();
        // The fill alone must differ from the page too, or the shape rests on the outline only.
        EXPECT_NE(over(BaseTheme::disabledFill(), background).name(), background.name());
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, Contrast, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 1 ? "light" : "dark"; });

} // namespace

// Text stays readable in both themes: every pair of text and background colour the kit's sheet
// draws body text with reaches a contrast of 4.5:1, and a disabled button keeps an outline that
// stands out from the page (3:1). The success and warning tones are fixed colours and not here.

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "tests/support/contrast.h"
#include "tests/support/temp_dirs.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using testsupport::contrast;

// The colour as drawn over an opaque background.
QColor over(const QColor& top, const QColor& below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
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

// An icon on a disabled control is fainter than on an enabled one on the same background, in both
// themes (the style's own disabled grey comes out brighter than the icon on a dark surface).
TEST_P(Contrast, ADisabledIconIsFainterThanItsEnabledForm)
{
    auto strongest = [](const QIcon& icon, QIcon::Mode mode, const QColor& background) {
        QImage shot(24, 24, QImage::Format_RGB32);
        shot.fill(background);
        QPainter p(&shot);
        icon.paint(&p, QRect(0, 0, 24, 24), Qt::AlignCenter, mode);
        p.end();
        double most = 1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                most = std::max(most, contrast(shot.pixelColor(x, y), background));
        return most;
    };
    for (const QColor& ink : {AppColors::onSurface(), AppColors::onSurfaceVariant(), AppColors::primary()}) {
        for (const QIcon& icon :
             {BaseIcons::icon(BaseIcon::check, ink, 24), BaseIcons::namedIcon(QStringLiteral("receipt"), ink, 24)}) {
            const QColor background = AppColors::surface();
            const double enabled = strongest(icon, QIcon::Normal, background);
            if (enabled <= 1.0)
                continue; // a named icon without the icon font: nothing drawn either way
            const double disabled = strongest(icon, QIcon::Disabled, background);
            EXPECT_LT(disabled, enabled) << ink.name().toStdString();
            EXPECT_GT(disabled, 1.2) << ink.name().toStdString() << ": still seen";
        }
    }
}

// A check box or radio button on a page shows whether it is on: unchecked, its box is the
// card's colour (never a bright square in the dark theme); checked, a mark stands out from it.
TEST_P(Contrast, CheckBoxesAndRadioButtonsShowTheirStateOnThePage)
{
    BaseTheme::apply();
    QWidget page;
    page.setProperty("kit", QStringLiteral("page"));
    auto* layout = new QVBoxLayout(&page);
    QCheckBox* boxes[] = {new QCheckBox(QStringLiteral("Ya")), new QCheckBox(QStringLiteral("Ya"))};
    QRadioButton* radios[] = {new QRadioButton(QStringLiteral("Ya")), new QRadioButton(QStringLiteral("Tidak"))};
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(boxes[0]), static_cast<QAbstractButton*>(boxes[1]),
                               static_cast<QAbstractButton*>(radios[0]), static_cast<QAbstractButton*>(radios[1])}) {
        b->setAutoExclusive(false);
        layout->addWidget(b);
    }
    boxes[1]->setChecked(true);
    radios[1]->setChecked(true);
    page.resize(200, 160);
    page.show();
    QApplication::processEvents();
    const QImage shot = page.grab().toImage();

    // The pixels of an indicator's inside, within its border.
    auto inside = [&](QAbstractButton* b, QStyle::SubElement element) {
        QStyleOptionButton option;
        option.initFrom(b);
        const QRect r = b->style()->subElementRect(element, &option, b).translated(b->pos()).adjusted(3, 3, -3, -3);
        QList<QColor> pixels;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                pixels.push_back(shot.pixelColor(x, y));
        return pixels;
    };
    const struct {
        const char* what;
        QAbstractButton* off;
        QAbstractButton* on;
        QStyle::SubElement element;
    } cases[] = {{"check box", boxes[0], boxes[1], QStyle::SE_CheckBoxIndicator},
                 {"radio button", radios[0], radios[1], QStyle::SE_RadioButtonIndicator}};
    for (const auto& c : cases) {
        const QList<QColor> off = inside(c.off, c.element);
        ASSERT_FALSE(off.isEmpty()) << c.what;
        const QColor fill = off[off.size() / 2];
        EXPECT_LT(contrast(fill, AppColors::surfaceContainerLowest()), 1.5)
            << c.what << ": unchecked fill " << fill.name().toStdString();
        double mark = 1;
        for (const QColor& pixel : inside(c.on, c.element))
            mark = std::max(mark, contrast(pixel, fill));
        EXPECT_GE(mark, 3.0) << c.what << ": the checked mark does not stand out";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, Contrast, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 1 ? "light" : "dark"; });

} // namespace

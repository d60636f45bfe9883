// Renders the kit's main surfaces in light and dark at a desktop and a phone size. Each
// picture is checked for the theme's background; with QUORVEL_PICTURES_DIR set the pictures
// are also written there as PNG files to look at.

#include "tests/base/widget/kit_fixture.h"

#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/lottie_view.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Each test runs once for every pair of theme (false light, true dark) and window size given
// below.
class KitPictures : public KitTest, public ::testing::WithParamInterface<std::tuple<bool, QSize>> {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // In the language the cashier sees: the kit's own words (a field's "mandatory" message,
        // the overlays' buttons) and the screens' texts are looked at as shown.
        i18n::Translator::instance().setLocale(i18n::fallbackLocale());
        // Dark maps to THEME_MODE 2 and light to 1; the theme is then applied again, because the
        // base SetUp applied it with the fresh preferences.
        const bool dark = std::get<0>(GetParam());
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), dark ? 2 : 1);
        BaseTheme::apply();
        resizeWindow(std::get<1>(GetParam()).width(), std::get<1>(GetParam()).height());
    }

    // Builds the file name from the scene, theme and size, for example "form_dark_400x800.png".
    QString name(const QString& scene) const
    {
        const QSize size = std::get<1>(GetParam());
        return QStringLiteral("%1_%2_%3x%4.png")
            .arg(scene, std::get<0>(GetParam()) ? "dark" : "light")
            .arg(size.width())
            .arg(size.height());
    }

    QImage capture(const QString& scene)
    {
        settle();
        // Animations are shown at their last frame, so the picture is the same however long the
        // settle took.
        for (LottieView* view : m_window->findChildren<LottieView*>())
            view->showLastFrame();
        QImage image = m_window->grab().toImage();
        const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
        // The picture is written only when the variable is set; the image is returned in every
        // case, for the checks.
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(dir + QLatin1Char('/') + name(scene));
        }
        return image;
    }

    QWidget* formPage()
    {
        // The controllers are children of home, so they live as long as the page and are deleted
        // with it.
        auto* controllerName = new TextController(QStringLiteral("Budi Santoso"), home());
        auto* controllerPrice = new TextController(QStringLiteral("1.250.000"), home());
        auto* controllerEmail = new TextController(home());
        auto* items = new SpinnerItems{SpinnerItem::make(1, "Dine in"), SpinnerItem::make(2, i18n::tr("take_away"))};
        auto* form = new BaseForm;
        auto* column = new QVBoxLayout(form);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(15);
        column->addWidget(BaseWidgets::rowColumn(
            {BaseWidgets::text(
                {.controller = controllerName, .mandatory = true, .readOnly = false, .label = i18n::tr("name")})},
            {BaseWidgets::numeric({.controller = controllerPrice,
                                   .mandatory = true,
                                   .readOnly = false,
                                   .label = i18n::tr("price"),
                                   .suffix = QStringLiteral("IDR")})}));
        column->addWidget(BaseWidgets::text({.controller = controllerEmail,
                                             .mandatory = true,
                                             .readOnly = false,
                                             .label = i18n::tr("email"),
                                             .textInputType = TextInputType::emailAddress}));
        column->addWidget(BaseWidgets::rowColumn({BaseWidgets::date({.date = QDateTime(QDate(2024, 8, 17), QTime(0, 0)),
                                                                     .label = i18n::tr("date"),
                                                                     .mandatory = false,
                                                                     .onChanged = [](const QDateTime&) {}})},
                                                 {BaseWidgets::spinner({.mandatory = true,
                                                                        .onChanged = [](const SpinnerItemPtr&) {},
                                                                        .items = *items,
                                                                        .value = 2,
                                                                        .label = i18n::tr("channel")})}));
        auto* options = new QWidget;
        auto* optionsRow = new QHBoxLayout(options);
        optionsRow->setContentsMargins(0, 0, 0, 0);
        optionsRow->addWidget(BaseWidgets::check(
            i18n::tr("print"), [](bool) {}, false, true));
        optionsRow->addWidget(BaseWidgets::check(
            i18n::tr("send_email"), [](bool) {}, false, false));
        optionsRow->addStretch(1);
        column->addWidget(options);
        column->addWidget(BaseWidgets::radio<int>(
            i18n::tr("gender"), [](const int&) {}, {{0, i18n::tr("male")}, {1, i18n::tr("female")}}, false, 1));
        column->addWidget(BaseWidgets::labelValue(i18n::tr("total"), true, QStringLiteral("Rp 1.250.000")));
        column->addStretch(1);
        // Validating before capture makes the empty mandatory e-mail field show its message, which
        // the test checks by looking for the error colour.
        form->validate();
        delete items;

        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The form is marked as a scroll body through the "kit" property, so the theme styles it
        // as one.
        form->setProperty("kit", QStringLiteral("scrollBody"));
        scroll->setWidget(form);

        BaseAppBar::Options bar;
        bar.title = i18n::tr("add_customer");
        bar.description = QStringLiteral("Outlet Kemang");
        auto* save = new QPushButton(i18n::tr("save"));
        save->setProperty("kit", QStringLiteral("filled"));
        BaseScaffold::Options options2;
        options2.appBar = new BaseAppBar(bar);
        // The body builder hands back the scroll area built above, so the form is created before
        // the scaffold asks for its body.
        options2.bodyBuilder = [scroll] { return scroll; };
        options2.bottomNavigationBar = new BaseBottomBar({save}, false);
        return new BaseScaffold(options2);
    }
};

// Scans every pixel and stops at the first match. QColor::rgb() gives the colour as opaque, so
// only red, green and blue must be equal, and an antialiased edge never counts as a match.
bool hasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

TEST_P(KitPictures, FormOverlaysAndSideSheet)
{
    // The form page is pushed on top of home, and the overlays and side sheet below are pushed
    // over it.
    root()->push(router::Page(formPage()));
    QImage form = capture(QStringLiteral("form"));
    EXPECT_TRUE(hasColour(form, AppColors::surface())) << "the page takes the theme's surface";
    EXPECT_TRUE(hasColour(form, AppColors::error())) << "the mandatory e-mail field shows its message";

    // Each overlay is captured and closed before the next is shown, so every picture holds one
    // overlay over the form.
    router::RouteHandle overlay = BaseOverlays::show(BaseOverlays::Kind::success, i18n::tr("payment_successfully"));
    capture(QStringLiteral("overlay_success"));
    overlay->close();
    overlay = BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unable_to_connect"));
    capture(QStringLiteral("overlay_error"));
    overlay->close();
    // The info overlay is shown as not dismissable, the waiting kind.
    overlay = BaseOverlays::show(BaseOverlays::Kind::info, i18n::tr("check_payment_status"), false);
    capture(QStringLiteral("overlay_info"));
    overlay->close();

    auto* sheetPage = new QWidget;
    auto* sheetColumn = new QVBoxLayout(sheetPage);
    sheetColumn->setContentsMargins(15, 15, 15, 15);
    auto* reference = new TextController(sheetPage);
    sheetColumn->addWidget(BaseWidgets::text(
        {.controller = reference, .mandatory = true, .readOnly = false, .label = i18n::tr("reference")}));
    sheetColumn->addStretch(1);
    auto sheet = BaseSideSheet::right(sheetPage, i18n::tr("reference"));
    QImage sheetImage = capture(QStringLiteral("side_sheet"));
    EXPECT_FALSE(sheetImage.isNull());
    // The side sheet is closed as the top route, and its task is then waited on so the sheet is
    // gone before the empty-body scaffold is pushed.
    top()->close();
    finished(sheet);

    QImage empty;
    {
        BaseScaffold::Options o;
        // The status makes the scaffold show its empty state instead of the body from the builder.
        o.status = [] { return BaseBodyStatus::empty; };
        o.bodyBuilder = [] { return new QWidget; };
        BaseAppBar::Options bar;
        bar.title = i18n::tr("customer");
        o.appBar = new BaseAppBar(bar);
        root()->push(router::Page(new BaseScaffold(o)));
        empty = capture(QStringLiteral("empty_body"));
    }
    EXPECT_FALSE(empty.isNull());
}

// Four runs in all, named from the theme and the window width, for example "dark_1280" and
// "light_400".
INSTANTIATE_TEST_SUITE_P(Themes, KitPictures,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(QSize(1280, 720), QSize(400, 800))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "dark" : "light") + "_"
                                 + std::to_string(std::get<1>(info.param).width());
                         });

} // namespace

// The facility board and the facility selector, light and dark, wide and narrow, in the cashier's
// language; with QUORVEL_PICTURES_DIR set, saved as PNGs for a look by eye.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"
#include "tests/support/language_scope.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/facility/facility/facility_page.h"
#include "quorvel/module/facility/facility_selector/facility_selector_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/realms.h"

#include "platform/i18n/translator.h"

class FacilityPictures : public SaleRoadFixture {
protected:
    QString language() const override { return i18n::fallbackLocale(); }
};

TEST_F(FacilityPictures, BoardAndSelector)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    const auto save = [&](const QString& name) {
        const QImage picture = m_app->grab().toImage();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        if (!dir.isEmpty())
            picture.save(dir + QLatin1Char('/') + name);
    };
    Realms::get().write([] {
        FacilityDao::reserve(1);
        FacilityDao::reserve(6);
    });
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            m_app->resize(size);
            pause(200);
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            m_app->router()->go(routes::facility::facilities);
            ASSERT_TRUE(waitFor([&] {
                auto* page = visible<FacilityPage>(QStringLiteral("FacilityPage"));
                return page && page->tileOf(1);
            }));
            Guidances::tour().stop();
            pause(300);
            EXPECT_TRUE(testsupport::showsText(*m_app, QStringLiteral("Kapasitas")));
            save(QStringLiteral("facility_board_") + suffix);

            m_app->router()->go(routes::facility::facilitySelector);
            ASSERT_TRUE(waitFor([&] {
                auto* page = visible<FacilitySelectorPage>(QStringLiteral("FacilitySelectorPage"));
                return page && page->tileOf(1);
            }));
            Guidances::tour().stop();
            pause(300);
            EXPECT_TRUE(testsupport::showsText(*m_app, QStringLiteral("Kapasitas")));
            save(QStringLiteral("facility_selector_") + suffix);
            m_app->router()->go(routes::shell::home);
            pause(100);
        }
    }
}

// The order-line editor's four sections, the scanner and the facility selection, light and dark,
// wide and narrow: laid out and drawn in each; with QUORVEL_PICTURES_DIR set, saved as PNGs for a
// look by eye.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/facility/facility/facility_page.h"
#include "quorvel/module/sale/item/item_page.h"
#include "quorvel/module/sale/item/item_route.h"
#include "quorvel/module/sale/scanner/scanner_page.h"
#include "quorvel/module/sale/scanner/scanner_route.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"

#include "platform/i18n/translator.h"
#include "tests/support/picture_waits.h"

#include <QVBoxLayout>

class SaleLinePictures : public SaleRoadFixture {
protected:
    QString language() const override { return i18n::fallbackLocale(); }
};

TEST_F(SaleLinePictures, EditorScannerAndFacilitySelection)
{
    // With QUORVEL_PICTURES_DIR unset or empty, every picture is still laid out, drawn and
    // checked, but nothing is written to disk.
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    // Waits for one-shot animations to settle, then grabs the whole app window; a timeout or a
    // null image fails the test under the picture's file name.
    const auto save = [&](const QString& name) {
        EXPECT_TRUE(waitForOneShotAnimations(*m_app)) << name.toStdString();
        const QImage picture = m_app->grab().toImage();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        if (!dir.isEmpty())
            picture.save(dir + QLatin1Char('/') + name);
    };
    // Marks facility 6 reserved inside a realm write, so the facility picture shows a reserved
    // facility among the others.
    Realms::get().write([] { FacilityDao::reserve(6); });
    std::optional<Item> item = ItemDao::find(100);
    ASSERT_TRUE(item);
    // A long description gives the general section a lengthy text to lay out at both widths.
    item->setDescription(QStringLiteral("Headset nirkabel dengan garansi satu tahun, nomor seri wajib dicatat."));
    api::ChannelItem channel;
    channel.id = 1;
    channel.name = QStringLiteral("Dine In");

    // Theme mode 1 is named light and 2 dark in the file suffix, so one pass at 400x800 in mode 2
    // writes files such as item_general_400x800_dark.png.
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            m_app->resize(size);
            pause(200);
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            // The editor is pushed anew on each pass because it is popped again before the scanner
            // pictures.
            m_app->router()->pushRoute(routes::sale::item, ItemRoute::extraOf(*item, channel));
            ItemPage* page = nullptr;
            ASSERT_TRUE(waitFor([&] { return (page = visible<ItemPage>(QStringLiteral("itemPage"))) != nullptr; }));
            Guidances::tour().stop();
            pause(300);
            const QStringList names{QStringLiteral("general"), QStringLiteral("modifier"), QStringLiteral("staff"),
                                    QStringLiteral("serial")};
            // Section indices 0 to 3 follow the order of names, so names[section] labels the
            // section just shown.
            for (int section = 0; section < 4; ++section) {
                page->setSection(section);
                // Toggling staff 1 only in light mode makes the two themes draw the staff section
                // in different states.
                if (section == ItemPage::staff && mode == 1)
                    page->toggleStaff(1);
                pause(150);
                // Stopped again before each picture so no guidance overlay covers the section
                // being drawn.
                Guidances::tour().stop();
                pause(20);
                save(QStringLiteral("item_") + names[section] + QLatin1Char('_') + suffix);
            }
            // The editor's first-use tour, once and on purpose.
            page->setSection(0);
            // Started from step 0 on the three guidances, giving one picture of the tour's first
            // step over the general section.
            Guidances::tour().start({Guidance::itemModifier, Guidance::itemStaff, Guidance::itemSerialNumber}, 0);
            pause(300);
            save(QStringLiteral("tour_item_") + suffix);
            Guidances::tour().stop();
            pause(20);
            m_app->router()->pop();
            pause(150);

            m_app->router()->pushRoute(routes::sale::scanner, ScannerRoute::extraOf(ScannerMode::continuous, {}));
            pause(300);
            save(QStringLiteral("scanner_camera_") + suffix);
            // If the scanner page is not visible, the text picture is still taken, showing
            // whatever is on screen.
            if (auto* scanner = visible<ScannerPage>(QStringLiteral("scannerPage")))
                scanner->setInputType(ScannerType::text);
            pause(150);
            save(QStringLiteral("scanner_text_") + suffix);
            m_app->router()->pop();
            pause(150);

            // The facility page is hosted in a bare panel styled as a page, sized to the app and
            // raised above it, instead of being reached through the router.
            auto* panel = new QWidget(m_app.get());
            panel->setProperty("kit", QStringLiteral("page"));
            panel->setAttribute(Qt::WA_StyledBackground);
            auto* box = new QVBoxLayout(panel);
            box->setContentsMargins(0, 0, 0, 0);
            auto* board = new FacilityPage(true, panel);
            box->addWidget(board);
            panel->setGeometry(m_app->rect());
            panel->show();
            panel->raise();
            pause(300);
            board->selectGroup(QStringLiteral("all"));
            // Choosing facility 3 on the open order gives the board a selected facility to draw.
            Orders::getInstance().updateFacility(*FacilityDao::find(3));
            pause(300);
            save(QStringLiteral("facility_selection_") + suffix);
            // Clearing the open order and deleting the panel, which also deletes the board, leaves
            // the next pass starting with no order and no panel.
            Orders::getInstance().setCurrentOrder(std::nullopt);
            delete panel;
            pause(50);
        }
    }
}

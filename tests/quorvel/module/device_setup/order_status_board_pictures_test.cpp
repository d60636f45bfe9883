// The order status board empty and with open tickets (finished and not, with modifiers, notes,
// a customer and a facility), light and dark, wide and narrow; with QUORVEL_PICTURES_DIR set,
// saved as PNGs for a look by eye.

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/picture_waits.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_card.h"
#include "quorvel/module/device_setup/order_status_board/order_status_board_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"
#include "quorvel/realm/realms.h"

#include "platform/i18n/translator.h"

#include <QDeadlineTimer>

namespace {

void pause(int ms)
{
    // The loop runs until the deadline, whether or not anything is pending. Each turn it also
    // delivers DeferredDelete events, so objects released with deleteLater are actually destroyed
    // between pictures.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

using Line = FulfillmentTicketPayload::Detail;
using Mod = FulfillmentTicketPayload::Modifier;

void store(const QString& number, QTime time, const QString& channel, std::optional<QString> customer,
           std::optional<QString> facility, QList<Line> lines)
{
    // Every stored ticket is dated 17 May 2024 and carries the facility label "Meja". Only the
    // number, time, channel, customer, facility and lines differ between calls.
    FulfillmentTicketPayload p;
    p.number = number;
    p.date = objectdb::Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), time));
    p.channel = channel;
    p.customer = std::move(customer);
    p.facility = std::move(facility);
    p.facilityLabel = QStringLiteral("Meja");
    p.details = std::move(lines);
    // The DAO call runs inside a Realms write, so each ticket is stored in its own write.
    Realms::get().write([&] { FulfillmentTicketDao::insertOrUpdate(p); });
}

void openTickets()
{
    // This ticket exercises a note and three modifiers in two groups, a customer, a facility and
    // two categories on one line set.
    store(QStringLiteral("TRX-240517-0012"), QTime(10, 5), QStringLiteral("INSTORE"), QStringLiteral("Budi Santoso"),
          QStringLiteral("12"),
          {Line{101,
                QStringLiteral("Nasi Goreng Spesial"),
                QStringLiteral("Makanan"),
                2,
                QStringLiteral("Tanpa bawang goreng"),
                {Mod{1, QStringLiteral("Pedas"), 5, QStringLiteral("Level"), 1},
                 Mod{2, QStringLiteral("Telur"), 6, QStringLiteral("Tambahan"), 1},
                 Mod{3, QStringLiteral("Keju"), 6, QStringLiteral("Tambahan"), 1}}},
           Line{102, QStringLiteral("Es Teh Manis"), QStringLiteral("Minuman"), 3, {}, {}},
           Line{103, QStringLiteral("Ayam Bakar Madu"), QStringLiteral("Makanan"), 1, {}, {}}});
    store(QStringLiteral("TRX-240517-0013"), QTime(10, 12), QStringLiteral("GOFOOD"), QStringLiteral("Siti"),
          std::nullopt,
          {Line{111, QStringLiteral("Kopi Susu Gula Aren"), QStringLiteral("Minuman"), 2, {}, {}},
           Line{112,
                QStringLiteral("Roti Bakar Cokelat"),
                QStringLiteral("Camilan"),
                1,
                QStringLiteral("Potong dua"),
                {}}});
    // This ticket has one long item name with a quantity of 10, and no customer or facility.
    store(QStringLiteral("TRX-240517-0014"), QTime(10, 18), QStringLiteral("INSTORE"), std::nullopt, std::nullopt,
          {Line{121,
                QStringLiteral("Mie Goreng Seafood Spesial dengan Udang dan Cumi"),
                QStringLiteral("Makanan"),
                10,
                {},
                {Mod{4, QStringLiteral("Sedang"), 5, QStringLiteral("Level"), 1}}}});
    store(QStringLiteral("TRX-240517-0015"), QTime(10, 21), QStringLiteral("GRABFOOD"), QStringLiteral("Andi"),
          std::nullopt, {Line{131, QStringLiteral("Teh Tarik"), QStringLiteral("Minuman"), 1, {}, {}}});
    store(QStringLiteral("TRX-240517-0016"), QTime(10, 25), QStringLiteral("INSTORE"), std::nullopt,
          QStringLiteral("3"), {Line{141, QStringLiteral("Sop Buntut"), QStringLiteral("Makanan"), 1, {}, {}}});
    // Each pair is a finished quantity followed by a line id. Traced against the quantities above:
    // 101 gets 1 of 2, 102 gets 3 of 3, 111 gets 2 of 2, 112 gets 1 of 1, and 121 gets 4 of 10.
    // That makes TRX-240517-0013 the only ticket whose every line is finished, while 0015 and 0016
    // have nothing finished.
    for (auto [quantity, line] : {std::pair{1, 101}, {3, 102}, {2, 111}, {1, 112}, {4, 121}})
        OrderFulfillmentDisplayDao::updateFinishedQuantity(quantity, line);
}

using OrderStatusBoardPictures = ShellFixture;

} // namespace

TEST_F(OrderStatusBoardPictures, EmptyAndWithTickets)
{
    // In the cashier's language, whatever a test before this one chose.
    i18n::Translator::instance().setLocale(QStringLiteral("id"));
    // The shell needs a signed-in user before makeApp builds it.
    signIn();
    makeApp(1280, 720);
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    // The empty pass has to come first: openTickets stores tickets that nothing in this test
    // removes, so the board could not be empty after it.
    for (bool withTickets : {false, true}) {
        if (withTickets)
            openTickets();
        for (int mode : {1, 2}) {
            // The file names below treat mode 2 as dark and any other mode as light.
            App::controller<MainBloc>().add(MainThemeChanged{mode});
            for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
                resizeApp(size.width(), size.height());
                // Navigating again at each theme and size shows the board under the new settings
                // before the picture is taken.
                router().go(routes::device_setup::orderStatusBoard);
                Guidances::tour().stop();
                pause(300);
                // The board is looked up first as a child of the top page, and then as the top
                // page itself.
                auto* page = topPage()->findChild<OrderStatusBoardPage*>();
                if (!page)
                    page = qobject_cast<OrderStatusBoardPage*>(topPage());
                ASSERT_TRUE(page);
                // The count of 5 matches the five tickets stored by openTickets.
                EXPECT_EQ(page->cards().size(), withTickets ? 5 : 0);
                EXPECT_TRUE(waitForOneShotAnimations(*m_app));
                const QImage picture = m_app->grab().toImage();
                EXPECT_FALSE(picture.isNull());
                // Pictures are written only when the directory variable is set. For example, the
                // empty pass at 400x800 in mode 2 is saved as
                // order_status_board_empty_400x800_dark.png.
                if (!dir.isEmpty())
                    picture.save(dir
                                 + QStringLiteral("/order_status_board_%1%2x%3_%4.png")
                                       .arg(withTickets ? QString() : QStringLiteral("empty_"))
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light")));
                // The oldest ticket, off the wide board's edge: modifiers, a note and a facility.
                if (!dir.isEmpty() && withTickets)
                    page->cards().last()->grab().save(
                        dir
                        + QStringLiteral("/order_status_board_card_%1x%2_%3.png")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light")));
            }
        }
    }
}

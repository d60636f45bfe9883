// The order status board as a cashier watches it, in the signed-in shell with real widgets and
// the display link paired to a fake kitchen display on loopback: an order sent to the displays
// shows up as a card, the kitchen's progress strikes its lines through and turns the card green,
// and "mark as delivered" takes it off the board only on yes, keeping the stored ticket with its
// delivery time.

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/fake_fulfillment_display/fake_fulfillment_display.h"
#include "tests/support/print_fixtures/print_fixtures.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_card.h"
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_detail_widget.h"
#include "quorvel/module/device_setup/order_status_board/order_status_board_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/theme/app_colors.h"
#include "platform/bloc/clock.h"
#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The app's display link and the fake kitchen display are both given this same text before they
// pair.
const QString kShared = QStringLiteral("0b6f2c1e-9d3a-4e57-8c21-5a7f0e4d3b92");

// This polls done until it is true or ms milliseconds pass, with a 10 s default, and returns false
// on time-out instead of failing, so callers wrap it in ASSERT_TRUE. WaitForMoreEvents lets each
// turn sleep up to 20 ms for events. Flushing DeferredDelete means widgets released with
// deleteLater drop out of later findChildren results.
bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// This returns the first visible child of type T with the given object name. Hidden widgets with
// the same name are skipped, and nullptr comes back if none is visible.
template <class T = QWidget> T* visibleIn(QWidget* root, const QString& name)
{
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

class OrderStatusBoardRoad : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The link waits on the real clock.
        bloc::Clock::resetInstance();
        i18n::Translator::instance().setLocale(QStringLiteral("en"));
        signIn();
        api::OutletItem outlet;
        outlet.id = 7;
        outlet.name = QStringLiteral("Kopi Senja");
        setOutlet(outlet);
        // The shared text has to be set before the fake display is made and before the link
        // starts, since both use it during pairing.
        OrderFulfillmentDisplays::setSharedText(kShared);
        display = std::make_unique<testsupport::FakeFulfillmentDisplay>(kShared);
        // The stored display record points at the fake's loopback address, and this is what the
        // link connects to once started.
        OrderFulfillmentDisplayDao::save(OrderFulfillmentDisplay(
            objectdb::ObjectId::generate(),
            {.name = QStringLiteral("Dapur"), .address = display->address(), .categories = {1, 2}}));
        // QCoro::waitFor blocks until the link's start coroutine completes. The next line then
        // waits for the fake display to report it authenticated.
        QCoro::waitFor(OrderFulfillmentDisplays::getInstance().start());
        ASSERT_TRUE(waitFor([&] { return display->authenticated(); }));
    }
    void TearDown() override
    {
        // The shell goes down first, then the link's singleton and its shared text are reset so
        // the next test starts unpaired. The fake display is destroyed last.
        ShellFixture::TearDown();
        OrderFulfillmentDisplays::resetInstance();
        OrderFulfillmentDisplays::setSharedText({});
        display.reset();
    }

    OrderStatusBoardPage* board() { return visibleIn<OrderStatusBoardPage>(m_app.get(), "OrderStatusBoardPage"); }
    FulfillmentTicketCard* card(const QString& number)
    {
        // Only visible cards on the visible board count. While a card is missing or hidden this
        // returns nullptr, which lets waits poll for a card both appearing and disappearing.
        if (OrderStatusBoardPage* page = board())
            for (FulfillmentTicketCard* c : page->cards())
                if (c->ticket().number() == number && c->isVisible())
                    return c;
        return nullptr;
    }
    static FulfillmentTicketDetailWidget* lineOf(FulfillmentTicketCard* card, const QString& item)
    {
        // The line widget is matched by its item name, and nullptr means the card has no such
        // line.
        for (auto* w : card->findChildren<FulfillmentTicketDetailWidget*>())
            if (w->detail().item() == item)
                return w;
        return nullptr;
    }
    // A missing line counts as not struck, rather than being dereferenced.
    static bool struck(FulfillmentTicketDetailWidget* line) { return line && line->struckThrough(); }
    // The colours drawn: the header's background right under the top edge, and the outline
    // halfway down the left edge.
    static QColor headerColour(FulfillmentTicketCard* card)
    {
        const QImage picture = card->grab().toImage();
        // The header colour is sampled three pixels below the top edge, at mid-width.
        return picture.pixelColor(picture.width() / 2, 3);
    }
    static QColor outlineColour(FulfillmentTicketCard* card)
    {
        const QImage picture = card->grab().toImage();
        return picture.pixelColor(0, picture.height() / 2);
    }
    void answer(bool yes)
    {
        QWidget* dialog = nullptr;
        // The dialog may open after the click returns, so its visible instance is awaited before
        // the test looks for a button.
        ASSERT_TRUE(waitFor([&] { return (dialog = visibleIn(m_app.get(), "confirmationDialog")) != nullptr; }));
        // The two buttons have asymmetric object names: "positive" is the confirming button and
        // "no" is the refusing one.
        auto* button = dialog->findChild<QAbstractButton*>(yes ? QStringLiteral("positive") : QStringLiteral("no"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The dialog must be gone before settling, so the card checks that follow see the outcome
        // of the answer.
        ASSERT_TRUE(waitFor([&] { return visibleIn(m_app.get(), "confirmationDialog") == nullptr; }));
        settle();
    }

    std::unique_ptr<testsupport::FakeFulfillmentDisplay> display;
};

} // namespace

TEST_F(OrderStatusBoardRoad, ShowsOrdersAsTheirTicketsChangeAndTakesThemOffWhenDelivered)
{
    makeApp(1280, 720);
    router().go(routes::device_setup::orderStatusBoard);
    Guidances::tour().stop();
    // The board shows up after navigation, so it is awaited instead of read at once.
    ASSERT_TRUE(waitFor([&] { return board() != nullptr; }));
    OrderStatusBoardPage* page = board();

    // Nothing open: the picture and the message.
    EXPECT_TRUE(page->showsEmptyState());
    auto* image = visibleIn<QLabel>(page, "emptyTicketImage");
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_EQ(image->height(), OrderStatusBoardPage::kEmptyImageHeight);
    auto* message = visibleIn<QLabel>(page, "emptyTicketMessage");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), i18n::tr("empty_ticket_message"));

    // The order goes to the kitchen the way printing hands it over.
    Order order = printfix::order(
        QStringLiteral("TRX-1"),
        {printfix::line(11, QStringLiteral("Nasi Goreng"), "2", 1, QStringLiteral("Makanan"),
                        {.note = QStringLiteral("Tanpa bawang"),
                         .modifiers = {printfix::modifier(QStringLiteral("Pedas"), 5, QStringLiteral("Level")),
                                       printfix::modifier(QStringLiteral("Telur"), 5, QStringLiteral("Level"))}}),
         printfix::line(12, QStringLiteral("Es Teh"), "1", 2, QStringLiteral("Minuman")),
         printfix::line(13, QStringLiteral("Ayam Bakar"), "1", 1, QStringLiteral("Makanan"))},
        {.date = objectdb::Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 5))),
         .channel = OrderChannel(1, QStringLiteral("INSTORE")),
         .customer = OrderCustomer(QStringLiteral("Budi"))});
    QCoro::waitFor(OrderFulfillmentDisplays::send(order));
    // The fake display has to receive the order first. The card is then awaited separately,
    // because it reaches the board afterwards.
    ASSERT_TRUE(waitFor([&] { return display->orders().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return card(QStringLiteral("TRX-1")) != nullptr; }));
    EXPECT_FALSE(page->showsEmptyState());
    EXPECT_EQ(visibleIn(page, "emptyTicket"), nullptr);

    FulfillmentTicketCard* c = card(QStringLiteral("TRX-1"));
    // The header reads: number, date as "17 May '24 10:05", channel label and value, customer
    // label and value, then each category name once.
    EXPECT_EQ(c->shownTexts(),
              (QStringList{"TRX-1", "17 May '24 10:05", i18n::tr("channel"), "INSTORE", i18n::tr("customer"), "Budi",
                           "Makanan", "Minuman"}));
    EXPECT_EQ(c->categories(), (QStringList{"Makanan", "Minuman"}));
    QStringList shownLines;
    for (FulfillmentTicketDetailWidget* l : c->lines())
        shownLines << l->detail().item();
    // Lines are shown block by block in the order categories are first used. Makanan holds Nasi
    // Goreng and Ayam Bakar, and Minuman holds Es Teh, so Ayam Bakar comes before Es Teh even
    // though it was sent after it.
    EXPECT_EQ(shownLines, (QStringList{"Nasi Goreng", "Ayam Bakar", "Es Teh"}));
    FulfillmentTicketDetailWidget* rice = lineOf(c, QStringLiteral("Nasi Goreng"));
    ASSERT_TRUE(rice);
    EXPECT_EQ(
        rice->shownTexts(),
        (QStringList{"Nasi Goreng", "0 / 2", "Level : ", "Pedas, Telur", i18n::tr("note") + " : ", "Tanpa bawang"}));
    EXPECT_FALSE(rice->struckThrough());
    // A card with unfinished work is drawn in error colours, both the header fill and the outline.
    EXPECT_EQ(headerColour(c), AppColors::errorContainer());
    EXPECT_EQ(outlineColour(c), AppColors::error());

    // A later order goes in front of it; the kitchen's work on the first leaves its card alone.
    Order later = printfix::order(
        QStringLiteral("TRX-2"), {printfix::line(21, QStringLiteral("Kopi Susu"), "1", 2, QStringLiteral("Minuman"))},
        {.date = objectdb::Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 20)))});
    QCoro::waitFor(OrderFulfillmentDisplays::send(later));
    ASSERT_TRUE(waitFor([&] { return card(QStringLiteral("TRX-2")) != nullptr; }));
    FulfillmentTicketCard* second = card(QStringLiteral("TRX-2"));
    ASSERT_EQ(page->cards().size(), 2);
    // The newer order comes first in cards() and sits further left on the board.
    EXPECT_EQ(page->cards()[0], second);
    EXPECT_LT(second->mapTo(page, QPoint()).x(), card(QStringLiteral("TRX-1"))->mapTo(page, QPoint()).x());

    // Half of the rice is not the rice.
    display->sendUpdate(11, 1);
    ASSERT_TRUE(waitFor([&] {
        FulfillmentTicketCard* now = card(QStringLiteral("TRX-1"));
        // value(1) is the "finished / quantity" text; here it changes to "1 / 2" while the line
        // stays unstruck.
        return now && lineOf(now, QStringLiteral("Nasi Goreng"))->shownTexts().value(1) == "1 / 2";
    }));
    EXPECT_FALSE(struck(lineOf(card(QStringLiteral("TRX-1")), QStringLiteral("Nasi Goreng"))));

    // Reaching the full quantity of 2 strikes the rice through. The other two lines are still
    // open, so the card stays unfinished and red.
    display->sendUpdate(11, 2);
    ASSERT_TRUE(waitFor([&] {
        FulfillmentTicketCard* now = card(QStringLiteral("TRX-1"));
        return now && struck(lineOf(now, QStringLiteral("Nasi Goreng")));
    }));
    c = card(QStringLiteral("TRX-1"));
    EXPECT_FALSE(struck(lineOf(c, QStringLiteral("Es Teh"))));
    EXPECT_FALSE(c->finished());
    EXPECT_EQ(headerColour(c), AppColors::errorContainer());

    display->sendBulkUpdate(QStringLiteral("12:1,13:1"));
    ASSERT_TRUE(waitFor([&] {
        FulfillmentTicketCard* now = card(QStringLiteral("TRX-1"));
        return now && now->finished();
    }));
    c = card(QStringLiteral("TRX-1"));
    EXPECT_TRUE(struck(lineOf(c, QStringLiteral("Es Teh"))));
    EXPECT_TRUE(struck(lineOf(c, QStringLiteral("Ayam Bakar"))));
    EXPECT_EQ(headerColour(c), AppColors::successContainer());
    EXPECT_EQ(outlineColour(c), AppColors::success());
    // TRX-2's card is still the same widget, so finishing TRX-1 did not rebuild the other card.
    EXPECT_EQ(card(QStringLiteral("TRX-2")), second);

    // "No" keeps the card.
    QTest::mouseClick(c->markAsDeliveredButton(), Qt::LeftButton);
    answer(false);
    ASSERT_TRUE(card(QStringLiteral("TRX-1")));
    // Refusing leaves the stored ticket without a delivery time.
    EXPECT_FALSE(Realms::get().find<FulfillmentTicket>(QStringLiteral("TRX-1"))->deliveredAt());

    // "Yes" takes it off; the stored ticket stays with its delivery time.
    QTest::mouseClick(card(QStringLiteral("TRX-1"))->markAsDeliveredButton(), Qt::LeftButton);
    answer(true);
    ASSERT_TRUE(waitFor([&] { return card(QStringLiteral("TRX-1")) == nullptr; }));
    EXPECT_EQ(page->cards(), QList<FulfillmentTicketCard*>{second});
    const auto stored = Realms::get().find<FulfillmentTicket>(QStringLiteral("TRX-1"));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->deliveredAt());
    // The delivery time must lie within 60 seconds of now, in either direction.
    EXPECT_LE(qAbs(stored->deliveredAt()->toLocal().secsTo(QDateTime::currentDateTime())), 60);
    // Taking the card off the board does not drop the stored ticket's lines.
    EXPECT_EQ(stored->details().size(), 3);

    // The last one delivered: the board is empty again.
    QTest::mouseClick(second->markAsDeliveredButton(), Qt::LeftButton);
    answer(true);
    // The empty state and its message come back once the last card is delivered.
    ASSERT_TRUE(waitFor([&] { return page->showsEmptyState() && visibleIn(page, "emptyTicketMessage"); }));
    EXPECT_TRUE(page->cards().isEmpty());
}

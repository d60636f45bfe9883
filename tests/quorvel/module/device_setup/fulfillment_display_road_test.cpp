// Setting up kitchen displays as a cashier does: adding one on a fake display on loopback with
// its categories, testing it (handshake and sample order on a connection of its own), saving it
// so the display link pairs with it and carries a ticket, editing and deleting it; and the
// tables under the form: validity, addresses, the category choice and the handshake answers.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"
#include "tests/support/fake_fulfillment_display/fake_fulfillment_display.h"
#include "tests/support/picture_waits.h"
#include "tests/support/print_fixtures/print_fixtures.h"

#include "quorvel/helper/preference/preferences.h"
#include "quorvel/module/device_setup/common/category_choice.h"
#include "quorvel/module/device_setup/network_scanner/network_scanner_route.h"
#include "quorvel/module/device_setup/order_fulfillment_display_form/display_test_connection.h"
#include "quorvel/module/device_setup/order_fulfillment_display_form/order_fulfillment_display_form_page.h"
#include "quorvel/module/device_setup/order_fulfillment_display_list/order_fulfillment_display_list_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "quorvel/app.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_item.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/live_list_model.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/check_tile.h"
#include "platform/bloc/virtual_clock.h"
#include "platform/i18n/translator.h"
#include "platform/router/route_entry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <sqlite3.h>

using testsupport::FakeFulfillmentDisplay;

namespace {

// The shared text is given both to the display link and to the fake displays built with it. A fake
// built with a different text rejects the answer, as the failure test shows.
const QString kSharedFulfillmentDisplayRoad = QStringLiteral("6d1f0c3a-2b7e-4a95-9e08-c4b2f7a1d563");

// Returns the first visible descendant of that type and object name, or nullptr if none is
// visible. Hidden widgets with the same name, such as those on pages not currently on screen, are
// skipped.
template <class T> T* visibleInDisplayRoad(QWidget* root, const QString& name)
{
    for (T* w : root->findChildren<T*>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void bringIntoView(QWidget* w)
{
    // Walks up to the nearest ancestor scroll area and scrolls the widget into view, so a later
    // click lands on it. If no ancestor is a scroll area, nothing happens.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
            scroll->ensureWidgetVisible(w);
            return;
        }
    }
}

// The top page's route, through shells and sheets.
struct TopRoute : ShellFixture {
    using ShellFixture::innermost;
};

// Saves a display straight through the DAO, bypassing the form, and returns it so tests can look
// it up later by id.
OrderFulfillmentDisplay stored(const QString& name, const QString& address, QList<qint64> categories)
{
    OrderFulfillmentDisplay d(objectdb::ObjectId::generate(),
                              {.name = name, .address = address, .categories = std::move(categories)});
    OrderFulfillmentDisplayDao::save(d);
    return d;
}

// A port on loopback that refuses connections.
quint16 refusedPort()
{
    // Listens on a free loopback port, reads its number and closes it, so nothing is listening on
    // that port when a test connects to it.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    return port;
}

} // namespace

// Builds on the catalogue fixture's app and store and adds the display link's shared text.
// TearDown resets the link instance before clearing the text, then lets the base fixture tear
// down.
class DisplayRoad : public CatalogueRoad {
protected:
    void SetUp() override
    {
        CatalogueRoad::SetUp();
        OrderFulfillmentDisplays::setSharedText(kSharedFulfillmentDisplayRoad);
    }
    void TearDown() override
    {
        OrderFulfillmentDisplays::resetInstance();
        OrderFulfillmentDisplays::setSharedText({});
        CatalogueRoad::TearDown();
    }

    // The display link, as the application starts it.
    void startLink() { QCoro::waitFor(OrderFulfillmentDisplays::getInstance().start()); }

    OrderFulfillmentDisplayFormPage* form()
    {
        return visibleInDisplayRoad<OrderFulfillmentDisplayFormPage>(app.get(),
                                                                     QStringLiteral("OrderFulfillmentDisplayFormPage"));
    }
    OrderFulfillmentDisplayListPage* list()
    {
        return visibleInDisplayRoad<OrderFulfillmentDisplayListPage>(app.get(),
                                                                     QStringLiteral("OrderFulfillmentDisplayListPage"));
    }
    QAbstractButton* button(const QString& name) { return visibleInDisplayRoad<QAbstractButton>(app.get(), name); }
    // A missing button is recorded as a test failure, not silently treated as disabled. It still
    // returns false, so the calling check goes on.
    bool enabled(const QString& name)
    {
        QAbstractButton* b = button(name);
        if (!b)
            ADD_FAILURE() << "no button " << name.toStdString();
        return b && b->isEnabled();
    }
    CheckTile* tile(const QString& name) { return visibleInDisplayRoad<CheckTile>(app.get(), name); }
    // The tile is scrolled into view before the click, because a tile below the fold would not
    // receive it. pause() then lets the form update.
    void tick(const QString& name)
    {
        CheckTile* t = tile(name);
        ASSERT_TRUE(t) << name.toStdString();
        bringIntoView(t);
        QTest::mouseClick(t, Qt::LeftButton);
        pause();
    }
    void tapRow(int row)
    {
        auto* view = visibleInDisplayRoad<BaseListView>(app.get(), QStringLiteral("orderFulfillmentDisplayList"));
        ASSERT_TRUE(view);
        // The click goes to the centre of the row's rectangle in viewport coordinates, which is
        // where the list view takes mouse input.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        pause();
    }
    // Closes the visible overlay of that name and answers its message; none when none is shown.
    std::optional<QString> closeOverlay(const QString& name)
    {
        QWidget* overlay = visibleInDisplayRoad<QWidget>(app.get(), name);
        if (!overlay)
            return std::nullopt;
        QString message;
        if (auto* label = overlay->findChild<QLabel*>(QStringLiteral("message")))
            message = label->text();
        if (auto* close = overlay->findChild<QAbstractButton*>(QStringLiteral("close")))
            QTest::mouseClick(close, Qt::LeftButton);
        pause();
        return message;
    }
    QString title()
    {
        // The title is the first visible label with text in the form's bar, or empty when the bar
        // is not shown.
        QWidget* bar = visibleInDisplayRoad<QWidget>(app.get(), QStringLiteral("orderFulfillmentDisplayFormBar"));
        if (!bar)
            return {};
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                return label->text();
        }
        return {};
    }
    void openNewForm()
    {
        // Reaches the form from the list's add button, the way a cashier would, and waits until it
        // is visible.
        go(routes::device_setup::fulfillmentDisplays);
        press(QStringLiteral("addDisplay"));
        ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    }
    // The colour painted at the centre of the dot of a row.
    QColor dotColour(int row)
    {
        auto* view = visibleInDisplayRoad<BaseListView>(app.get(), QStringLiteral("orderFulfillmentDisplayList"));
        if (!view)
            return {};
        // The repaint makes the grabbed image show the link's current state, not an older paint.
        // The pixel is taken 22 pixels left of the row's right edge at its vertical centre, for
        // example at x 378 for a row ending at x 400.
        view->viewport()->repaint();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        const QImage shot = view->viewport()->grab().toImage();
        return shot.pixelColor(rect.right() - 16 - 6, rect.center().y());
    }
};

TEST_F(DisplayRoad, ANewDisplayIsTestedSavedListedAndPairedWithTheLinkThatCarriesATicket)
{
    FakeFulfillmentDisplay display(kSharedFulfillmentDisplayRoad);
    // The challenge is sent with leading zeros. The answer expected below is built from "42",
    // because the zeros are dropped, as the handshake table also shows.
    display.setChallengeNumber(QStringLiteral("0042"));
    // The link starts with no stored displays and the store is empty. It pairs only after the save
    // below.
    startLink();
    openApp();
    // The account screen's entry opens the list.
    go(routes::account::account);
    press(QStringLiteral("orderFulfillmentDisplays"));
    ASSERT_TRUE(waitFor([&] { return list() != nullptr; }));
    // The list shows its empty state until a display is saved.
    EXPECT_TRUE(list()->showsEmptyState());

    press(QStringLiteral("addDisplay"));
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_EQ(title(), i18n::tr("add_order_fulfillment_display"));
    EXPECT_FALSE(button(QStringLiteral("deleteDisplay")));
    // An empty form can be neither saved nor tested.
    EXPECT_FALSE(enabled(QStringLiteral("save")));
    EXPECT_FALSE(enabled(QStringLiteral("testDisplay")));
    const QList<Category> listed = form()->categories();
    ASSERT_GE(listed.size(), 2) << "the demo outlet's catalogue has categories";

    type(QStringLiteral("name"), QStringLiteral("Dapur utama"));
    type(QStringLiteral("address"), display.address());
    EXPECT_FALSE(enabled(QStringLiteral("save"))) << "no category yet";
    EXPECT_FALSE(tile(QStringLiteral("select_all"))->value());

    // Select all, then one category off and on again: the box follows.
    tick(QStringLiteral("select_all"));
    QList<qint64> all;
    for (const Category& c : listed)
        all << c.id;
    EXPECT_EQ(form()->display()->categories(), all);
    EXPECT_TRUE(tile(QStringLiteral("select_all"))->value());
    const QString first = QStringLiteral("category_%1").arg(listed.first().id);
    // Unticking one category turns select all off. Save stays enabled because other categories
    // remain.
    tick(first);
    EXPECT_FALSE(form()->display()->categories().contains(listed.first().id));
    EXPECT_FALSE(tile(QStringLiteral("select_all"))->value());
    EXPECT_TRUE(enabled(QStringLiteral("save")));
    // Re-ticking appends the category at the end, which is why the saved order is the list without
    // its first id followed by that id. For example, listed a, b, c becomes b, c, a.
    tick(first);
    EXPECT_TRUE(tile(QStringLiteral("select_all"))->value());
    EXPECT_TRUE(enabled(QStringLiteral("testDisplay")));

    // TEST: the display's challenge is answered, and once it confirms the sample order arrives.
    QSignalSpy ended(form(), &OrderFulfillmentDisplayFormPage::testEnded);
    press(QStringLiteral("testDisplay"));
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    EXPECT_TRUE(ended.first().first().toBool());
    ASSERT_TRUE(waitFor([&] { return display.orders().size() == 1; }));
    // Exactly one answer was sent and none was rejected. afterAuthentication shows the sample
    // order was sent only after the display confirmed.
    EXPECT_EQ(display.answers(), QStringList{display.expectedAnswer(QStringLiteral("42"))});
    EXPECT_TRUE(display.rejectedAnswers().isEmpty());
    EXPECT_TRUE(display.orders().first().afterAuthentication);
    EXPECT_TRUE(display.orders().first().json.contains("TRX-123456"));
    EXPECT_FALSE(visibleInDisplayRoad<QWidget>(app.get(), QStringLiteral("errorOverlay")));
    // Testing alone saves nothing: the store is still empty.
    EXPECT_TRUE(Realms::get().list<OrderFulfillmentDisplay>().empty()) << "a test stores nothing";

    press(QStringLiteral("save"));
    // Save asks for confirmation first, then shows a success overlay that must be closed before
    // the form pops back to the list.
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeSuccess(); }));
    ASSERT_TRUE(waitFor([&] { return form() == nullptr && list() != nullptr; }));
    const std::vector<OrderFulfillmentDisplay> saved = Realms::get().list<OrderFulfillmentDisplay>();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().name(), QStringLiteral("Dapur utama"));
    EXPECT_EQ(saved.front().address(), display.address());
    EXPECT_EQ(saved.front().categories(), all.mid(1) + all.mid(0, 1)) << "the category ticked again comes last";
    EXPECT_FALSE(list()->showsEmptyState());
    ASSERT_EQ(list()->model()->rowCount(), 1);
    const QModelIndex row = list()->model()->index(0, 0);
    EXPECT_EQ(row.data(ListRole::Title).toString(), QStringLiteral("Dapur utama"));
    EXPECT_EQ(row.data(ListRole::Subtitle).toString(), display.address());
    // The placeholder is made from the initials of the two words.
    EXPECT_EQ(row.data(ListRole::Placeholder).toString(), QStringLiteral("DU"));

    // The link pairs with the stored display; the next redraw shows the success dot.
    ASSERT_TRUE(waitFor([&] {
        PersistentSocket* link = OrderFulfillmentDisplays::getInstance().socketFor(saved.front().id());
        return link && link->authenticated();
    }));
    EXPECT_TRUE(list()->linkAuthenticatedAt(0));
    EXPECT_EQ(dotColour(0), AppColors::success());

    // A ticket sent the usual way reaches the display over the link.
    const Category& kitchen = listed.first();
    // The ticket's line is in the first listed category, which the saved display includes.
    const Order order
        = printfix::order(QStringLiteral("TRX-9001"),
                          {printfix::line(501, QStringLiteral("Nasi goreng"), "2", kitchen.id, kitchen.name)});
    QCoro::waitFor(OrderFulfillmentDisplays::send(order));
    ASSERT_TRUE(waitFor([&] { return display.orders().size() == 2; }));
    EXPECT_TRUE(display.orders().last().afterAuthentication);
    // Connection 1 was the form's test connection, so connection 2 shows the ticket came over the
    // link's own socket.
    EXPECT_EQ(display.orders().last().connection, 2) << "the link's own connection, not the test's";
    EXPECT_TRUE(display.orders().last().json.contains("Nasi goreng"));

    // The display goes away: the dot follows.
    display.stopListening();
    display.drop();
    ASSERT_TRUE(waitFor([&] { return !list()->linkAuthenticatedAt(0); }));
    EXPECT_EQ(dotColour(0), AppColors::error());
}

TEST_F(DisplayRoad, AStoredDisplayIsEditedThenDeleteAnsweredNoKeepsItAndYesRemovesIt)
{
    // This display's port refuses connections, so its link never pairs. Its category 1 does not
    // have to be in the catalogue.
    const OrderFulfillmentDisplay original
        = stored(QStringLiteral("Bar"), QStringLiteral("127.0.0.1:%1").arg(refusedPort()), {1});
    stored(QStringLiteral("bar minuman dingin"), QStringLiteral("127.0.0.1:1"), {1});
    openApp();
    go(routes::device_setup::fulfillmentDisplays);
    ASSERT_TRUE(list());
    ASSERT_EQ(list()->model()->rowCount(), 2);
    // Placeholders take the initials of at most two words, in upper case, for example "bar minuman
    // dingin" gives "BM".
    EXPECT_EQ(list()->model()->index(0, 0).data(ListRole::Placeholder).toString(), QStringLiteral("B"));
    EXPECT_EQ(list()->model()->index(1, 0).data(ListRole::Placeholder).toString(), QStringLiteral("BM"));
    EXPECT_FALSE(list()->linkAuthenticatedAt(0)) << "no link, no success dot";
    EXPECT_EQ(dotColour(0), AppColors::error());

    // Back without saving keeps the stored display as it was.
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_EQ(title(), i18n::tr("edit_order_fulfillment_display"));
    type(QStringLiteral("name"), QStringLiteral("Dibuang"));
    // Leaving the form without saving keeps the stored name. The typed one is dropped.
    router().pop();
    ASSERT_TRUE(waitFor([&] { return form() == nullptr; }));
    EXPECT_EQ(OrderFulfillmentDisplayDao::find(original.id()).name(), QStringLiteral("Bar"));

    // The stored category 1 is not in the catalogue: still valid; the edit is saved.
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_TRUE(enabled(QStringLiteral("save")));
    type(QStringLiteral("name"), QStringLiteral("Bar depan"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeSuccess(); }));
    ASSERT_TRUE(waitFor([&] { return form() == nullptr && list() != nullptr; }));
    EXPECT_EQ(OrderFulfillmentDisplayDao::find(original.id()).name(), QStringLiteral("Bar depan"));
    EXPECT_EQ(list()->model()->index(0, 0).data(ListRole::Title).toString(), QStringLiteral("Bar depan"));

    // Delete, "no": the record stays and the form closes.
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    press(QStringLiteral("deleteDisplay"));
    ASSERT_TRUE(answerConfirmation(false));
    ASSERT_TRUE(waitFor([&] { return form() == nullptr && list() != nullptr; }));
    // Answering "no" to delete still closes the form, and both records remain.
    EXPECT_EQ(Realms::get().list<OrderFulfillmentDisplay>().size(), 2u);

    // Delete, "yes": the row goes.
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    press(QStringLiteral("deleteDisplay"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return form() == nullptr && list() != nullptr; }));
    ASSERT_EQ(Realms::get().list<OrderFulfillmentDisplay>().size(), 1u);
    EXPECT_FALSE(Realms::get().find<OrderFulfillmentDisplay>(original.id()).has_value());
    // The list follows the store on the next turns of the event loop.
    ASSERT_TRUE(waitFor([&] { return list()->model()->rowCount() == 1; }));
    EXPECT_EQ(list()->model()->index(0, 0).data(ListRole::Title).toString(), QStringLiteral("bar minuman dingin"));
}

TEST_F(DisplayRoad, TestAndCheckFailuresAreShownAndStoreNothing)
{
    // This fake uses a different shared text, so the handshake answer it receives is rejected.
    // display uses the link's text and serves the connection check.
    FakeFulfillmentDisplay otherShared(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    FakeFulfillmentDisplay display(kSharedFulfillmentDisplayRoad);
    const quint16 refused = refusedPort();
    openApp();
    openNewForm();
    type(QStringLiteral("name"), QStringLiteral("Dapur"));
    tick(QStringLiteral("select_all"));

    const struct {
        const char* name;
        QString address;
        QString message;
    } cases[] = {
        {"refused", QStringLiteral("127.0.0.1:%1").arg(refused),
         QStringLiteral("Connection to 127.0.0.1:%1 failed: ").arg(refused)},
        {"another shared text", otherShared.address(), i18n::tr("order_fulfillment_display_test_failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type(QStringLiteral("address"), c.address);
        QSignalSpy ended(form(), &OrderFulfillmentDisplayFormPage::testEnded);
        ASSERT_TRUE(button(QStringLiteral("testDisplay")));
        QTest::mouseClick(button(QStringLiteral("testDisplay")), Qt::LeftButton);
        // The test button is disabled while a test is running and enabled again once testEnded
        // reports false.
        EXPECT_FALSE(enabled(QStringLiteral("testDisplay"))) << "one test at a time";
        std::optional<QString> shown;
        ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay(QStringLiteral("errorOverlay"))).has_value(); }));
        EXPECT_TRUE(shown->startsWith(c.message)) << shown->toStdString();
        ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
        EXPECT_FALSE(ended.first().first().toBool());
        EXPECT_TRUE(enabled(QStringLiteral("testDisplay")));
    }
    // The rejected answer stopped the sample order from being sent: no order, and exactly one
    // rejected answer.
    EXPECT_TRUE(otherShared.orders().isEmpty()) << "no sample order without the display's confirmation";
    EXPECT_EQ(otherShared.rejectedAnswers().size(), 1);

    // CHECK only connects: "Connected" for the display, "Error: " for the refused port.
    type(QStringLiteral("address"), display.address());
    press(QStringLiteral("checkConnection"));
    std::optional<QString> shown;
    ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay(QStringLiteral("successOverlay"))).has_value(); }));
    EXPECT_EQ(*shown, QStringLiteral("Connected"));
    EXPECT_GE(display.connections(), 1);
    // A check only opens a connection, so the display is connected to but receives no answer.
    EXPECT_TRUE(display.answers().isEmpty()) << "a check answers nothing";
    type(QStringLiteral("address"), QStringLiteral("127.0.0.1:%1").arg(refused));
    press(QStringLiteral("checkConnection"));
    ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay(QStringLiteral("errorOverlay"))).has_value(); }));
    EXPECT_TRUE(shown->startsWith(QStringLiteral("Error: "))) << shown->toStdString();
    // A port that is not a number cannot be checked.
    type(QStringLiteral("address"), QStringLiteral("127.0.0.1:abc"));
    EXPECT_FALSE(enabled(QStringLiteral("checkConnection")));
    EXPECT_TRUE(Realms::get().list<OrderFulfillmentDisplay>().empty());
}

TEST_F(DisplayRoad, ASaveTheStoreRefusesShowsTheErrorAndKeepsTheFormAndItsValues)
{
    openApp();
    openNewForm();
    type(QStringLiteral("name"), QStringLiteral("Dapur"));
    type(QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    tick(QStringLiteral("select_all"));
    // The store refuses every new display from now on.
    ASSERT_EQ(sqlite3_exec(Realms::get().handle(),
                           "CREATE TEMP TRIGGER refuse BEFORE INSERT ON \"OrderFulfillmentDisplay\" "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    std::optional<QString> shown;
    ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay(QStringLiteral("errorOverlay"))).has_value(); }));
    // The failure shows the generic error overlay. No success overlay appears, the loader is
    // hidden, and the form keeps its values so the save can be tried again.
    EXPECT_EQ(*shown, i18n::tr("there_is_something_wrong_please_try_again_later"));
    EXPECT_FALSE(visibleInDisplayRoad<QWidget>(app.get(), QStringLiteral("successOverlay")));
    EXPECT_FALSE(app->loaderOverlay()->isVisible());
    ASSERT_TRUE(form());
    EXPECT_EQ(form()->display()->name(), QStringLiteral("Dapur"));
    EXPECT_TRUE(enabled(QStringLiteral("save"))) << "the cashier can save again";
    EXPECT_TRUE(Realms::get().list<OrderFulfillmentDisplay>().empty());
    // The trigger is dropped so later writes on this connection are not refused.
    sqlite3_exec(Realms::get().handle(), "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
}

TEST_F(DisplayRoad, TheSearchOpensTheScannerOnPort4040AndBackLeavesTheAddress)
{
    openApp();
    openNewForm();
    type(QStringLiteral("address"), QStringLiteral("127.0.0.1:5000"));
    press(QStringLiteral("networkScan"));
    ASSERT_TRUE(waitFor([&] { return location() == routes::device_setup::networkScanner; }));
    // The scanner route gets port 4040 through the route's extra value.
    EXPECT_EQ(NetworkScannerRoute::portOf(TopRoute::innermost(router())->state().extra), 4040);
    // Popping without a value leaves the typed address, including its port.
    router().pop();
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_EQ(form()->display()->address(), QStringLiteral("127.0.0.1:5000"));

    // An address handed back replaces the typed one, port included.
    press(QStringLiteral("networkScan"));
    ASSERT_TRUE(waitFor([&] { return location() == routes::device_setup::networkScanner; }));
    // A value handed back replaces the whole address, so the typed port 5000 is dropped.
    router().pop(router::Value(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(waitFor([&] { return form() && form()->display()->address() == QStringLiteral("127.0.0.2"); }));
    auto* field = visibleInDisplayRoad<QWidget>(app.get(), QStringLiteral("address"));
    ASSERT_TRUE(field);
    auto* line = field->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("127.0.0.2"));
}

TEST_F(DisplayRoad, WithAnEmptyCatalogueNoNewDisplayIsValidAndUntickingClearsStoredCategories)
{
    // With every Item removed, the form lists no categories and shows its no-data widget.
    Realms::get().write([] { Realms::get().removeAll<Item>(); });
    const OrderFulfillmentDisplay old = stored(QStringLiteral("Dapur"), QStringLiteral("127.0.0.1:1"), {7, 8});
    openApp();
    openNewForm();
    EXPECT_TRUE(visibleInDisplayRoad<QWidget>(app.get(), QStringLiteral("categoriesNoData")));
    // Select all is on for an empty category list, because every one of zero categories is chosen,
    // yet a new display with no category ids is still invalid.
    EXPECT_TRUE(tile(QStringLiteral("select_all"))->value()) << "every one of no categories is chosen";
    type(QStringLiteral("name"), QStringLiteral("Dapur"));
    type(QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(enabled(QStringLiteral("save")));
    router().pop();
    ASSERT_TRUE(waitFor([&] { return form() == nullptr; }));

    // Opening the form by its edit route, with the id in hex, loads the stored display with its
    // stale categories 7 and 8, which keep it valid.
    go(QStringLiteral("/order-fulfillment-displays/") + old.id().toHex());
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_TRUE(enabled(QStringLiteral("save"))) << "stored categories keep it valid";
    // Unticking select all clears even ids that are not in the catalogue, which leaves the display
    // invalid.
    tick(QStringLiteral("select_all"));
    EXPECT_TRUE(form()->display()->categories().isEmpty());
    EXPECT_FALSE(enabled(QStringLiteral("save")));
}

// ---- Tables -----------------------------------------------------------------------------------

TEST(DisplayForm, ValidWithANameAnAddressAndACategory)
{
    // A blank name made of spaces counts as a name. Missing or empty names and addresses, and an
    // empty category list, make the display invalid. Category ids are not checked against the
    // catalogue.
    const struct {
        const char* name;
        std::optional<QString> displayName;
        std::optional<QString> address;
        QList<qint64> categories;
        bool valid;
    } cases[] = {
        {"complete", QStringLiteral("Dapur"), QStringLiteral("127.0.0.1"), {1}, true},
        {"blank name counts", QStringLiteral("  "), QStringLiteral("127.0.0.1"), {1}, true},
        {"no name", std::nullopt, QStringLiteral("127.0.0.1"), {1}, false},
        {"empty name", QString(), QStringLiteral("127.0.0.1"), {1}, false},
        {"no address", QStringLiteral("Dapur"), std::nullopt, {1}, false},
        {"empty address", QStringLiteral("Dapur"), QString(), {1}, false},
        {"no category", QStringLiteral("Dapur"), QStringLiteral("127.0.0.1"), {}, false},
        {"categories no longer listed", QStringLiteral("Dapur"), QStringLiteral("127.0.0.1"), {998, 999}, true},
    };
    for (const auto& c : cases) {
        const OrderFulfillmentDisplay d(objectdb::ObjectId::generate(),
                                        {.name = c.displayName, .address = c.address, .categories = c.categories});
        EXPECT_EQ(OrderFulfillmentDisplayFormPage::isValid(d), c.valid) << c.name;
    }
}

TEST(DisplayAddress, HostAndPortDefaultTo4040)
{
    // The port after the colon is used except for 80, which falls back to 4040, as does a missing
    // port. A non-numeric port gives an empty host and 4040, for example "x:abc".
    const struct {
        const char* address;
        const char* host;
        int port;
    } cases[] = {
        {"x", "x", 4040},
        {"x:80", "x", 4040},
        {"x:5000", "x", 5000},
        {"192.168.1.20", "192.168.1.20", 4040},
        {"192.168.1.20:80", "192.168.1.20", 4040},
        {"192.168.1.20:5000", "192.168.1.20", 5000},
        {"", "", 4040},
        {"x:abc", "", 4040},
    };
    for (const auto& c : cases) {
        const OrderFulfillmentDisplay d(objectdb::ObjectId::generate(), {.address = QString::fromLatin1(c.address)});
        EXPECT_EQ(OrderFulfillmentDisplayExtension::hostname(d), QString::fromLatin1(c.host)) << c.address;
        EXPECT_EQ(OrderFulfillmentDisplayExtension::port(d), c.port) << c.address;
    }
}

TEST(DisplayCategories, SelectAllAddsTheMissingInListOrderAndUntickingClearsEvenStaleIds)
{
    const QList<Category> listed{{3, QStringLiteral("Makanan")}, {1, QStringLiteral("Minuman")}, {2, {}}};
    // allChosen needs every listed id to be in the choice, in any order. Extra ids such as 99 are
    // ignored.
    EXPECT_FALSE(CategoryChoice::allChosen(listed, {3, 1}));
    EXPECT_TRUE(CategoryChoice::allChosen(listed, {2, 1, 3, 99}));
    EXPECT_TRUE(CategoryChoice::allChosen({}, {})) << "every one of no categories";
    // Selecting all keeps the current ids and appends the missing listed ones in list order, for
    // example 1, 99 plus 3 and 2.
    EXPECT_EQ(CategoryChoice::selectAll(true, listed, {1, 99}), (QList<qint64>{1, 99, 3, 2}));
    // Unticking select all clears everything, stale ids included, even with no listed categories.
    EXPECT_EQ(CategoryChoice::selectAll(false, listed, {1, 99, 3}), QList<qint64>{});
    EXPECT_EQ(CategoryChoice::selectAll(false, {}, {7, 8}), QList<qint64>{});
    // toggled removes an id that is present and appends one that is absent.
    EXPECT_EQ(CategoryChoice::toggled(1, {3, 1, 2}), (QList<qint64>{3, 2}));
    EXPECT_EQ(CategoryChoice::toggled(1, {3}), (QList<qint64>{3, 1}));
}

TEST(DisplayHandshakeAnswer, ChallengesAreAnsweredWithTheLinksSharedTextAndOnlyTheExactBannerConfirms)
{
    // This is a plain TEST with no fixture, so it sets the shared text itself and clears it at the
    // end.
    OrderFulfillmentDisplays::setSharedText(kSharedFulfillmentDisplayRoad);
    const QString challenge = QStringLiteral("Quorv order fulfillment display : authentication required");
    const QString banner = QStringLiteral("Quorv order fulfillment display : successfully authenticated");
    // The expected answer is "auth " followed by the md5 of the shared text joined with the
    // challenge number as decimal text.
    const auto answerFor = [](const char* n) {
        return (QStringLiteral("auth ") + Generals::md5(kSharedFulfillmentDisplayRoad + QString::fromLatin1(n)))
            .toUtf8();
    };
    using Kind = DisplayTestConnection::Reply::Kind;
    const struct {
        const char* name;
        QString text;
        Kind kind;
        QByteArray answer;
    } cases[] = {
        {"leading zeros dropped", challenge + QStringLiteral(" (007)"), Kind::answer, answerFor("7")},
        {"no space before the number", challenge + QStringLiteral("(123)"), Kind::answer, answerFor("123")},
        {"among other text", QStringLiteral("hello ") + challenge + QStringLiteral(" (55) bye"), Kind::answer,
         answerFor("55")},
        {"first challenge counts", challenge + QStringLiteral(" (1)") + challenge + QStringLiteral(" (2)"),
         Kind::answer, answerFor("1")},
        {"largest 64-bit number", challenge + QStringLiteral(" (9223372036854775807)"), Kind::answer,
         answerFor("9223372036854775807")},
        {"number too large for 64 bits", challenge + QStringLiteral(" (9223372036854775808)"), Kind::ignore, {}},
        {"no number", challenge + QStringLiteral(" ()"), Kind::ignore, {}},
        {"other case", challenge.toLower() + QStringLiteral(" (5)"), Kind::ignore, {}},
        {"banner", banner, Kind::confirmed, {}},
        {"banner with other text", banner + QStringLiteral(" ok"), Kind::ignore, {}},
        {"other text", QStringLiteral("hello"), Kind::ignore, {}},
    };
    for (const auto& c : cases) {
        const DisplayTestConnection::Reply reply = DisplayTestConnection::readChunk(c.text);
        EXPECT_EQ(reply.kind, c.kind) << c.name;
        EXPECT_EQ(reply.text, c.answer) << c.name;
    }
    OrderFulfillmentDisplays::setSharedText({});
}

// A display that takes the connection but never confirms: after its wait the test closes the
// connection and fails; one that refuses fails at once with the connection's message.
TEST(DisplayTestTimeout, ADisplayThatNeverConfirmsFailsTheTestAfterItsWait)
{
    // The virtual clock drives the confirmation wait, so the timeout is reached by advancing the
    // clock, not by sleeping.
    auto clock = std::make_shared<bloc::VirtualClock>();
    bloc::Clock::setInstance(clock);
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTcpSocket* accepted = nullptr;
    // The server accepts the connection but never writes, so no challenge and no banner are ever
    // received.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { accepted = silent.nextPendingConnection(); });

    DisplayTestConnection* test = DisplayTestConnection::start(QStringLiteral("127.0.0.1"), silent.serverPort());
    QSignalSpy finished(test, &DisplayTestConnection::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted != nullptr; }, 5000));
    // A short real wait lets pending socket events run before the virtual clock is moved.
    QTest::qWait(50);
    // One millisecond short of kConfirmTimeoutMs nothing has finished. The last millisecond ends
    // it with false and the translated failure message.
    clock->advance(DisplayTestConnection::kConfirmTimeoutMs - 1);
    EXPECT_EQ(finished.count(), 0);
    clock->advance(1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_EQ(finished.first().at(1).toString(), i18n::tr("order_fulfillment_display_test_failed"));
    // On the server side the accepted socket becomes unconnected, showing that the test closed its
    // connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted->state() == QAbstractSocket::UnconnectedState; }, 5000))
        << "the test connection is closed";

    const quint16 refused = refusedPort();
    DisplayTestConnection* second = DisplayTestConnection::start(QStringLiteral("127.0.0.1"), refused);
    QSignalSpy failed(second, &DisplayTestConnection::finished);
    // A refused port fails on its own, without the clock, with a message that starts with the host
    // and port.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 5000));
    EXPECT_TRUE(
        failed.first().at(1).toString().startsWith(QStringLiteral("Connection to 127.0.0.1:%1 failed: ").arg(refused)));
    bloc::Clock::resetInstance();
}

// With QUORVEL_PICTURES_DIR set: the list empty and with rows (one display paired, one not),
// and the form new and editing, in both themes and both layouts.
TEST_F(DisplayRoad, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    // The first-use tour was taken already.
    QStringList shown;
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    Preferences::setStrings(shown);
    FakeFulfillmentDisplay display(kSharedFulfillmentDisplayRoad);
    openApp();
    // Runs the given shot for each theme mode and both window sizes. The file name suffix is built
    // from the size and "dark" for mode 2 or "light" otherwise.
    const auto each = [&](const std::function<void(const QString&)>& shoot) {
        for (int mode : {1, 2}) {
            App::controller<MainBloc>().add(MainThemeChanged{mode});
            for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
                app->resize(size);
                pause(200);
                const QString suffix = QStringLiteral("%1x%2_%3.png")
                                           .arg(size.width())
                                           .arg(size.height())
                                           .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
                shoot(suffix);
            }
        }
    };
    // Waits for layout and for one-shot animations to finish before grabbing the whole app window.
    const auto save = [&](const QString& name, const QString& suffix) {
        pause(400);
        EXPECT_TRUE(waitForOneShotAnimations(*app)) << name.toStdString();
        app->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('_') + suffix);
    };
    each([&](const QString& suffix) {
        go(routes::device_setup::fulfillmentDisplays);
        save(QStringLiteral("fulfillment_display_list_empty"), suffix);
    });

    QList<qint64> some;
    for (const Category& c : ItemDao::categories().mid(0, 2))
        some << c.id;
    // One display points at the fake with the right shared text, so it pairs. The other has a long
    // name and a refused port, so its row shows the error dot and a wrapped title.
    const OrderFulfillmentDisplay kitchen = stored(QStringLiteral("Dapur utama"), display.address(), some);
    stored(QStringLiteral("Bar minuman dingin di lantai dua dekat tangga"),
           QStringLiteral("127.0.0.1:%1").arg(refusedPort()), some);
    // The link starts only after both displays are stored, so it connects to the stored ones and
    // the test waits until the kitchen display has paired.
    startLink();
    ASSERT_TRUE(waitFor([&] {
        PersistentSocket* link = OrderFulfillmentDisplays::getInstance().socketFor(kitchen.id());
        return link && link->authenticated();
    }));
    each([&](const QString& suffix) {
        go(routes::device_setup::fulfillmentDisplays);
        save(QStringLiteral("fulfillment_display_list"), suffix);
        go(routes::device_setup::fulfillmentDisplayCreate);
        save(QStringLiteral("fulfillment_display_form_new"), suffix);
        go(QStringLiteral("/order-fulfillment-displays/") + kitchen.id().toHex());
        save(QStringLiteral("fulfillment_display_form_edit"), suffix);
    });
}

// The payment roads as a cashier takes them, in process with real widgets against the fake
// server, printer, card terminal and a recording customer display: an order built through the
// order engine is paid on "/select-payment" → "/payment" (→ "/add-payment", "/qris") and ends on
// the success screen; what was stored, queued, uploaded, printed and shown is read back.

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/contrast.h"
#include "tests/support/fake_card_terminal/fake_card_terminal.h"
#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/fake_server/fake_server.h"
#include "tests/support/picture_waits.h"

#include "quorvel/module/payment/add_payment/add_payment_page.h"
#include "quorvel/module/payment/common/payment_roads.h"
#include "quorvel/module/payment/edc_bca/edc_bca_page.h"
#include "quorvel/module/payment/payment/payment_page.h"
#include "quorvel/module/payment/payment/serial_number_sheet.h"
#include "quorvel/module/payment/payment/single_payment_layout.h"
#include "quorvel/module/payment/qris/qris_page.h"
#include "quorvel/module/payment/select_payment/select_payment_page.h"
#include "quorvel/module/payment/success/order_success_page.h"
#include "quorvel/module/sale/item/item_page.h"
#include "quorvel/module/sale/sale/sale_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "platform/bloc/task_runner.h"
#include "platform/prefs/store.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/app.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/electronic_data_captures.h"
#include "quorvel/peripheral/external_displays.h"
#include "quorvel/peripheral/order_receipts.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/realm/printer_dao.h"
#include "quorvel/realm/promotion_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/background_service.h"
#include "quorvel/widget/payment_type_select_widget.h"

#include "platform/barcode/barcode_reader.h"
#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "base/src/list/base_grid_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/list/tile_delegate.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/pull_to_refresh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using fakeserver::FakeServer;
using testsupport::FakeCardTerminal;
using testsupport::FakePrinter;
using D = Decimal128Extension;
using testsupport::backgroundOf;
using testsupport::inkContrast;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The customer display: every message the payment screens hand it.
class RecordingDisplay : public SecondaryDisplayPort {
public:
    QList<QVariantMap> messages;
    QCoro::Task<std::optional<QList<Display>>> getDisplays() override { co_return std::nullopt; }
    QCoro::Task<std::optional<bool>> hideSecondaryDisplay(qint64) override { co_return std::nullopt; }
    QCoro::Task<void> transferDataToPresentation(const QVariant& data) override
    {
        messages.append(data.toMap());
        co_return;
    }
    void listen(QObject*, std::function<void(const QVariant&)>) override {}
    QList<QVariantMap> ofType(const QString& type) const
    {
        QList<QVariantMap> found;
        for (const QVariantMap& m : messages)
            if (m.value(QStringLiteral("type")).toString() == type)
                found.append(m);
        return found;
    }
};

enum class Road { split, coupon, points, qris, cardApproved, cardDeclined, cardSilent };

struct RoadCase {
    Road road;
    const char* name;
    bool paid;
};

class PaymentRoad : public ::testing::Test {
protected:
    // One signed-in application against the demo outlet for the whole suite: the first
    // synchronisation is the slow part of every road, and the roads share nothing but the
    // catalogue (each builds and pays its own order).
    static void SetUpTestSuite()
    {
        ShellFixture::freshApplicationState();
        server = new FakeServer;
        server->dataset().makeDemoOutlet(12, 6);
        server->installDefaultRoutes();
        ASSERT_TRUE(server->start(FakeServer::Scheme::Http));
        ShellFixture::pointAppAt(*server);
        OrderReceipts::install();
        display = std::make_shared<RecordingDisplay>();
        setDisplayManager(display);
        payment_roads::PayHold::reset();

        app = new App;
        app->resize(1280, 720);
        app->show();
        ASSERT_TRUE(waitFor([] { return app->router()->location() == QStringLiteral("/sign-in"); }));
        for (auto [field, text] :
             {std::pair{"email", server->dataset().email}, {"password", server->dataset().password}}) {
            auto* box = app->findChild<QWidget*>(QString::fromLatin1(field));
            ASSERT_TRUE(box);
            auto* edit = box->findChild<QLineEdit*>();
            edit->setFocus();
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(app->findChild<QAbstractButton*>(QStringLiteral("signIn")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return app->router()->location() == QStringLiteral("/"); }));
        ASSERT_TRUE(waitFor([] { return Realms::get().count<Item>() > 0; }));
        // The upload loop, as the start-up runs it.
        QCoro::waitFor(api::BackgroundService::getInstance().initialize());
        // The guided tours were taken before; the tour's own road gives the payment steps back.
        QStringList shown;
        for (Guidance step : GuidanceInfo::values())
            shown << GuidanceInfo::id(step);
        Preferences::setStrings(shown);
        Guidances::tour().stop();
        // Confirmations are asked for the cash road; the double-press test turns them off.
        Preferences::remove(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY);
    }

    static void TearDownTestSuite()
    {
        ShellFixture::waitForControllers();
        delete app;
        app = nullptr;
        ShellFixture::resetApplicationState();
        api::BackgroundService::resetInstance();
        api::ApiManager::resetClient();
        api::ConnectionManager::resetInstance();
        api::ServerSettings::reset();
        PrintDocuments::resetInstance();
        setDisplayManager(nullptr);
        server->stop();
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        display->messages.clear();
        Preferences::remove(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY);
        // Each road starts on the wide window, whatever size the road before it left.
        app->resize(1280, 720);
        app->router()->go(QStringLiteral("/"));
        pump(50);
    }

    // Two demo items through the order engine (times `quantity` each); the open order.
    static Order buildOrder(double quantity = 1, std::optional<qint64> customerServerId = std::nullopt)
    {
        Orders::getInstance().setCurrentOrder(std::nullopt);
        const QList<Item> items = ItemDao::all();
        api::ChannelItem channel;
        const auto& outlet = Privates::currentOutlet();
        channel.id = outlet.defaultChannelId.value_or(outlet.channels.empty() ? 0 : outlet.channels.front().id);
        for (const auto& c : outlet.channels)
            if (c.id == channel.id)
                channel = c;
        for (int i = 0; i < 2; ++i) {
            const Item& item = items.at(i);
            const double price = D::numValue(item.price());
            const bool added = QCoro::waitFor(Orders::getInstance().saveLine(
                price * quantity, channel, item, price, std::nullopt, std::nullopt, price, quantity, {}, {}));
            EXPECT_TRUE(added);
        }
        if (customerServerId) {
            for (const Customer& c : CustomerDao::all())
                if (c.serverId() == customerServerId)
                    Orders::getInstance().updateCustomer(c);
        }
        return *Orders::getInstance().currentOrder();
    }

    template <class T> static T* visible(const QString& name = {})
    {
        T* found = nullptr;
        for (T* w : app->findChildren<T*>(name))
            if (w->isVisible())
                found = w;
        return found;
    }

    template <class T> static T* waitVisible(const QString& name = {})
    {
        T* found = nullptr;
        waitFor([&] { return (found = visible<T>(name)) != nullptr; }, 20000);
        return found;
    }

    static void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void clickNamed(const QString& name)
    {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(waitFor([&] { return (button = visible<QAbstractButton>(name)) && button->isEnabled(); }))
            << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens the payment-type choice with the order and picks the tile titled `title`.
    static PaymentPage* openPayment(const Order& order, const std::optional<QString>& title)
    {
        app->router()->pushRoute(routes::payment::selectPayment, router::Extra{{QStringLiteral("order"), order}});
        auto* choice = waitVisible<SelectPaymentPage>();
        EXPECT_TRUE(choice);
        if (!choice)
            return nullptr;
        if (!title) {
            clickNamed(QStringLiteral("splitPayment"));
        } else {
            PaymentTypeSelectWidget* row = nullptr;
            for (auto* r : choice->findChildren<PaymentTypeSelectWidget*>())
                if (auto* t = r->findChild<QLabel*>(QStringLiteral("title")); t && t->text() == *title)
                    row = r;
            EXPECT_TRUE(row && row->isSelectable()) << title->toStdString();
            if (!row)
                return nullptr;
            QTest::mouseClick(row, Qt::LeftButton);
        }
        return waitVisible<PaymentPage>();
    }

    static std::optional<QString> overlayMessage(const char* kind)
    {
        auto* overlay = visible<QWidget>(QString::fromLatin1(kind));
        if (!overlay)
            return std::nullopt;
        auto* message = overlay->findChild<QLabel*>(QStringLiteral("message"));
        return message ? std::optional<QString>(message->text()) : std::nullopt;
    }

    static void closeOverlay(const char* kind)
    {
        auto* overlay = visible<QWidget>(QString::fromLatin1(kind));
        ASSERT_TRUE(overlay);
        click(overlay->findChild<QAbstractButton*>(QStringLiteral("close")));
        pump(50);
    }

    static int uploadsOf(const QString& number)
    {
        int n = 0;
        for (const auto& o : server->dataset().receivedOrders)
            if (QString::fromStdString(o.value("number", std::string())) == number
                && o.value("status", std::string()) == "CLOSED")
                ++n;
        return n;
    }

    static int queueEntriesOf(const Order& order)
    {
        int n = 0;
        for (const SyncQueue& entry : Realms::get().all<SyncQueue>())
            if (entry.referenceId() == order.id().toHex())
                ++n;
        return n;
    }

    // The order stored paid, uploaded closed exactly once, its queue entry gone.
    static void expectStoredAndUploadedOnce(const Order& order)
    {
        const QString number = order.number().value_or(QString());
        const std::optional<Order> stored = OrderDao::find(order.id());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status(), QStringLiteral("CLOSED"));
        ASSERT_TRUE(waitFor([&] { return uploadsOf(number) >= 1 && queueEntriesOf(order) == 0; }));
        // A further upload round would send a second copy; give it the time of one.
        pump(5500);
        EXPECT_EQ(uploadsOf(number), 1);
        for (const auto& o : server->dataset().receivedOrders)
            if (QString::fromStdString(o.value("number", std::string())) == number
                && o.value("status", std::string()) == "CLOSED") {
                EXPECT_DOUBLE_EQ(o.value("total", -1.0), D::numValue(stored->total()));
                EXPECT_EQ(o.value("status", std::string()), "CLOSED");
                double paid = 0;
                for (const auto& p : o["payments"])
                    paid += p.value("amount", 0.0);
                EXPECT_DOUBLE_EQ(paid, D::numValue(OrderExtension::amountPaid(*stored)));
            }
    }

    static inline FakeServer* server = nullptr;
    static inline App* app = nullptr;
    static inline std::shared_ptr<RecordingDisplay> display;
};

TEST_F(PaymentRoad, CashWithChangePrintsUploadsOnceAndTellsTheDisplay)
{
    FakePrinter printer;
    PrinterDao::save(Printer(objectdb::ObjectId::generate(), 58, 32, QStringLiteral("FONT_A"), true, 0, 0, true,
                             QStringLiteral("STYLE_1"), false, false, QStringLiteral("EACH_CATEGORY"),
                             QStringLiteral("ALWAYS"), false, 40, 30, 10, 20, 12,
                             {.name = QStringLiteral("Kasir"),
                              .interface = QStringLiteral("ETHERNET"),
                              .address = printer.address(),
                              .param1 = 2000,
                              .cashDrawerCommand = QStringLiteral("27;112;0;60;255")}));
    const Order order = buildOrder();
    const double total = D::numValue(order.total());
    ASSERT_GT(total, 0);

    PaymentPage* page = openPayment(order, i18n::tr("cash"));
    ASSERT_TRUE(page);
    // The field opens at the total; the total chip and 5.000 on top leave 5.000 change.
    EXPECT_EQ(page->enteredAmount(), total);
    clickNamed(QStringLiteral("chipTotal"));
    clickNamed(QStringLiteral("chip_5000"));
    ASSERT_TRUE(waitVisible<QLineEdit>(QStringLiteral("amountField")));
    EXPECT_EQ(visible<QLineEdit>(QStringLiteral("amountField"))->text(), Formats::spell(total + 5000));
    clickNamed(QStringLiteral("payButton"));
    clickNamed(QStringLiteral("positive"));

    auto* success = waitVisible<OrderSuccessPage>();
    ASSERT_TRUE(success);
    const QString number = success->order().number().value_or(QString());
    EXPECT_EQ(success->order().id(), order.id());
    EXPECT_EQ(
        success->findChild<QWidget*>(QStringLiteral("change"))->findChild<QLabel*>(QStringLiteral("value"))->text(),
        Formats::spell(5000.0));
    // The paid order was the open one: the cart is empty now.
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr);

    // The receipt with the drawer pulse, on the press of "receipt".
    clickNamed(QStringLiteral("printReceipt"));
    ASSERT_TRUE(printer.waitForJobs(1, 10000));
    const auto elements = testsupport::EscPosDecoder::decode(printer.jobs().first());
    EXPECT_TRUE(std::any_of(elements.begin(), elements.end(),
                            [](const auto& e) { return e.kind == testsupport::PrintedElement::Pulse; }));
    EXPECT_TRUE(testsupport::EscPosDecoder::lines(printer.jobs().first()).join('\n').contains(number));

    expectStoredAndUploadedOnce(success->order());

    // The customer display: the success message with the paid order, then the idle message.
    const auto successes = display->ofType(QStringLiteral("success"));
    ASSERT_EQ(successes.size(), 1);
    EXPECT_EQ(successes.first().value(QStringLiteral("data")).toMap().value(QStringLiteral("number")).toString(),
              number);
    clickNamed(QStringLiteral("finish"));
    ASSERT_TRUE(waitFor([] { return !display->messages.isEmpty() && display->messages.last().isEmpty(); }));
    for (const Printer& p : PrinterDao::all())
        PrinterDao::remove(p);
}

// The whole sale as a cashier takes it: "/sale" → two tiles, each through the line editor → the
// open order beside the catalogue → its pay button → cash → success; the server gets the order once
// with the amounts the engine priced.
TEST_F(PaymentRoad, FromTheSaleScreenThroughTheLineEditorAndTheOrderDetailToSuccess)
{
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    Orders::getInstance().setCurrentOrder(std::nullopt);
    app->router()->go(routes::sale::sale);
    SalePage* sale = waitVisible<SalePage>();
    ASSERT_TRUE(sale);
    ASSERT_TRUE(waitFor([&] { return sale->catalogueGrid() && sale->catalogueGrid()->isVisible(); }));

    // Plain items only: no modifier to choose, no serial number, no stock check to pass.
    QList<int> rows;
    for (int row = 0; row < int(sale->shownItems().size()) && rows.size() < 2; ++row) {
        const Item& item = sale->catalogue().items[size_t(sale->shownItems()[size_t(row)])];
        if (item.id() != 1 && !item.serialized() && !item.forbidMinusStock() && item.modifierGroups().isEmpty())
            rows.append(row);
    }
    ASSERT_EQ(rows.size(), 2);
    for (int row : rows) {
        BaseGridView* grid = sale->catalogueGrid();
        grid->scrollTo(sale->catalogueModel()->index(row));
        const QRect button = grid->tileDelegate()->actionRect(grid->visualRect(sale->catalogueModel()->index(row)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
        ASSERT_TRUE(waitVisible<ItemPage>());
        clickNamed(QStringLiteral("itemSave"));
        ASSERT_TRUE(waitFor([] { return visible<ItemPage>() == nullptr; }));
    }
    ASSERT_TRUE(Orders::getInstance().currentOrder());
    const Order cart = *Orders::getInstance().currentOrder();
    ASSERT_EQ(cart.details().size(), 2);
    Order priced = OrderDao::unmanaged(cart);
    OrderExtension::calculate(priced);
    EXPECT_EQ(D::numValue(cart.total()), D::numValue(priced.total()));

    // The order detail beside the catalogue hands the open order to the payment choice.
    clickNamed(QStringLiteral("payment"));
    auto* choice = waitVisible<SelectPaymentPage>();
    ASSERT_TRUE(choice);
    PaymentTypeSelectWidget* cash = nullptr;
    for (auto* r : choice->findChildren<PaymentTypeSelectWidget*>())
        if (auto* t = r->findChild<QLabel*>(QStringLiteral("title")); t && t->text() == i18n::tr("cash"))
            cash = r;
    ASSERT_TRUE(cash);
    QTest::mouseClick(cash, Qt::LeftButton);
    ASSERT_TRUE(waitVisible<PaymentPage>());
    clickNamed(QStringLiteral("payButton"));

    auto* success = waitVisible<OrderSuccessPage>();
    ASSERT_TRUE(success);
    EXPECT_EQ(success->order().id(), cart.id());
    EXPECT_EQ(D::numValue(success->order().total()), D::numValue(priced.total()));
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr);
    expectStoredAndUploadedOnce(success->order());
    clickNamed(QStringLiteral("finish"));
}

// A payment type added on the server while the choice is open appears when the list is pulled.
TEST_F(PaymentRoad, PullingThePaymentTypeChoiceBringsTypesChangedOnTheServer)
{
    const Order order = buildOrder();
    app->router()->pushRoute(routes::payment::selectPayment, router::Extra{{QStringLiteral("order"), order}});
    auto* choice = waitVisible<SelectPaymentPage>();
    ASSERT_TRUE(choice);
    const QString added = QStringLiteral("Voucher Mall");
    const auto listed = [&] {
        auto* shown = visible<SelectPaymentPage>();
        if (!shown)
            return false;
        for (auto* label : shown->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == added)
                return true;
        return false;
    };
    EXPECT_FALSE(listed());
    server->dataset().upsert(QStringLiteral("PTY"),
                             {{"id", 40},
                              {"name", added.toStdString()},
                              {"discountType", "%"},
                              {"discount", 0},
                              {"inputable", false},
                              {"referenceNumberMandatory", false},
                              {"start", nullptr},
                              {"end", nullptr}});
    auto* scroll = visible<QWidget>(QStringLiteral("selectPaymentList"));
    ASSERT_TRUE(scroll);
    auto* pull = scroll->findChild<PullToRefresh*>();
    ASSERT_TRUE(pull);
    pull->refresh();
    ASSERT_TRUE(waitFor(listed));
    const QList<PaymentType>& types = visible<SelectPaymentPage>()->paymentTypes();
    EXPECT_TRUE(std::any_of(types.begin(), types.end(), [&](const PaymentType& t) { return t.name() == added; }));
    app->router()->pop();
    pump(50);
}

// The payment's own reloads of promotions and loyalty programmes store what changed on the
// server since the last download, and say nothing went wrong.
TEST_F(PaymentRoad, ReloadingPromotionsAndLoyaltyProgramsTakesTheServersChanges)
{
    struct Case {
        const char* menu;
        const char* button;
        const char* code;
        VersionKey key;
    };
    for (const Case& c : {Case{"menu_promotion", "reloadPromotions", "PRM", VersionKey::PROMOTION},
                          Case{"menu_loyalty_point", "reloadLoyalty", "LYT", VersionKey::LOYALTY_PROGRAM}}) {
        SCOPED_TRACE(c.button);
        // Customer 5 is a member: the loyalty section opens for it.
        PaymentPage* page = openPayment(buildOrder(1, 5), i18n::tr("cash"));
        ASSERT_TRUE(page);
        clickNamed(QString::fromLatin1(c.menu));
        fakeserver::Json row = server->dataset().table(QString::fromLatin1(c.code)).rows.front();
        row.erase("version"); // the change gets the table's next version
        server->dataset().upsert(QString::fromLatin1(c.code), row);
        const qint64 latest = server->dataset().table(QString::fromLatin1(c.code)).latestVersion();
        ASSERT_LT(VersionDao::last(c.key), latest);

        clickNamed(QString::fromLatin1(c.button));
        ASSERT_TRUE(waitFor([&] { return VersionDao::last(c.key) == latest; }, 5000));
        pump(50);
        EXPECT_FALSE(overlayMessage("errorOverlay").has_value());
        app->router()->pop();
        pump(50);
        app->router()->pop();
        pump(50);
    }
}

TEST_F(PaymentRoad, TwoPressesOfPayStoreAndQueueOneOrder)
{
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    // A saved order that is not the open one: paying it leaves the cart alone.
    const Order order = buildOrder();
    Order saved = OrderDao::unmanaged(order);
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().save(saved)).stored());
    ASSERT_TRUE(waitFor([&] { return queueEntriesOf(saved) == 0; }));
    const Order cart = buildOrder();

    PaymentPage* page = openPayment(saved, i18n::tr("cash"));
    ASSERT_TRUE(page);
    auto* pay = visible<QAbstractButton>(QStringLiteral("payButton"));
    auto* field = visible<QLineEdit>(QStringLiteral("amountField"));
    // Two presses within one frame, then Enter held down on the amount field.
    QTest::mouseClick(pay, Qt::LeftButton);
    QTest::mouseClick(pay, Qt::LeftButton);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(field, Qt::Key_Return, Qt::NoModifier, -1);
    ASSERT_TRUE(waitVisible<OrderSuccessPage>());
    pump(200);
    EXPECT_LE(queueEntriesOf(saved), 1);
    expectStoredAndUploadedOnce(saved);
    ASSERT_NE(Orders::getInstance().currentOrder(), nullptr);
    EXPECT_EQ(Orders::getInstance().currentOrder()->id(), cart.id());
}

// Sale after sale while on-demand upload passes and version checks pile up behind the running
// ones, as the account page and push messages start them: every wait on a running pass or check
// ends, and every sale reaches the server once. Under AddressSanitizer this road shows a late
// signal resuming a wait that already ended.
TEST_F(PaymentRoad, SaleAfterSaleWhilePassesAndChecksPileUp)
{
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    auto& service = api::BackgroundService::getInstance();
    auto counters = std::make_shared<int>(0);
    auto finished = [](QCoro::Task<void> work, std::shared_ptr<int> done) -> QCoro::Task<void> {
        co_await std::move(work);
        ++*done;
    };
    std::vector<Order> sold;
    const int sales = 12;
    for (int i = 0; i < sales; ++i) {
        const Order order = buildOrder();
        ASSERT_TRUE(openPayment(order, i18n::tr("cash")));
        for (int k = 0; k < 3; ++k) {
            bloc::TaskRunner::global().run(finished(service.sendPendingData(), counters),
                                           QStringLiteral("stress pass"));
            bloc::TaskRunner::global().run(finished(service.checkVersion(), counters), QStringLiteral("stress check"));
        }
        clickNamed(QStringLiteral("payButton"));
        auto* success = waitVisible<OrderSuccessPage>();
        ASSERT_TRUE(success);
        sold.push_back(success->order());
        app->router()->go(QStringLiteral("/"));
        pump(20);
    }
    ASSERT_TRUE(waitFor([&] { return *counters == sales * 6; }, 60000)) << *counters << " waits ended";
    bloc::TaskRunner::global().run(service.sendPendingData(), QStringLiteral("last pass"));
    for (const Order& order : sold) {
        const QString number = order.number().value_or(QString());
        ASSERT_TRUE(waitFor([&] { return uploadsOf(number) >= 1 && queueEntriesOf(order) == 0; }))
            << number.toStdString();
        EXPECT_EQ(uploadsOf(number), 1) << number.toStdString();
    }
}

TEST_F(PaymentRoad, SplitPaymentPressedTwiceStoresOneOrder)
{
    const Order order = buildOrder();
    const double total = D::numValue(order.total());
    PaymentPage* page = openPayment(order, std::nullopt);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitVisible<QAbstractButton>(QStringLiteral("payButton")));
    EXPECT_FALSE(visible<QAbstractButton>(QStringLiteral("payButton"))->isEnabled());

    // Part one in cash, part two (the rest) on a stored type with a reference.
    clickNamed(QStringLiteral("addPayment"));
    auto* add = waitVisible<AddPaymentPage>();
    ASSERT_TRUE(add);
    QTest::keyClicks(add->findChild<QWidget*>(QStringLiteral("amount"))->findChild<QLineEdit*>(),
                     QStringLiteral("5000"));
    clickNamed(QStringLiteral("payPart"));
    ASSERT_TRUE(waitFor([&] { return page->after().payments().size() == 1 && visible<AddPaymentPage>() == nullptr; }));
    ASSERT_TRUE(waitVisible<QAbstractButton>(QStringLiteral("payButton")));
    EXPECT_FALSE(visible<QAbstractButton>(QStringLiteral("payButton"))->isEnabled());

    clickNamed(QStringLiteral("addPayment"));
    add = waitVisible<AddPaymentPage>();
    ASSERT_TRUE(add);
    for (const PaymentType& t : PaymentTypeDao::all())
        if (t.name() == QStringLiteral("Debit BCA"))
            add->choose(t);
    clickNamed(QStringLiteral("max"));
    QTest::keyClicks(add->findChild<QWidget*>(QStringLiteral("reference"))->findChild<QLineEdit*>(),
                     QStringLiteral("REF-77"));
    clickNamed(QStringLiteral("payPart"));
    ASSERT_TRUE(waitFor([&] { return page->after().payments().size() == 2; }));

    auto* pay = waitVisible<QAbstractButton>(QStringLiteral("payButton"));
    ASSERT_TRUE(waitFor([&] { return pay->isEnabled(); }));
    QTest::mouseClick(pay, Qt::LeftButton);
    QTest::mouseClick(pay, Qt::LeftButton);
    auto* success = waitVisible<OrderSuccessPage>();
    ASSERT_TRUE(success);
    EXPECT_EQ(success->order().payments().size(), 2);
    EXPECT_DOUBLE_EQ(D::numValue(OrderExtension::amountPaid(success->order())), total);
    expectStoredAndUploadedOnce(success->order());
}

// The QRIS screen asks the server only when the cashier presses its check button: left open
// longer than any polling pace, it sends nothing; each press sends one check, and an unpaid code
// leaves the screen as it was.
TEST_F(PaymentRoad, QrisAsksTheServerOnlyWhenTheCashierChecks)
{
    const Order order = buildOrder();
    const QString number = order.number().value_or(QString());
    PaymentType dana = PaymentTypeDao::all().at(0);
    for (const PaymentType& t : PaymentTypeDao::all())
        if (t.name() == QStringLiteral("DANA-OFFICIAL"))
            dana = t;
    api::PayWithQrisResponse response;
    response.qris = QStringLiteral("00020101021226QRIS-DEMO-") + number;
    const QString verify = QStringLiteral("/rest/api/v8/orders/verify-qris");
    const qsizetype before = server->requests("GET", verify).size();

    app->router()->pushRoute(routes::payment::qris,
                             router::Extra{{QStringLiteral("order"), order},
                                           {QStringLiteral("amount"), D::numValue(order.total())},
                                           {QStringLiteral("paymentType"), dana},
                                           {QStringLiteral("payWithQrisResponse"), response},
                                           {QStringLiteral("splitted"), false}});
    ASSERT_TRUE(waitVisible<QrisPage>());
    pump(3500);
    EXPECT_EQ(server->requests("GET", verify).size(), before);

    for (int press = 1; press <= 2; ++press) {
        clickNamed(QStringLiteral("checkPaymentStatus"));
        ASSERT_TRUE(waitFor([&] { return server->requests("GET", verify).size() == before + press; })) << press;
        pump(200);
    }
    pump(3500);
    EXPECT_EQ(server->requests("GET", verify).size(), before + 2);
    EXPECT_TRUE(visible<QrisPage>());
    EXPECT_FALSE(OrderDao::find(order.id()).has_value());
}

// The serial-number sheet lists a number only once the server accepts it, ignores duplicates,
// and saves only a set as large as the line's quantity.
TEST_F(PaymentRoad, SerialNumberSheetSavesOnlyACompleteCheckedSet)
{
    const qint64 itemId = ItemDao::all().first().id();
    server->dataset().serialNumbers[itemId] = {QStringLiteral("SN-1"), QStringLiteral("SN-2"), QStringLiteral("SN-3")};
    QStringList saved;
    SerialNumberSheet sheet({}, itemId, 2, [&](const QStringList& numbers) { saved = numbers; });
    QCoro::waitFor(sheet.add(QStringLiteral("SN-1")));
    QCoro::waitFor(sheet.add(QStringLiteral("SN-1")));
    EXPECT_EQ(sheet.numbers(), QStringList{QStringLiteral("SN-1")});
    EXPECT_FALSE(sheet.canSave());

    QCoro::waitFor(sheet.add(QStringLiteral("NOT-SOLD")));
    ASSERT_TRUE(waitFor([] { return overlayMessage("errorOverlay").has_value(); }, 5000));
    closeOverlay("errorOverlay");
    EXPECT_EQ(sheet.numbers().size(), 1);

    EXPECT_EQ(QCoro::waitFor(sheet.scanned(QStringLiteral("SN-2"))), std::optional<QString>(QStringLiteral("SN-2")));
    EXPECT_EQ(QCoro::waitFor(sheet.scanned(QStringLiteral("SN-2"))), std::nullopt);
    EXPECT_TRUE(sheet.canSave());
    QCoro::waitFor(sheet.add(QStringLiteral("SN-3")));
    EXPECT_FALSE(sheet.canSave()); // three numbers for two units
    EXPECT_TRUE(saved.isEmpty());
}

// The card-terminal settings: a check against the terminal's address, a failed check named, and
// a confirmed save stored as the payment screens read it.
TEST_F(PaymentRoad, CardTerminalSettingsCheckAndSave)
{
    FakeCardTerminal terminal;
    Preferences::remove(PreferenceKey::EDC_BCA_CONFIGURATION);
    app->router()->pushRoute(routes::payment::cardTerminal);
    auto* page = waitVisible<EdcBcaPage>();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->terminalEnabled());
    page->setTerminalEnabled(true);
    EXPECT_FALSE(page->valid()); // switched on without an address
    auto* address = visible<QLineEdit>(QStringLiteral("edcAddress"));
    QTest::keyClicks(address, terminal.address());
    EXPECT_TRUE(page->valid());

    clickNamed(QStringLiteral("edcCheck"));
    ASSERT_TRUE(waitFor([] { return visible<QWidget>(QStringLiteral("successOverlay")) != nullptr; }, 5000));
    closeOverlay("successOverlay");

    clickNamed(QStringLiteral("edcSave"));
    clickNamed(QStringLiteral("positive"));
    ASSERT_TRUE(waitFor([] { return visible<QWidget>(QStringLiteral("successOverlay")) != nullptr; }, 5000));
    closeOverlay("successOverlay");
    EXPECT_EQ(Preferences::getString(PreferenceKey::EDC_BCA_CONFIGURATION),
              QStringLiteral("{\"enabled\":true,\"address\":\"%1\"}").arg(terminal.address()));
    // The card terminal is now offered.
    EXPECT_TRUE(PaymentTypeSelectWidget::find(PaymentTypeDao::all(), QStringLiteral("ECR-BCA-OFFICIAL")).has_value());

    // A port nobody listens on: the check names the failure.
    app->router()->pushRoute(routes::payment::cardTerminal);
    page = waitVisible<EdcBcaPage>();
    ASSERT_TRUE(page);
    address = visible<QLineEdit>(QStringLiteral("edcAddress"));
    address->setText(QStringLiteral("127.0.0.1:1"));
    clickNamed(QStringLiteral("edcCheck"));
    ASSERT_TRUE(waitFor([] { return overlayMessage("errorOverlay").has_value(); }, 5000));
    EXPECT_TRUE(overlayMessage("errorOverlay")->startsWith(QStringLiteral("Error: ")));
    closeOverlay("errorOverlay");
    Preferences::remove(PreferenceKey::EDC_BCA_CONFIGURATION);
}

// A GoPay code arrives as the address of its image: the screen shows the image it loads.
TEST_F(PaymentRoad, QrisImageAddressIsLoadedAndShown)
{
    QImage code(120, 120, QImage::Format_RGB32);
    code.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    code.save(&buffer, "PNG");
    server->route("GET", QStringLiteral("/qris/code.png"), [png](const fakeserver::RecordedRequest&) {
        return fakeserver::FakeResponse::text(png, 200, "image/png");
    });
    const Order order = buildOrder();
    std::optional<PaymentType> gopay;
    for (const PaymentType& t : PaymentTypeDao::all())
        if (t.name() == QStringLiteral("GOPAY-OFFICIAL"))
            gopay = t;
    ASSERT_TRUE(gopay);
    api::PayWithQrisResponse response;
    response.qris = server->baseUrl(FakeServer::Role::Primary).toString() + QStringLiteral("/qris/code.png");
    app->router()->pushRoute(routes::payment::qris,
                             router::Extra{{QStringLiteral("order"), order},
                                           {QStringLiteral("amount"), D::numValue(order.total())},
                                           {QStringLiteral("paymentType"), *gopay},
                                           {QStringLiteral("payWithQrisResponse"), response},
                                           {QStringLiteral("splitted"), false}});
    QLabel* image = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            image = visible<QLabel>(QStringLiteral("qrisImage"));
            return image && !image->pixmap().isNull();
        },
        10000));
    EXPECT_EQ(image->pixmap().width(), 300);
}

// A deposit payment is confirmed online first: refused, nothing is stored or queued and the
// entry is back at the total; accepted, the order is stored without a queue entry (the server
// has it already).
TEST_F(PaymentRoad, DepositPaymentIsStoredOnlyOnceTheServerTookIt)
{
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    Realms::get().write([] {
        Realms::get().add(PaymentType(90, objectdb::Decimal128(), true, false, 1,
                                      {.name = payment_roads::deposit, .discountType = QStringLiteral("%")}));
    });
    const Order order = buildOrder();
    const QString number = order.number().value_or(QString());
    PaymentPage* page = openPayment(order, payment_roads::deposit);
    ASSERT_TRUE(page);
    const double total = D::numValue(page->after().total());

    server->setBehavior("POST", QStringLiteral("/apis/v1/orders"),
                        FakeServer::Behavior::status(500, R"({"error":"Saldo deposit tidak cukup"})"), 1);
    clickNamed(QStringLiteral("chip_1000"));
    clickNamed(QStringLiteral("payButton"));
    ASSERT_TRUE(waitFor([&] { return !page->paying(); }));
    // The server's refusal is the HTTP layer's to show; the screen is ready again.
    EXPECT_FALSE(OrderDao::find(order.id()).has_value());
    EXPECT_EQ(queueEntriesOf(order), 0);
    EXPECT_EQ(page->enteredAmount(), total);
    EXPECT_EQ(page->after().status(), std::nullopt);

    clickNamed(QStringLiteral("payButton"));
    auto* success = waitVisible<OrderSuccessPage>();
    ASSERT_TRUE(success);
    const std::optional<Order> stored = OrderDao::find(order.id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status(), QStringLiteral("CLOSED"));
    EXPECT_EQ(queueEntriesOf(order), 0);
    EXPECT_EQ(uploadsOf(number), 1);
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr);
}

// The first visit explains the promotion, coupon and loyalty-point entries of the menu in that
// order, each step pointing at its entry (the loyalty entry too, disabled for a guest); a taken
// tour does not come back on the next visit.
TEST_F(PaymentRoad, TheFirstVisitTakesTheGuidedTourOfTheMenu)
{
    const std::pair<Guidance, const char*> steps[] = {{Guidance::paymentPromotion, "menu_promotion"},
                                                      {Guidance::paymentCoupon, "menu_coupon"},
                                                      {Guidance::paymentLoyalty, "menu_loyalty_point"}};
    QStringList shown = Preferences::getStrings().value_or(QStringList{});
    for (const auto& [step, entry] : steps)
        shown.removeAll(GuidanceInfo::id(step));
    Preferences::setStrings(shown);

    ASSERT_TRUE(openPayment(buildOrder(), i18n::tr("cash")));
    GuidanceTour& tour = Guidances::tour();
    for (const auto& [step, entry] : steps) {
        ASSERT_TRUE(waitFor([&] { return tour.currentStep() == step; }, 5000)) << GuidanceInfo::id(step).toStdString();
        QWidget* target = GuidanceInfo::key(step).target();
        ASSERT_TRUE(target);
        EXPECT_EQ(target, visible<QWidget>(QString::fromLatin1(entry)));
        EXPECT_TRUE(target->isVisible());
        auto* overlay = visible<QWidget>(QStringLiteral("guidance_overlay"));
        ASSERT_TRUE(overlay);
        QTest::mouseClick(overlay, Qt::LeftButton);
    }
    ASSERT_TRUE(waitFor([&] { return !tour.isRunning(); }));
    for (const auto& [step, entry] : steps)
        EXPECT_TRUE(Preferences::getStrings().value_or(QStringList{}).contains(GuidanceInfo::id(step)));

    app->router()->go(QStringLiteral("/"));
    pump(50);
    ASSERT_TRUE(openPayment(buildOrder(), i18n::tr("cash")));
    pump(1000);
    EXPECT_FALSE(tour.isRunning());
}

// The keypad is a square in the cashier's window of either shape, and lies inside the entry.
TEST_F(PaymentRoad, TheKeypadIsASquareInsideTheEntry)
{
    const Order order = buildOrder();
    for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        app->resize(size);
        app->router()->go(QStringLiteral("/"));
        pump(100);
        ASSERT_TRUE(openPayment(order, i18n::tr("cash")));
        pump(200);
        auto* entry = visible<QWidget>(QStringLiteral("singlePayment"));
        auto* pad = visible<QWidget>(QStringLiteral("numpad"));
        ASSERT_TRUE(entry && pad);
        EXPECT_EQ(pad->width(), pad->height()) << size.width();
        EXPECT_GE(pad->width(), 150) << size.width();
        EXPECT_TRUE(entry->rect().contains(pad->geometry())) << size.width();
        auto* field = visible<QLineEdit>(QStringLiteral("amountField"));
        ASSERT_TRUE(field);
        EXPECT_LE(field->mapTo(entry, QPoint(0, field->height())).y(), pad->y()) << size.width();
    }
    app->resize(1280, 720);
}

// The demo promotion asks the same minimum of the order and of its rule: the order below it
// carries the reason twice, and the promotion card reads it once.
TEST_F(PaymentRoad, APromotionCardReadsEachReasonOnce)
{
    const Order order = buildOrder(1);
    const QList<Promotion> listed = PromotionDao::all(order);
    ASSERT_FALSE(listed.isEmpty());
    ASSERT_EQ(listed.first().messages.size(), 2);
    ASSERT_EQ(listed.first().messages.at(0), listed.first().messages.at(1));
    PaymentPage* page = openPayment(order, i18n::tr("cash"));
    ASSERT_TRUE(page);
    page->setSection(PaymentPage::promotion);
    pump(100);
    QStringList shown;
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("promotionMessage")))
        if (label->isVisible())
            shown << label->text();
    EXPECT_EQ(shown, QStringList{listed.first().messages.first()});
}

// On a narrow window in the dark theme the payment page stands on the theme's dark surface, so
// its section buttons (drawn on what lies below them) stay readable.
TEST_F(PaymentRoad, TheNarrowPageStandsOnTheThemesSurface)
{
    const Order order = buildOrder(1);
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        app->resize(400, 800);
        pump(150);
        PaymentPage* page = openPayment(order, i18n::tr("cash"));
        ASSERT_TRUE(page);
        pump(300);
        const QImage drawn = page->grab().toImage();
        const QColor corner = drawn.pixelColor(2, 2);
        EXPECT_EQ(corner.lightness() < 128, mode == 2) << corner.name().toStdString();
        app->router()->go(QStringLiteral("/"));
        pump(150);
    }
    App::controller<MainBloc>().add(MainThemeChanged{1});
}

// The foot bars of the add-payment and card-terminal screens stand in the theme's colours: the
// remaining amount reads on its bar, the card-terminal bar is no light strip in the dark theme,
// and the icons of the filled buttons stand out from their fill; in both themes and after a
// change between them while the screen is open.
TEST_F(PaymentRoad, TheFootBarsAndFilledButtonsReadInBothThemes)
{
    const Order order = buildOrder(1);
    const auto rectOf = [](QWidget* w) { return QRect(w->mapTo(app, QPoint(0, 0)), w->size()); };
    // The icon's ink against the button's fill.
    const auto iconContrast = [&](QPushButton* button, const QImage& shot) {
        const QImage icon = button->icon().pixmap(QSize(18, 18)).toImage();
        QColor ink;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (!ink.isValid() || icon.pixelColor(x, y).alpha() > ink.alpha())
                    ink = icon.pixelColor(x, y);
        ink.setAlpha(255);
        return testsupport::contrast(ink, backgroundOf(shot, rectOf(button)));
    };
    struct Screen {
        const char* name;
        const char* page; // the screen's object name
        std::function<void()> open;
        std::function<void(const QImage&, const char*)> check;
    };
    const Screen screens[] = {
        {"add payment", "addPaymentPage",
         [&] {
             app->router()->pushRoute(routes::payment::addPayment,
                                      router::Extra{{QStringLiteral("order"), std::make_shared<Order>(order)}});
         },
         [&](const QImage& shot, const char* theme) {
             auto* amount = visible<QLabel>(QStringLiteral("remaining"));
             QLabel* caption = nullptr;
             for (QLabel* l : app->findChildren<QLabel*>())
                 if (l->isVisible() && l->text().startsWith(i18n::tr("remaining_payment")))
                     caption = l;
             ASSERT_TRUE(amount && caption);
             EXPECT_GE(inkContrast(shot, rectOf(caption)), 4.5) << "caption " << theme;
             EXPECT_GE(inkContrast(shot, rectOf(amount)), 4.5) << "amount " << theme;
         }},
        {"card terminal", "edcBcaPage", [&] { app->router()->pushRoute(routes::payment::cardTerminal); },
         [&](const QImage& shot, const char* theme) {
             auto* save = visible<QPushButton>(QStringLiteral("edcSave"));
             ASSERT_TRUE(save);
             // The strip beside the button, where the theme's text would stand.
             const QRect bar = rectOf(save->parentWidget());
             const QColor strip = backgroundOf(shot, QRect(bar.left() + 2, bar.top() + 2, 10, bar.height() - 4));
             EXPECT_GE(testsupport::contrast(strip, AppColors::onSurface()), 4.5)
                 << theme << " strip " << strip.name().toStdString();
             EXPECT_GE(iconContrast(save, shot), 3.0) << theme;
         }},
        {"payment-type choice", "selectPaymentPage",
         [&] {
             app->router()->pushRoute(routes::payment::selectPayment, router::Extra{{QStringLiteral("order"), order}});
         },
         [&](const QImage& shot, const char* theme) {
             auto* split = visible<QPushButton>(QStringLiteral("splitPayment"));
             ASSERT_TRUE(split);
             EXPECT_GE(iconContrast(split, shot), 3.0) << theme;
         }},
    };
    // Each screen is opened in the theme the one before it ended in, checked, and checked again
    // after a change to the other theme: opened light and opened dark both come up, and a theme
    // change costs seconds.
    int mode = 1;
    App::controller<MainBloc>().add(MainThemeChanged{mode});
    app->resize(400, 800);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        app->router()->go(QStringLiteral("/"));
        // A guided tour a road before this one started would lie over the screen.
        ShellFixture::tourTaken();
        pump(150);
        screen.open();
        pump(300);
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                mode = 3 - mode;
                App::controller<MainBloc>().add(MainThemeChanged{mode});
                pump(200);
            }
            // Only once nothing lies over the screen (a loader or a barrier left by the road
            // before would dim what is measured).
            EXPECT_TRUE(waitFor(
                [&] {
                    QWidget* page = visible<QWidget>(QString::fromLatin1(screen.page));
                    QWidget* top
                        = page ? app->childAt(QRect(page->mapTo(app, QPoint(0, 0)), page->size()).center()) : nullptr;
                    return top && (top == page || page->isAncestorOf(top));
                },
                5000))
                << "something lies over the screen";
            screen.check(app->grab().toImage(), mode == 2 ? "dark" : "light");
        }
    }
    App::controller<MainBloc>().add(MainThemeChanged{1});
}

// The success screen is left from the keyboard: Enter acts on its finish button, as in the
// kit's dialogs, and Escape leaves the same way; either finishes once.
TEST_F(PaymentRoad, TheSuccessScreenFinishesWithEnterOrEscape)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Order paid = OrderDao::unmanaged(buildOrder(1));
        OrderExtension::PricingInputs in;
        in.paymentTypes = {PaymentTypeDao::all().at(0)};
        OrderExtension::calculate(paid, in);
        ASSERT_TRUE(
            QCoro::waitFor(Orders::getInstance().singlePay(paid, D::numValue(paid.total()), std::nullopt)).stored());
        app->router()->go(routes::payment::success, router::Extra{{QStringLiteral("order"), paid}});
        ASSERT_TRUE(waitVisible<OrderSuccessPage>());
        pump(100);
        display->messages.clear();
        // The key goes where the cashier's keyboard is: the window's focused widget.
        QWidget* target = app->focusWidget() ? app->focusWidget() : app;
        QTest::keyClick(target, key);
        EXPECT_TRUE(waitFor([] { return !visible<OrderSuccessPage>(); }, 5000));
        EXPECT_NE(app->router()->location(), QString(routes::payment::success));
        // The customer display is sent back to its idle view once.
        EXPECT_EQ(display->messages.size(), 1);
    }
}

// The payment screen takes its layout from the window's width: on a wide window, though it
// stands in the narrow right-hand sheet, its section menu is a strip at the left of the panel;
// on a narrow window a row above it.
TEST_F(PaymentRoad, TheSectionMenuFollowsTheWindowsWidth)
{
    const Order order = buildOrder(1);
    const auto expectLayout = [](bool strip, const char* what) {
        pump(200);
        auto* page = visible<PaymentPage>();
        ASSERT_TRUE(page) << what;
        auto* menu = visible<QWidget>(QStringLiteral("sectionMenu"));
        auto* panel = visible<QWidget>(QStringLiteral("paymentPanel"));
        ASSERT_TRUE(menu && panel) << what;
        const QRect m(menu->mapTo(page, QPoint(0, 0)), menu->size());
        const QRect p(panel->mapTo(page, QPoint(0, 0)), panel->size());
        if (strip) {
            EXPECT_GT(m.height(), m.width()) << what;
            EXPECT_LE(m.right(), p.left()) << what;
        } else {
            EXPECT_GT(m.width(), m.height()) << what;
            EXPECT_LE(m.bottom(), p.top()) << what;
        }
    };
    const struct {
        QSize size;
        bool strip;
    } cases[] = {{{1280, 720}, true}, {{400, 800}, false}};
    for (const auto& c : cases) {
        app->resize(c.size);
        app->router()->go(QStringLiteral("/"));
        pump(150);
        ASSERT_TRUE(openPayment(order, i18n::tr("cash")));
        expectLayout(c.strip, c.strip ? "wide" : "narrow");
    }
}

// A promotion card marks its period with a calendar, its channels with a channel icon and each
// reason with an error icon, or its eligibility with a check; a member-only promotion says so in
// one wording, its tag and its reason alike.
TEST_F(PaymentRoad, APromotionCardShowsItsIconsAndOneWordingForMembers)
{
    const std::optional<Promotion> first = Realms::get().all<Promotion>().first();
    ASSERT_TRUE(first);
    const Promotion original = *first;
    const auto storePromotion
        = [](const Promotion& p) { Realms::get().write([&] { Realms::get().add(p, objectdb::Update::Modified); }); };
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] { storePromotion(original); }};
    Promotion memberOnly = original;
    memberOnly.setMemberOnly(true);
    storePromotion(memberOnly);

    const auto iconsIn = [](QWidget* w) {
        QStringList names;
        for (NamedIconView* v : w->findChildren<NamedIconView*>())
            if (v->isVisible() && BaseIcons::hasNamed(v->name()))
                names << v->name();
        return names;
    };
    const double subTotal = D::numValue(buildOrder(1).subTotal());
    const struct {
        const char* what;
        double quantity;
        std::optional<qint64> customer;
        const char* box;
        const char* icon;
    } cases[]
        = {{"a guest below the minimum", 1, std::nullopt, "promotionMessages", "error"},
           {"a member above the minimum", std::ceil(100000 / subTotal) + 1, 5, "promotionEligible", "check_circle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->router()->go(QStringLiteral("/"));
        pump(100);
        PaymentPage* page = openPayment(buildOrder(c.quantity, c.customer), i18n::tr("cash"));
        ASSERT_TRUE(page);
        page->setSection(PaymentPage::promotion);
        pump(200);
        auto* card = waitVisible<QWidget>(QStringLiteral("promotionCard"));
        ASSERT_TRUE(card);
        auto* period = card->findChild<QWidget*>(QStringLiteral("promotionPeriod"));
        auto* channel = card->findChild<QWidget*>(QStringLiteral("promotionChannel"));
        ASSERT_TRUE(period && channel);
        EXPECT_EQ(iconsIn(period).size(), 1);
        EXPECT_EQ(iconsIn(channel).size(), 1);
        auto* box = card->findChild<QWidget*>(QString::fromLatin1(c.box));
        ASSERT_TRUE(box);
        QStringList messages;
        for (QLabel* m : box->findChildren<QLabel*>(QStringLiteral("promotionMessage")))
            messages << m->text();
        const QStringList icons = iconsIn(box);
        EXPECT_EQ(icons.count(QString::fromLatin1(c.icon)), std::max<qsizetype>(1, messages.size()))
            << icons.join(' ').toStdString();
        QLabel* tag = nullptr;
        for (QLabel* l : card->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == i18n::tr("member_only"))
                tag = l;
        EXPECT_TRUE(tag);
        if (!c.customer) {
            EXPECT_TRUE(messages.contains(i18n::tr("member_only"))) << messages.join(" | ").toStdString();
        }
    }
}

// With QUORVEL_PICTURES_DIR set: the payment screens and the success screen, light and dark,
// wide and narrow, for a look by eye; one test for each group of screens.
namespace {

struct Shot {
    const char* name;
    std::function<void()> open;
};

QString picturesDir()
{
    return qEnvironmentVariable("QUORVEL_PICTURES_DIR");
}

} // namespace

class PaymentPictures : public PaymentRoad {
protected:
    void SetUp() override
    {
        if (picturesDir().isEmpty())
            GTEST_SKIP() << "QUORVEL_PICTURES_DIR not set";
        PaymentRoad::SetUp();
        ShellFixture::tourTaken();
        pictured = buildOrder(1, 5);
    }

    void TearDown() override { App::controller<MainBloc>().add(MainThemeChanged{1}); }

    static void take(const std::vector<Shot>& shots)
    {
        for (const Shot& shot : shots) {
            for (int mode : {1, 2}) {
                App::controller<MainBloc>().add(MainThemeChanged{mode});
                for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
                    app->resize(size);
                    app->router()->go(QStringLiteral("/"));
                    pump(150);
                    shot.open();
                    pump(400);
                    waitForOneShotAnimations(*app);
                    app->grab().save(picturesDir()
                                     + QStringLiteral("/payment_%1_%2x%3_%4.png")
                                           .arg(QString::fromLatin1(shot.name))
                                           .arg(size.width())
                                           .arg(size.height())
                                           .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light")));
                    Guidances::tour().stop();
                }
            }
        }
    }

    std::optional<Order> pictured;
};

TEST_F(PaymentPictures, ChoiceAndPaymentEntries)
{
    const Order& order = *pictured;
    take(
        {{"select_payment",
          [&] {
              app->router()->pushRoute(routes::payment::selectPayment, router::Extra{{QStringLiteral("order"), order}});
          }},
         {"payment_cash", [&] { openPayment(order, i18n::tr("cash")); }},
         {"payment_split", [&] { openPayment(order, std::nullopt); }}});
}

TEST_F(PaymentPictures, LoyaltyAndPromotionSections)
{
    const Order& order = *pictured;
    take({{"payment_loyalty",
           [&] {
               if (auto* p = openPayment(order, i18n::tr("cash"))) {
                   waitFor([&] { return p->pointBalance() > 0; }, 5000);
                   p->setSection(PaymentPage::loyaltyPoint);
               }
           }},
          {"payment_promotion", [&] {
               if (auto* p = openPayment(order, i18n::tr("cash")))
                   p->setSection(PaymentPage::promotion);
           }}});
}

TEST_F(PaymentPictures, AddPaymentAndCardTerminal)
{
    const Order& order = *pictured;
    take({{"add_payment",
           [&] {
               app->router()->pushRoute(routes::payment::addPayment,
                                        router::Extra{{QStringLiteral("order"), std::make_shared<Order>(order)}});
           }},
          {"edc_bca", [&] { app->router()->pushRoute(routes::payment::cardTerminal); }}});
}

TEST_F(PaymentPictures, Qris)
{
    const Order& order = *pictured;
    PaymentType dana = PaymentTypeDao::all().at(0);
    for (const PaymentType& t : PaymentTypeDao::all())
        if (t.name() == QStringLiteral("DANA-OFFICIAL"))
            dana = t;
    api::PayWithQrisResponse qris;
    qris.qris = QStringLiteral("00020101021226QRIS-DEMO-") + order.number().value_or(QString());
    take({{"qris", [&] {
               app->router()->pushRoute(routes::payment::qris,
                                        router::Extra{{QStringLiteral("order"), order},
                                                      {QStringLiteral("amount"), D::numValue(order.total())},
                                                      {QStringLiteral("paymentType"), dana},
                                                      {QStringLiteral("payWithQrisResponse"), qris},
                                                      {QStringLiteral("splitted"), false}});
           }}});
}

TEST_F(PaymentPictures, TourAndSuccess)
{
    const Order& order = *pictured;
    take({// The screen's first-use tour, once and on purpose.
          {"tour",
           [&] {
               if (openPayment(order, i18n::tr("cash"))) {
                   // The tour marks its step's control where it stands: only once the page has
                   // come in and drawn it.
                   EXPECT_TRUE(waitFor(
                       [] {
                           QWidget* target = GuidanceInfo::key(Guidance::paymentPromotion).target();
                           return target && target->isVisible();
                       },
                       5000));
                   pump(600);
                   Guidances::tour().start(
                       {Guidance::paymentPromotion, Guidance::paymentCoupon, Guidance::paymentLoyalty}, 0);
               }
           }},
          {"success", [&] {
               Order paid = OrderDao::unmanaged(order);
               OrderExtension::PricingInputs in;
               in.paymentTypes = {PaymentTypeDao::all().at(0)};
               OrderExtension::calculate(paid, in);
               ASSERT_TRUE(
                   QCoro::waitFor(Orders::getInstance().singlePay(paid, D::numValue(paid.total()) + 5000, std::nullopt))
                       .stored());
               app->router()->go(routes::payment::success, router::Extra{{QStringLiteral("order"), paid}});
           }}});
}

class PaymentRoads : public PaymentRoad, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(PaymentRoads, EndsPaidOrUnpaidAsTheRoadSays)
{
    const RoadCase c = GetParam();
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    FakeCardTerminal terminal;
    Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION,
                           QStringLiteral("{\"enabled\":true,\"address\":\"%1\"}").arg(terminal.address()));
    if (c.road == Road::cardDeclined)
        terminal.setScenario(FakeCardTerminal::Scenario::Declined);
    if (c.road == Road::cardSilent)
        terminal.setScenario(FakeCardTerminal::Scenario::Silence);

    const double quantity = c.road == Road::coupon ? std::ceil(60000 / 1000.0) : 1;
    const Order order = buildOrder(c.road == Road::coupon ? quantity : 1,
                                   c.road == Road::points ? std::optional<qint64>(5) : std::nullopt);
    const double before = D::numValue(order.total());
    PaymentPage* page = nullptr;

    switch (c.road) {
    case Road::split:
        break;
    case Road::coupon: {
        page = openPayment(order, i18n::tr("cash"));
        ASSERT_TRUE(page);
        page->setSection(PaymentPage::coupon);
        auto* field = waitVisible<QLineEdit>(QStringLiteral("couponField"));
        QTest::keyClicks(field, QStringLiteral("HEMAT10"));
        clickNamed(QStringLiteral("redeem"));
        ASSERT_TRUE(waitFor([&] { return page->coupons().size() == 1; }));
        EXPECT_LT(D::numValue(page->after().total()), before);
        break;
    }
    case Road::points: {
        page = openPayment(order, i18n::tr("cash"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return page->pointBalance() == 120; }))
            << server->dataset().customerPoints << " " << page->pointBalance();
        page->setSection(PaymentPage::loyaltyPoint);
        ASSERT_EQ(page->loyaltyPoints().size(), 1) << Realms::get().count<LoyaltyProgram>();

        clickNamed(QStringLiteral("loyaltyPlus"));
        EXPECT_EQ(page->pointUsed(), 10);
        // The engine's own figures: 10.000 redeemed, taken off the total and the tax bases.
        EXPECT_DOUBLE_EQ(D::numValue(page->after().pointRedeemedAmount()), 10000);
        EXPECT_LE(D::numValue(page->after().total()), before - 10000);
        break;
    }
    case Road::qris:
        server->dataset().qrisPaidOnCheck[order.number().value_or(QString())] = 3;
        page = openPayment(order, QStringLiteral("Dana"));
        break;
    case Road::cardApproved:
    case Road::cardDeclined:
    case Road::cardSilent:
        page = openPayment(order, QStringLiteral("ECR BCA"));
        break;
    }
    if (c.road != Road::split) {
        ASSERT_TRUE(page);
        page->setSection(PaymentPage::general);
        clickNamed(QStringLiteral("payButton"));
    }

    if (c.road == Road::qris) {
        auto* qris = waitVisible<QrisPage>();
        ASSERT_TRUE(qris);
        const auto shown = display->ofType(QStringLiteral("qris"));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().value(QStringLiteral("data")).toMap().value(QStringLiteral("amount")).toDouble(),
                  before);
        // The code is paid on the third check; the cashier checks until it is.
        const QString number = order.number().value_or(QString());
        for (int press = 1; press <= 2; ++press) {
            clickNamed(QStringLiteral("checkPaymentStatus"));
            ASSERT_TRUE(waitFor([&] { return server->dataset().qrisChecks[number] == press; })) << press;
            pump(200);
        }
        clickNamed(QStringLiteral("checkPaymentStatus"));
        ASSERT_TRUE(waitVisible<OrderSuccessPage>());
        EXPECT_EQ(server->dataset().qrisChecks[order.number().value_or(QString())], 3);
    }
    if (c.road == Road::cardDeclined || c.road == Road::cardSilent) {
        ASSERT_TRUE(waitFor([] { return overlayMessage("errorOverlay").has_value(); }, 30000));
        EXPECT_TRUE(overlayMessage("errorOverlay")
                        ->contains(i18n::tr("failed_to_make_payment_through_edc_device_please_try_again"))
                    || overlayMessage("errorOverlay") == i18n::tr(ElectronicDataCaptures::kCheckTerminalKey));
        closeOverlay("errorOverlay");
        // The order stays unpaid: nothing stored, nothing queued, the screen still there.
        EXPECT_FALSE(OrderDao::find(order.id()).has_value());
        EXPECT_EQ(queueEntriesOf(order), 0);
        EXPECT_TRUE(visible<PaymentPage>());
        EXPECT_NE(Orders::getInstance().currentOrder(), nullptr);
        return;
    }
    auto* success = waitVisible<OrderSuccessPage>();
    ASSERT_TRUE(success);
    if (c.road == Road::cardApproved) {
        ASSERT_EQ(success->order().payments().size(), 1);
        EXPECT_TRUE(success->order().payments().first().reference().value_or(QString()).contains(
            QStringLiteral("123456789012")));
    }
    if (c.road == Road::coupon) {
        EXPECT_EQ(success->order().coupons().size(), 1);
    }
    if (c.road == Road::points) {
        EXPECT_EQ(D::numValue(success->order().pointRedeemed()), 10);
    }
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr);
    expectStoredAndUploadedOnce(success->order());
}

INSTANTIATE_TEST_SUITE_P(Roads, PaymentRoads,
                         ::testing::Values(RoadCase{Road::coupon, "coupon", true},
                                           RoadCase{Road::points, "points", true},
                                           RoadCase{Road::qris, "qrisPaidOnTheThirdCheck", true},
                                           RoadCase{Road::cardApproved, "cardApproved", true},
                                           RoadCase{Road::cardDeclined, "cardDeclined", false},
                                           RoadCase{Road::cardSilent, "cardNoAnswer", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The demo server as the README's run command starts it: its customers pay a QRIS code some
// seconds after it was issued. A check made before that is refused and leaves the screen as it
// was; the first check after it closes the sale. GoPay and ShopeePay show the code as a picture
// that the demo server itself serves, which reads back as the code.
struct DemoWallet {
    const char* title;
    const char* name;
    bool picture;
};

class DemoQrisRoads : public PaymentRoad, public ::testing::WithParamInterface<DemoWallet> {
protected:
    void SetUp() override
    {
        PaymentRoad::SetUp();
        fakeserver::FakeDataset::Demo& demo = server->dataset().demo;
        demo.live = true;
        demo.now = [this] { return clock; };
    }
    void TearDown() override { server->dataset().demo = {}; }

    qint64 clock = 1767225600000;
};

TEST_P(DemoQrisRoads, APaymentIsConfirmedOnlyOnceTheCustomerHadTimeToPay)
{
    const DemoWallet wallet = GetParam();
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    const Order order = buildOrder();
    const QString number = order.number().value_or(QString());
    PaymentPage* page = openPayment(order, QString::fromLatin1(wallet.title));
    ASSERT_TRUE(page);
    page->setSection(PaymentPage::general);
    clickNamed(QStringLiteral("payButton"));
    ASSERT_TRUE(waitVisible<QrisPage>());

    // What the cashier shows the customer reads as the code the server issued.
    const QString code = fakeserver::FakeDataset::qrisText(number);
    const auto shown = display->ofType(QStringLiteral("qris"));
    ASSERT_EQ(shown.size(), 1);
    const QString answer = shown.first()
                               .value(QStringLiteral("data"))
                               .toMap()
                               .value(QStringLiteral("payWithQrisResponse"))
                               .toMap()
                               .value(QStringLiteral("qris"))
                               .toString();
    QImage picture;
    if (wallet.picture) {
        EXPECT_TRUE(answer.startsWith(server->baseUrl(FakeServer::Role::Primary).toString() + QLatin1Char('/')))
            << answer.toStdString();
        QLabel* image = nullptr;
        ASSERT_TRUE(waitFor(
            [&] {
                image = visible<QLabel>(QStringLiteral("qrisImage"));
                return image && !image->pixmap().isNull();
            },
            10000))
            << answer.toStdString();
        picture = image->pixmap().toImage();
    } else {
        EXPECT_EQ(answer, code);
        auto* drawn = visible<QWidget>(QStringLiteral("qrisCode"));
        ASSERT_TRUE(drawn);
        picture = drawn->grab().toImage();
    }
    EXPECT_EQ(barcode::read(picture), QStringList{code});

    // Checked at once, and again a moment before the customer's time is up: not paid yet.
    const qint64 issued = clock;
    const qint64 delay = server->dataset().demo.qrisPaymentDelayMs;
    for (const qint64 at : {issued, issued + delay - 1}) {
        clock = at;
        const int checks = server->dataset().qrisChecks[number];
        clickNamed(QStringLiteral("checkPaymentStatus"));
        ASSERT_TRUE(waitFor([&] { return server->dataset().qrisChecks[number] == checks + 1; }));
        pump(200);
        EXPECT_TRUE(visible<QrisPage>());
        EXPECT_FALSE(OrderDao::find(order.id()).has_value());
    }
    clock = issued + delay;
    clickNamed(QStringLiteral("checkPaymentStatus"));
    auto* success = waitVisible<OrderSuccessPage>();
    ASSERT_TRUE(success);
    EXPECT_EQ(server->dataset().qrisChecks[number], 3);
    const std::optional<Order> stored = OrderDao::find(order.id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status(), QStringLiteral("CLOSED"));
    ASSERT_EQ(stored->payments().size(), 1);
    EXPECT_EQ(stored->payments().first().paymentTypeName(), QString::fromLatin1(wallet.name));
}

INSTANTIATE_TEST_SUITE_P(Wallets, DemoQrisRoads,
                         ::testing::Values(DemoWallet{"Dana", "DANA-OFFICIAL", false},
                                           DemoWallet{"Gopay", "GOPAY-OFFICIAL", true},
                                           DemoWallet{"Shopeepay", "SHOPEE PAY-OFFICIAL", true}),
                         [](const auto& info) { return std::string(info.param.title); });

} // namespace

// The single-payment column around 560 logical pixels of height: above, the keypad is as wide as
// the entry and the amount area takes the rest; at 560 and below, the amount area keeps its own
// height (at least 100) and the keypad is the largest square the rest holds.
TEST(SinglePaymentKeypad, FollowsTheHeightRule)
{
    struct Case {
        QSize entry;
        int areaHeight;
        int side;
    };
    // The chips' row is 40 high; 6 between the parts; the amount area asks for 60.
    const Case cases[] = {
        {{300, 700}, 700 - 52 - 300, 300}, // tall: the keypad as wide as the entry
        {{300, 561}, 561 - 52 - 300, 300}, // just tall
        {{300, 560}, 100, 300},            // short: the area keeps 100, the width decides
        {{600, 560}, 100, 560 - 52 - 100}, // short and wide: the free height decides
        {{600, 400}, 100, 400 - 52 - 100},
    };
    for (const Case& c : cases) {
        QWidget host;
        auto* area = new QWidget;
        auto* areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        areaLayout->addSpacing(60);
        auto* chips = new QWidget;
        chips->setFixedHeight(40);
        auto* pad = new QWidget;
        auto* column = new SinglePaymentLayout(&host);
        column->setWidgets(area, chips, pad);
        host.resize(c.entry);
        column->setGeometry(QRect(QPoint(0, 0), c.entry));
        const QString what = QStringLiteral("%1x%2").arg(c.entry.width()).arg(c.entry.height());
        EXPECT_EQ(area->height(), c.areaHeight) << what.toStdString();
        EXPECT_EQ(pad->width(), c.side) << what.toStdString();
        EXPECT_EQ(pad->height(), c.side) << what.toStdString();
        EXPECT_EQ(pad->y(), c.areaHeight + 6 + 40 + 6) << what.toStdString();
        EXPECT_EQ(pad->x(), (c.entry.width() - c.side) / 2) << what.toStdString();
    }
}

#include "tests/quorvel/module/orders/orders_fixture.h"

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/order_lines.h"
#include "tests/support/print_fixtures/print_fixtures.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/order_receipts.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/printer_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/service/background_service.h"

#include "base/src/widget/base_overlays.h"
#include "platform/bloc/clock.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using fakeserver::FakeServer;
using fakeserver::Json;

namespace orderstest {

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void runVoid(QCoro::Task<void>&& task)
{
    bool finished = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        finished = true;
    };
    auto running = wrapper();
    EXPECT_TRUE(waitFor([&] { return finished; }));
}

void OrdersRoad::SetUp()
{
    ShellFixture::freshApplicationState();
    bloc::Clock::resetInstance();

    fakeserver::FakeDataset& d = server.dataset();
    d.makeDemoOutlet(6, 3);
    d.outlet["roleGroup"] = roleGroup().toStdString();
    // The payment type every refund is recorded under.
    d.upsert(QStringLiteral("PTY"),
             {{"id", 6},
              {"name", "Pengembalian"},
              {"discountType", "%"},
              {"discount", 0},
              {"inputable", true},
              {"referenceNumberMandatory", false},
              {"start", nullptr},
              {"end", nullptr}});
    server.installDefaultRoutes();
    ASSERT_TRUE(server.start(FakeServer::Scheme::Http));
    ShellFixture::pointAppAt(server);
    // The client's reactions, as the application installs them at start-up.
    api::AppApiHost::setSignOutHandler([] { Privates::signOut(true); });
    api::AppApiHost::setErrorOverlayHandler([](const QString& message) { BaseOverlays::error(message); });
    OrderReceipts::install();

    Preferences::setString(PreferenceKey::SESSION_ID, d.sessionToken);
    Preferences::setString(PreferenceKey::EMAIL, d.email);
    Preferences::setInt(PreferenceKey::OUTLET_ID, 10);
    Preferences::setInt(PreferenceKey::DEVICE, 100);
    api::OutletItem outlet;
    outlet.parse(d.outlet);
    Privates::setCurrentOutlet(outlet);
    ASSERT_TRUE(run(api::BackgroundService::getInstance().checkVersionReachingServer()));
    Privates::setCurrentOutlet(outlet);
    ASSERT_TRUE(paymentType(QStringLiteral("Tunai")).name());

    Printer receipts = printfix::printer(QStringLiteral("Kasir"), printer.address());
    receipts.setReceiptEnabled(true);
    PrinterDao::save(receipts);
    server.clearRequests();
}

void OrdersRoad::TearDown()
{
    app.reset();
    ShellFixture::resetApplicationState();
    Orders::resetInstance();
    api::BackgroundService::resetInstance();
    api::ApiManager::resetClient();
    api::ConnectionManager::resetInstance();
    api::ServerSettings::reset();
    api::AppApiHost::setSignOutHandler({});
    api::AppApiHost::setErrorOverlayHandler({});
    PrintDocuments::resetInstance();
    server.stop();
    settle();
}

void OrdersRoad::makeApp(int width, int height)
{
    app = std::make_unique<App>();
    app->resize(width, height);
    app->show();
    settle();
}

PaymentType OrdersRoad::paymentType(const QString& name)
{
    const auto types = Realms::get().list<PaymentType>(QStringLiteral("name == $0"), {name});
    EXPECT_FALSE(types.empty()) << name.toStdString();
    return types.empty() ? PaymentType(0, objectdb::Decimal128(), false, false, 0, {}) : types.front();
}

Order OrdersRoad::paidOrder()
{
    Orders& orders = Orders::getInstance();
    orders.setCurrentOrder(orders.create());
    Order* cart = orders.currentOrder();
    const auto items = Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(id ASC)"));
    EXPECT_GE(items.size(), 2u);
    int units = 2;
    for (size_t i = 0; i < 2 && i < items.size(); ++i, --units)
        cart->details().append(testsupport::plainLine(items[i], units));
    OrderExtension::calculate(*cart);
    Order copy = OrderDao::unmanaged(*cart);
    OrderExtension::PricingInputs in;
    in.paymentTypes = {paymentType(QStringLiteral("Tunai"))};
    OrderExtension::calculate(copy, in);
    const StoreResult stored = run(orders.singlePay(copy, copy.total().toDouble(), std::nullopt));
    EXPECT_TRUE(stored.stored());
    return *OrderDao::find(copy.id());
}

bool OrdersRoad::click(const QString& name, QWidget* root)
{
    // A redraw replaces widgets: the ones it dropped go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* under = root ? root : app.get();
    for (QAbstractButton* button : under->findChildren<QAbstractButton*>(name)) {
        if (button->isVisible() && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
            return true;
        }
    }
    return false;
}

bool OrdersRoad::type(const QString& field, const QString& text, QWidget* root)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* under = root ? root : app.get();
    auto* box = under->findChild<QWidget*>(field);
    if (!box)
        return false;
    auto* edit = box->findChild<QLineEdit*>();
    if (!edit)
        return false;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    return true;
}

std::optional<QString> OrdersRoad::closeOverlay(const char* objectName)
{
    QWidget* overlay = nullptr;
    for (QWidget* w : app->findChildren<QWidget*>(QString::fromLatin1(objectName)))
        if (w->isVisible())
            overlay = w;
    if (!overlay)
        return std::nullopt;
    QString message;
    if (auto* label = overlay->findChild<QLabel*>(QStringLiteral("message")))
        message = label->text();
    if (auto* close = overlay->findChild<QAbstractButton*>(QStringLiteral("close")))
        QTest::mouseClick(close, Qt::LeftButton);
    settle();
    return message;
}

bool OrdersRoad::answerConfirmation(bool yes)
{
    QWidget* dialog = nullptr;
    for (QWidget* w : app->findChildren<QWidget*>(QStringLiteral("confirmationDialog")))
        if (w->isVisible())
            dialog = w;
    if (!dialog)
        return false;
    auto* button = dialog->findChild<QAbstractButton*>(yes ? QStringLiteral("positive") : QStringLiteral("no"));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    return true;
}

std::vector<Json> OrdersRoad::received(const QString& number) const
{
    std::vector<Json> out;
    for (const Json& o : const_cast<FakeServer&>(server).dataset().receivedOrders)
        if (o.value("number", std::string()) == number.toStdString())
            out.push_back(o);
    return out;
}

} // namespace orderstest

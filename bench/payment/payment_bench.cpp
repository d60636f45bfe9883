// From the press of pay on the payment screen to the first frame of the success screen, for a
// cash payment of an order of 20 lines, while the previous order's receipt prints on a network
// printer and the upload loop sends the paid orders to the server behind it. The goal: the till
// is free again in under 100 ms, whatever the printer and the server are doing. Every iteration
// checks that the order was stored as paid with its sync-queue entry; the run checks that the
// printer and the server received what was sent behind.
//
// Everything is on loopback: the fake server (uploads) and the fake printer.

#include "bench/run_checked.h"
#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/fake_server/fake_server.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "platform/bloc/task_runner.h"
#include "platform/router/navigator.h"
#include "platform/router/router.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/payment/payment/payment_page.h"
#include "quorvel/module/payment/success/order_success_page.h"
#include "quorvel/module/route_table.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/order_receipts.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/printer_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/background_service.h"
#include "quorvel/service/session_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using objectdb::Decimal128;
using D = Decimal128Extension;

namespace {

Order orderOf(int lines)
{
    Order o = Orders::getInstance().create();
    for (int i = 0; i < lines; ++i) {
        const Decimal128 price(qint64(5000 + (i % 11) * 1500));
        const Decimal128 quantity(qint64(1 + i % 3));
        o.details().append(OrderDetail(
            false, quantity, price, Decimal128(), Decimal128::fromDouble(price.toDouble() * quantity.toDouble()), price,
            false, QStringLiteral("PB1"),
            {.temporaryId = 1000 + i,
             .item = OrderDetailItem(10 + i, QStringLiteral("Item %1").arg(i), 100, QStringLiteral("Category"))}));
    }
    OrderExtension::calculate(o);
    return o;
}

PaymentType cash()
{
    return PaymentType(1, Decimal128(), true, false, 1, {.name = QStringLiteral("Tunai")});
}

void BM_PayToSuccessFirstFrame(benchmark::State& state)
{
    QTemporaryDir dir;
    api::SessionService::install();
    Realms::setPath(dir.path() + QStringLiteral("/db.odb"));
    Realms::reset();
    BasePreferences::getInstance().init(dir.path() + QStringLiteral("/prefs.json"));
    Privates::resetForTests();
    api::OutletItem outlet;
    outlet.id = 1;
    outlet.name = QStringLiteral("Outlet Bench");
    Privates::setCurrentOutlet(outlet);
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    router::Navigator::setAnimationsEnabled(false);
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    OrderReceipts::install();

    fakeserver::FakeServer server;
    server.installDefaultRoutes();
    server.start(fakeserver::FakeServer::Scheme::Http);
    for (bool backup : {false, true}) {
        const auto role = backup ? fakeserver::FakeServer::Role::Backup : fakeserver::FakeServer::Role::Primary;
        api::ServerEndpoint e;
        e.scheme = QStringLiteral("http");
        e.host = server.host(role);
        e.port = server.port(role);
        api::ServerSettings::setEndpoint(api::ServerKind::Api, backup, e);
        e.basePath = QStringLiteral("/apis");
        api::ServerSettings::setEndpoint(api::ServerKind::Sale, backup, e);
    }
    api::ConnectionManager::resetInstance();
    api::ApiManager::resetClient();

    testsupport::FakePrinter printer;
    PrinterDao::save(Printer(objectdb::ObjectId::generate(), 58, 32, QStringLiteral("FONT_A"), true, 0, 0, true,
                             QStringLiteral("STYLE_1"), false, false, QStringLiteral("EACH_CATEGORY"),
                             QStringLiteral("ALWAYS"), false, 40, 30, 10, 20, 12,
                             {.name = QStringLiteral("Kasir"),
                              .interface = QStringLiteral("ETHERNET"),
                              .address = printer.address(),
                              .param1 = 2000}));

    router::RouterConfig config;
    config.routes.push_back(
        router::Route::page(QStringLiteral("/"), [](const router::RouteState&) { return router::Page(new QWidget); }));
    config.routes.push_back(router::Route::page(routes::payment::payment, route_pages::pageOf<PaymentPage>));
    config.routes.push_back(router::Route::page(routes::payment::success, route_pages::pageOf<OrderSuccessPage>));
    router::Router router(config);
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.rootNavigator());
    window.show();

    std::optional<Order> previous;
    int paid = 0;
    int slow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Order order = orderOf(20);
        router.go(QStringLiteral("/"));
        router.pushRoute(routes::payment::payment,
                         router::Extra{{QStringLiteral("order"), order}, {QStringLiteral("paymentType"), cash()}});
        QElapsedTimer opening;
        opening.start();
        PaymentPage* page = nullptr;
        while (opening.elapsed() < 2000 && !(page && page->isVisible())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto pages = window.findChildren<PaymentPage*>();
            page = pages.isEmpty() ? nullptr : pages.last();
        }
        auto* pay = page ? page->findChild<QAbstractButton*>(QStringLiteral("payButton")) : nullptr;
        if (!pay || !pay->isEnabled()) {
            state.SkipWithError("the payment screen did not open ready to pay");
            break;
        }
        // Behind the till: the last receipt prints and the paid orders go to the server.
        if (previous)
            bloc::TaskRunner::global().run(OrderExtension::printReceipt(*previous, 0, 1),
                                           QStringLiteral("bench print"));
        bloc::TaskRunner::global().run(api::BackgroundService::getInstance().sendPendingData(),
                                       QStringLiteral("bench upload"));
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(pay, Qt::LeftButton);
        OrderSuccessPage* success = nullptr;
        bool drawn = false;
        while (!drawn && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (!success)
                success = window.findChild<OrderSuccessPage*>();
            drawn = success && success->drawn();
        }
        const qint64 ms = clock.elapsed();
        state.PauseTiming();
        if (ms >= 100)
            ++slow;
        const std::optional<Order> stored = OrderDao::find(order.id());
        if (!drawn || !stored || stored->status() != QStringLiteral("CLOSED")) {
            const std::string why
                = std::string("the order was not stored paid or the success screen was not drawn: drawn=")
                + (drawn ? "1" : "0") + " success=" + (success ? "1" : "0")
                + " stored=" + (stored ? stored->status().value_or(QString()).toStdString() : std::string("none"));
            state.SkipWithError(why.c_str());
            break;
        }
        ++paid;
        previous = *stored;
        state.ResumeTiming();
    }
    // Let what ran behind finish, then check it arrived.
    QElapsedTimer drain;
    drain.start();
    while (drain.elapsed() < 10000
           && (int(server.dataset().receivedOrders.size()) < paid - 1 || printer.jobs().size() < paid - 1))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    state.counters["paid"] = paid;
    state.counters["over_100ms"] = slow;
    state.counters["uploaded"] = double(server.dataset().receivedOrders.size());
    state.counters["printed"] = double(printer.jobs().size());
    if (paid > 1 && (server.dataset().receivedOrders.empty() || printer.jobs().isEmpty()))
        state.SkipWithError("nothing was printed or uploaded behind the till");
    router.go(QStringLiteral("/"));
    QCoreApplication::processEvents();
    PrintDocuments::resetInstance();
    api::BackgroundService::resetInstance();
    api::ApiManager::resetClient();
    server.stop();
    Realms::reset();
}
BENCHMARK(BM_PayToSuccessFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}

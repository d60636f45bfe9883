// The roads a cashier takes after a sale: the order list, the return of a paid order with its
// cash refund (online, offline, with a supervisor's authorisation), the receipt on screen and the
// receipt by e-mail, in process with real widgets against the fake server and printer.

#include "tests/quorvel/module/orders/orders_fixture.h"

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/picture_waits.h"
#include "tests/support/temp_dirs.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/device/file_sharer.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/order_print_holder.h"
#include "quorvel/module/orders/order_list/order_list_page.h"
#include "quorvel/module/orders/order_return/order_return_page.h"
#include "quorvel/module/orders/receipt/receipt_page.h"
#include "quorvel/module/orders/send_receipt_by_email/send_receipt_by_email_page.h"
#include "quorvel/module/orders/void_authentication/void_authentication_page.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_json.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/service/background_service.h"

#include "base/src/list/live_list_model.h"
#include "base/src/widget/text_controller.h"
#include "platform/i18n/translator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace orderstest;
using fakeserver::FakeServer;
using fakeserver::Json;

namespace {

const QString kOrders = QStringLiteral("/apis/v1/orders");

qint64 queued(const Order& order)
{
    return Realms::get().count<SyncQueue>(QStringLiteral("type == $0 AND referenceId == $1"),
                                          {QStringLiteral("ORDER"), order.id().toHex()});
}

void upload()
{
    runVoid(api::BackgroundService::getInstance().sendPendingData());
}

// The copies the server holds that carry a return line (a negative quantity).
int withReturn(const std::vector<Json>& orders)
{
    int n = 0;
    for (const Json& o : orders)
        for (const Json& line : o["details"])
            if (line.value("quantity", 0.0) < 0) {
                ++n;
                break;
            }
    return n;
}

class ReturnRoad : public OrdersRoad {
protected:
    // Opens the return screen as the order detail does, with the stored order.
    OrderReturnPage* openReturn(const Order& order)
    {
        router().pushRoute(routes::orders::orderReturn, {{QStringLiteral("order"), *OrderDao::find(order.id())}});
        settle();
        OrderReturnPage* screen = page<OrderReturnPage>();
        EXPECT_TRUE(screen);
        return screen;
    }
    // One unit of the first line marked for return, then "save".
    void returnOneUnit(OrderReturnPage* screen)
    {
        ASSERT_TRUE(click(QStringLiteral("plus"), screen));
        ASSERT_TRUE(click(QStringLiteral("save"), page<OrderReturnPage>()));
    }
};

TEST_F(ReturnRoad, APaidOrderOpenedFromTheListReturnsOneUnitWithACashRefundUploadedOnce)
{
    const Order paid = paidOrder();
    upload();
    ASSERT_EQ(received(*paid.number()).size(), 1u);

    makeApp();
    router().go(routes::shell::home);
    settle();
    ASSERT_TRUE(click(QStringLiteral("railEntry1"))) << "the shell's order entry";
    EXPECT_EQ(router().location(), routes::orders::orders);
    OrderListPage* list = page<OrderListPage>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(list->model()->data(list->model()->index(0), ListRole::Title).toString().startsWith(*paid.number()));
    const QRect row = list->list()->visualRect(list->model()->index(0));
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, row.center());
    settle();
    EXPECT_EQ(router().location(), QStringLiteral("/orders/") + paid.id().toHex());
    router().pop();
    settle();

    OrderReturnPage* screen = openReturn(paid);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->refundMethod()->name(), QStringLiteral("Tunai"));
    // The sheet slid in over the list keeps the application's slim scroll bar.
    int bars = 0;
    for (QScrollBar* bar : screen->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->orientation() == Qt::Vertical) {
            ++bars;
            EXPECT_EQ(bar->width(), 8);
        }
    EXPECT_GT(bars, 0);
    returnOneUnit(screen);
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeOverlay("successOverlay").has_value(); }));
    EXPECT_FALSE(page<OrderReturnPage>()) << "the screen closes once stored";

    const Order stored = *OrderDao::find(paid.id());
    ASSERT_EQ(stored.details().size(), 3);
    const OrderDetail& taken = stored.details()[2];
    EXPECT_EQ(taken.referenceId(), paid.details()[0].temporaryId());
    EXPECT_EQ(taken.quantity().toDouble(), -1);
    const auto refunds = OrderExtension::refunds(stored);
    ASSERT_EQ(refunds.size(), 1);
    const double refund = paid.total().toDouble() - stored.total().toDouble();
    EXPECT_GT(refund, 0);
    EXPECT_DOUBLE_EQ(refunds[0].amount().toDouble(), -refund);
    EXPECT_EQ(refunds[0].refundMethodName(), QStringLiteral("Tunai"));
    EXPECT_EQ(stored.status(), QStringLiteral("CLOSED"));

    // The list follows the store: still one row, now with its upload pending.
    EXPECT_EQ(queued(stored), 1);
    upload();
    upload();
    const auto copies = received(*paid.number());
    ASSERT_EQ(copies.size(), 2u) << "the sale once, the return once";
    const Json& sent = copies.back();
    EXPECT_DOUBLE_EQ(sent["total"].get<double>(), stored.total().toDouble());
    bool refundSent = false;
    for (const Json& p : sent["payments"])
        if (p.value("paymentTypeName", std::string()) == "Pengembalian") {
            refundSent = true;
            EXPECT_DOUBLE_EQ(p["amount"].get<double>(), -refund);
        }
    EXPECT_TRUE(refundSent);
    EXPECT_EQ(queued(stored), 0);
}

TEST_F(OrdersRoad, APullDownloadsTheOrdersChangedOnTheServerAndAFailedOneKeepsTheList)
{
    const Order paid = paidOrder();
    Order web = Orders::getInstance().create();
    web.setNumber(QStringLiteral("TRX-WEB1"));
    web.setStatus(QStringLiteral("OPEN"));
    web.setDate(objectdb::Timestamp::now());
    server.dataset().upsert(QStringLiteral("ORD"), OrderJ::toJson(web));

    makeApp();
    router().go(routes::orders::orders);
    settle();
    OrderListPage* list = page<OrderListPage>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 1);
    ASSERT_TRUE(click(QStringLiteral("refresh"), list));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 2; }));
    EXPECT_TRUE(list->model()->data(list->model()->index(0), ListRole::Title).toString().startsWith("TRX-WEB1"));

    server.setBehavior("GET", kOrders, FakeServer::Behavior::close());
    ASSERT_TRUE(click(QStringLiteral("refresh"), list));
    std::optional<QString> shown;
    ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay("errorOverlay")).has_value(); }));
    EXPECT_EQ(*shown, i18n::tr("there_is_something_wrong_please_try_again_later"));
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_FALSE(app->loaderOverlay()->isVisible());
    EXPECT_TRUE(Privates::hasReadableSession());
}

TEST_F(ReturnRoad, AnotherRefundMethodIsPickedFromTheSheetAndNamedInTheQuestion)
{
    const Order paid = paidOrder();
    makeApp();
    OrderReturnPage* screen = openReturn(paid);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(click(QStringLiteral("plus"), screen));
    ASSERT_TRUE(click(QStringLiteral("refundMethod"), page<OrderReturnPage>()));
    QWidget* picker = nullptr;
    ASSERT_TRUE(waitFor([&] { return (picker = app->findChild<QWidget*>(QStringLiteral("refundMethodPicker"))); }));
    QWidget* debit = nullptr;
    for (QWidget* row : picker->findChildren<QWidget*>(QStringLiteral("paymentTypeRow")))
        if (auto* title = row->findChild<QLabel*>(QStringLiteral("title")); title && title->text() == "Debit BCA")
            debit = row;
    ASSERT_TRUE(debit);
    QTest::mouseClick(debit, Qt::LeftButton);
    settle();
    ASSERT_TRUE(waitFor([&] { return !app->findChild<QWidget*>(QStringLiteral("refundMethodPicker")); }));
    screen = page<OrderReturnPage>();
    ASSERT_EQ(screen->refundMethod()->name(), QStringLiteral("Debit BCA"));

    ASSERT_TRUE(click(QStringLiteral("save"), screen));
    QLabel* title = nullptr;
    for (QWidget* dialog : app->findChildren<QWidget*>(QStringLiteral("confirmationDialog")))
        if (dialog->isVisible())
            title = dialog->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("Tunai ") + i18n::tr("to") + QStringLiteral(" Debit BCA?")))
        << title->text().toStdString();
    ASSERT_TRUE(answerConfirmation(false));
    EXPECT_EQ(OrderDao::find(paid.id())->details().size(), 2) << "a 'no' stores nothing";
    ASSERT_TRUE(click(QStringLiteral("save"), page<OrderReturnPage>())) << "and the screen can try again";
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeOverlay("successOverlay").has_value(); }));
    EXPECT_EQ(OrderExtension::refunds(*OrderDao::find(paid.id()))[0].refundMethodName(), QStringLiteral("Debit BCA"));
}

struct Outage {
    const char* what;
    FakeServer::Behavior behavior;
};

class OfflineReturn : public ReturnRoad, public ::testing::WithParamInterface<Outage> {};

TEST_P(OfflineReturn, IsUploadedExactlyOnceWhenTheServerAnswersAgain)
{
    const Order paid = paidOrder();
    upload();
    server.setBehavior("POST", kOrders, GetParam().behavior, 2);

    makeApp();
    OrderReturnPage* screen = openReturn(paid);
    ASSERT_TRUE(screen);
    returnOneUnit(screen);
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeOverlay("successOverlay").has_value(); }));
    const Order stored = *OrderDao::find(paid.id());
    ASSERT_EQ(stored.details().size(), 3) << "stored on the device whatever the server does";

    upload();
    upload();
    upload();
    upload();
    EXPECT_EQ(withReturn(received(*paid.number())), 1);
    EXPECT_EQ(queued(stored), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Outages, OfflineReturn,
    ::testing::Values(Outage{"serverError", FakeServer::Behavior::status(503, R"({"error":"sedang sibuk"})")},
                      Outage{"refused", FakeServer::Behavior::close()}, Outage{"reset", FakeServer::Behavior::reset()},
                      Outage{"answerLost", FakeServer::Behavior::dropAnswer()}),
    [](const auto& info) { return std::string(info.param.what); });

class CashierReturn : public ReturnRoad {
protected:
    QString roleGroup() const override { return QStringLiteral("Kasir"); }
};

struct Refusal {
    const char* what;
    int status;
    QByteArray body;
    QString shown; // the message the cashier sees
};

TEST_F(CashierReturn, ARefusedAuthorisationKeepsTheSessionAndTheSheetThenAnAcceptedOneStores)
{
    const Order paid = paidOrder();
    makeApp();
    OrderReturnPage* screen = openReturn(paid);
    ASSERT_TRUE(screen);
    returnOneUnit(screen);
    ASSERT_TRUE(waitFor([&] { return page<VoidAuthenticationPage>() != nullptr; }));
    EXPECT_FALSE(answerConfirmation(true)) << "the sheet, not a question";

    const fakeserver::FakeDataset& d = server.dataset();
    const QString path = QStringLiteral("/rest/api/v7/authenticate-void");
    const Refusal refusals[] = {
        {"wrong password", 401, {}, QStringLiteral("Otorisasi ditolak")},
        {"forbidden without text", 403, QByteArray(), i18n::tr("authorization_refused")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        if (r.status == 403)
            server.setBehavior("POST", path, FakeServer::Behavior::status(403, r.body), 1);
        VoidAuthenticationPage* sheet = page<VoidAuthenticationPage>();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(type(QStringLiteral("email"), d.supervisorEmail, sheet));
        ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("salah"), sheet));
        ASSERT_TRUE(click(QStringLiteral("authenticate"), sheet));
        std::optional<QString> shown;
        ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay("errorOverlay")).has_value(); }));
        EXPECT_EQ(*shown, r.shown);
        EXPECT_TRUE(Privates::hasReadableSession()) << "a refusal never signs the cashier out";
        EXPECT_TRUE(page<VoidAuthenticationPage>()) << "the sheet stays for another try";
        EXPECT_EQ(page<VoidAuthenticationPage>()->emailController()->text(), d.supervisorEmail);
        EXPECT_EQ(OrderDao::find(paid.id())->details().size(), 2) << "nothing stored";
    }

    VoidAuthenticationPage* sheet = page<VoidAuthenticationPage>();
    ASSERT_TRUE(type(QStringLiteral("password"), d.supervisorPassword, sheet));
    ASSERT_TRUE(click(QStringLiteral("authenticate"), sheet));
    ASSERT_TRUE(waitFor([&] { return closeOverlay("successOverlay").has_value(); }));
    EXPECT_FALSE(page<VoidAuthenticationPage>());
    EXPECT_EQ(OrderDao::find(paid.id())->details().size(), 3);
    EXPECT_EQ(OrderExtension::refunds(*OrderDao::find(paid.id())).size(), 1);
    EXPECT_EQ(server.requests("POST", path).size(), 3);
}

TEST_F(OrdersRoad, TheReceiptOnScreenShowsWhatThePrinterPrints)
{
    const Order paid = paidOrder();
    makeApp();
    router().pushRoute(routes::orders::receipt, {{QStringLiteral("order"), paid}});
    settle();
    ReceiptPage* screen = page<ReceiptPage>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->document());
    QStringList shown;
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->isVisible())
            shown << label->text();

    runVoid(OrderExtension::printReceipt(paid, 0, 1));
    ASSERT_TRUE(printer.waitForJobs(1));
    const QString printed = testsupport::EscPosDecoder::lines(printer.jobs()[0]).join(QLatin1Char('\n'));
    const QString onScreen = shown.join(QLatin1Char('\n'));

    const OrderPrintHolder& doc = *screen->document();
    ASSERT_EQ(doc.detailSection.items.size(), 2);
    QStringList expected;
    for (const auto& item : doc.detailSection.items)
        expected << *item.name << *item.amountLabel;
    expected << *doc.footerSection.total << *doc.subHeaderSection.number;
    for (const QString& text : expected) {
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
        EXPECT_TRUE(onScreen.contains(text)) << text.toStdString();
    }
    EXPECT_TRUE(onScreen.contains(paid.details()[0].item()->name()));
}

namespace {

// Stands in for the file manager: records what it was asked to show.
class RecordingSharer : public FileSharer {
public:
    QStringList paths;
    QCoro::Task<void> share(const QString& path, const QString&) override
    {
        paths << path;
        co_return;
    }
};

} // namespace

// "share" writes the receipt image, shows its folder and tells the cashier where the file is; a
// folder that cannot be written is reported and nothing is shown.
TEST_F(OrdersRoad, TheReceiptImageIsShownInItsFolderAndAFailedWriteIsReported)
{
    const Order paid = paidOrder();
    makeApp();
    auto sharer = std::make_shared<RecordingSharer>();
    FileSharer::setInstance(sharer);
    router().pushRoute(routes::orders::receipt, {{QStringLiteral("order"), paid}});
    settle();
    ReceiptPage* screen = page<ReceiptPage>();
    ASSERT_TRUE(screen && screen->document());

    const QString folder = testsupport::freshDir(QStringLiteral("pictures"));
    const QString expected = QDir(folder).filePath(screen->document()->shareFileName());
    std::optional<QString> written;
    bool done = false;
    // Named: the coroutine reads its captures after the call returns.
    auto shareInto = [&](QString into) -> QCoro::Task<> {
        written = co_await screen->share(std::move(into));
        done = true;
    };
    auto sharing = shareInto(folder);
    std::optional<QString> told;
    ASSERT_TRUE(waitFor([&] { return (told = closeOverlay("successOverlay")).has_value(); }));
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(QFileInfo(expected).isFile());
    EXPECT_EQ(sharer->paths, QStringList{expected});
    EXPECT_TRUE(told->contains(QDir::toNativeSeparators(expected))) << told->toStdString();

    // A folder inside a plain file cannot be made.
    QFile blocker(QDir(folder).filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    done = false;
    auto failing = shareInto(blocker.fileName() + QStringLiteral("/inside"));
    ASSERT_TRUE(waitFor([&] { return (told = closeOverlay("errorOverlay")).has_value(); }));
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(written);
    EXPECT_EQ(*told, i18n::tr("receipt_image_not_saved"));
    EXPECT_EQ(sharer->paths.size(), 1);
    FileSharer::resetInstance();
}

TEST_F(OrdersRoad, TheEmailFormStartsWithTheAddressOfTheOrdersCustomer)
{
    const auto customers = Realms::get().list<Customer>(QStringLiteral("email != nil SORT(name ASC)"));
    ASSERT_FALSE(customers.empty());
    const Customer& customer = customers.front();
    Order order = paidOrder();
    order.setCustomer(OrderCustomer(customer.name().value_or(QString()),
                                    {.temporaryId = customer.temporaryId(), .serverId = customer.serverId()}));
    makeApp();
    router().pushRoute(routes::orders::sendReceiptByEmail, {{QStringLiteral("order"), order}});
    settle();
    ASSERT_TRUE(page<SendReceiptByEmailPage>());
    EXPECT_EQ(page<SendReceiptByEmailPage>()->emailController()->text(), *customer.email());
    ASSERT_TRUE(click(QStringLiteral("send")));
    ASSERT_TRUE(answerConfirmation(false));
    settle();
    EXPECT_TRUE(server.requests("POST", QStringLiteral("/rest/api/v8/orders/send-receipt-by-email")).isEmpty())
        << "answering no sends nothing";
    EXPECT_TRUE(page<SendReceiptByEmailPage>());
}

struct EmailCase {
    const char* what;
    QString typed;
    std::optional<FakeServer::Behavior> server; // none: the server's own answer (200)
    int requests;                               // reaching the server
    std::optional<QString> fieldMessage;        // under the field (a translation key)
    std::optional<QString> error;               // on the error overlay (the server's text or a key)
    bool closes;
};

class EmailReceipt : public OrdersRoad, public ::testing::WithParamInterface<EmailCase> {};

TEST_P(EmailReceipt, SendsOnlyAValidAddressAndReportsTheAnswerAsItIs)
{
    const EmailCase& c = GetParam();
    const Order paid = paidOrder();
    if (c.server)
        server.setBehavior("POST", QStringLiteral("/rest/api/v8/orders/send-receipt-by-email"), *c.server);
    makeApp();
    router().pushRoute(routes::orders::sendReceiptByEmail, {{QStringLiteral("order"), paid}});
    settle();
    SendReceiptByEmailPage* screen = page<SendReceiptByEmailPage>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->emailController()->text(), QString()) << "an order without a customer";
    ASSERT_TRUE(type(QStringLiteral("email"), c.typed, screen));
    ASSERT_TRUE(click(QStringLiteral("send"), screen));
    if (!c.fieldMessage) {
        ASSERT_TRUE(answerConfirmation(true));
    }
    if (c.closes) {
        ASSERT_TRUE(waitFor([&] { return closeOverlay("successOverlay").has_value(); }));
        EXPECT_FALSE(page<SendReceiptByEmailPage>());
    } else if (c.error) {
        std::optional<QString> shown;
        ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay("errorOverlay")).has_value(); }));
        EXPECT_EQ(*shown, i18n::tr(*c.error));
        EXPECT_TRUE(page<SendReceiptByEmailPage>());
        EXPECT_FALSE(closeOverlay("successOverlay"));
    } else {
        settle();
        QStringList texts;
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->isVisible())
                texts << l->text();
        EXPECT_TRUE(texts.contains(i18n::tr(*c.fieldMessage))) << texts.join(" | ").toStdString();
    }
    const auto sent = server.requests("POST", QStringLiteral("/rest/api/v8/orders/send-receipt-by-email"));
    ASSERT_EQ(int(sent.size()), c.requests);
    if (c.requests) {
        EXPECT_EQ(sent[0].queryValue(QStringLiteral("emailAddress")), c.typed);
        EXPECT_EQ(sent[0].queryValue(QStringLiteral("number")), *paid.number());
    }
    EXPECT_TRUE(Privates::hasReadableSession());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmailReceipt,
    ::testing::Values(
        EmailCase{"sent", QStringLiteral("pembeli+1@contoh.co.id"), std::nullopt, 1, std::nullopt, std::nullopt, true},
        EmailCase{"refusedWithText", QStringLiteral("pembeli@contoh.id"),
                  FakeServer::Behavior::status(500, R"({"error":"Gagal mengirim"})"), 1, std::nullopt,
                  QStringLiteral("Gagal mengirim"), false},
        EmailCase{"refusedWithoutText", QStringLiteral("pembeli@contoh.id"), FakeServer::Behavior::status(502), 1,
                  std::nullopt, QStringLiteral("there_is_something_wrong_please_try_again_later"), false},
        EmailCase{"noAnswer", QStringLiteral("pembeli@contoh.id"), FakeServer::Behavior::close(), 1, std::nullopt,
                  QStringLiteral("there_is_something_wrong_please_try_again_later"), false},
        EmailCase{"blankBefore", QStringLiteral(" pembeli@contoh.id"), std::nullopt, 0,
                  QStringLiteral("email_format_is_invalid"), std::nullopt, false},
        EmailCase{"noDomain", QStringLiteral("pembeli@"), std::nullopt, 0, QStringLiteral("email_format_is_invalid"),
                  std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.what); });

// With QUORVEL_PICTURES_DIR set: the list, the receipt, the e-mail form, the return and the void
// sheet in both themes and both layouts, for a look by eye.
TEST_F(CashierReturn, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    const Order paid = paidOrder();
    paidOrder();
    makeApp();
    // Once the root view is up: the home it opens on may already have started its first-use tour.
    ShellFixture::tourTaken();
    auto pause = [] {
        QDeadlineTimer shown(300);
        while (!shown.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            app->resize(size);
            pause();
            const QString suffix = QStringLiteral("_%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            auto shoot = [&](const char* name) {
                pause();
                EXPECT_TRUE(waitForOneShotAnimations(*app)) << name;
                app->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + suffix);
            };
            router().go(routes::orders::orders);
            shoot("orders_list");
            if (auto* list = page<OrderListPage>()) {
                list->selectTab(4);
                shoot("orders_list_empty");
                list->selectTab(0);
            }
            router().pushRoute(routes::orders::receipt, {{QStringLiteral("order"), paid}});
            shoot("orders_receipt");
            router().pop();
            router().pushRoute(routes::orders::sendReceiptByEmail, {{QStringLiteral("order"), paid}});
            shoot("orders_email");
            router().pop();
            pause();
            OrderReturnPage* screen = openReturn(paid);
            ASSERT_TRUE(screen);
            click(QStringLiteral("plus"), screen);
            shoot("orders_return");
            click(QStringLiteral("save"), page<OrderReturnPage>());
            shoot("orders_void");
            router().pop();
            pause();
            router().pop();
            pause();
        }
    }
}

} // namespace

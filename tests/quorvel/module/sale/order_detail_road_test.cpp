// The cashier's roads through the order detail with real widgets, against the fake server, a fake
// network printer and a fake kitchen display on loopback: the open order saved and reopened,
// printed (preview, refused print, accepted print), paid later; a saved bill split in two; the
// fulfilment status recorded on the server or with the order's upload; the customer message.

#include "tests/quorvel/api/api_fixture.h"
#include "tests/support/contrast.h"
#include "tests/support/fake_fulfillment_display/fake_fulfillment_display.h"
#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/picture_waits.h"
#include "tests/support/temp_dirs.h"

#include "quorvel/helper/preference/preferences.h"
#include "quorvel/module/sale/order_detail/order_detail_page.h"
#include "quorvel/module/sale/self_service_qr/print_self_service_qr_code_page.h"
#include "quorvel/module/sale/split_bill/split_bill_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/realm/facility_dao.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_numeric_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/dotted_line.h"
#include "platform/bloc/clock.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"
#include "platform/router/navigator.h"
#include "platform/router/router.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/checklist_paper_print_holder.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"
#include "quorvel/peripheral/order_receipts.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/peripheral/printers.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"
#include "quorvel/realm/printer_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/widget/order_lines_view.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

using objectdb::Decimal128;

using D = Decimal128Extension;

namespace {

// The same text goes to OrderFulfillmentDisplays and to the fake display, so both ends of the
// kitchen link agree; TearDown clears it on the service side.
const QString kShared = QStringLiteral("0b6f2c1e-9d3a-4e57-8c21-5a7f0e4d3b92");

// Answers every question with yes and records what the engine showed.
class RecordingScreens : public OrderScreens {
public:
    // Titles of each confirm() call in order; the optional detail text is dropped.
    QStringList confirmations;
    QStringList errors;
    QStringList successes;
    // Always answers yes, so any step the engine puts behind a confirmation goes ahead with no
    // click in the test.
    QCoro::Task<bool> confirm(QString title, std::optional<QString>) override
    {
        confirmations << title;
        co_return true;
    }
    // Each error text is appended; AFailedSave compares the whole list, so a second error there
    // would fail it.
    QCoro::Task<void> showError(QString text) override
    {
        errors << text;
        co_return;
    }
    // Tests compare against the list or its last entry, so count and order both matter.
    QCoro::Task<void> showSuccess(QString text) override
    {
        successes << text;
        co_return;
    }
    // Unlike confirm(), this one always answers no.
    QCoro::Task<bool> authorizeVoid() override { co_return false; }
    // Pops only when the context carries a QWidget; any other context is ignored.
    void pop(const ScreenContext& context) override
    {
        if (auto* widget = qobject_cast<QWidget*>(context.data()))
            router::Router::popFrom(widget);
    }
    // Navigation the engine asks for by path is dropped here; tests reach pages through the router
    // with go() instead.
    void push(const QString&) override {}
};

// Catches the links handed to the system.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the system for the https scheme while the catcher is registered, in
    // arrival order.
    QList<QUrl> links;
public Q_SLOTS:
    // Must stay a slot named "open": setUrlHandler in the fulfilment test names it as a string and
    // it is called by that name.
    void open(const QUrl& url) { links << url; }
};

// The factory is captured by value, so it outlives this call and builds a fresh widget each time
// the route is opened.
router::Route pageRoute(const QString& path, std::function<QWidget*(const router::RouteState&)> make)
{
    return router::Route::page(path, [make](const router::RouteState& s) { return router::Page(make(s)); });
}

// Each test gets a fresh store, preferences, outlet, printer service and kitchen display, then a
// router shown in a real window; TearDown undoes these in roughly reverse order.
class OrderDetailRoad : public ApiFixture {
protected:
    void SetUp() override
    {
        // Runs first because it provides the fake server that the fulfilment test routes requests
        // to.
        ApiFixture::SetUp();
        // Printers and displays wait on the real clock.
        bloc::Clock::resetInstance();
        // With animations off, a single go() plus settle() leaves the new page as the navigator's
        // top, which top() and page() rely on.
        router::Navigator::setAnimationsEnabled(false);
        // The preference stores and the object store get new directories every test, so no stored
        // order, printer or flag carries over; setPath comes before Realms::reset so the store
        // reopens on the new file.
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        Realms::reset();
        Privates::resetForTests();
        bloc::Provider::reset();
        // The cashier's language: the screens are driven and pictured as they are shown.
        i18n::Translator::instance().setLocale(QStringLiteral("id"));
        // Both schemes are set before BaseTheme::apply at the end of SetUp, and again matter when
        // the theme tests switch THEME_MODE.
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        // Order engine state is reset too, so no open order carries over between tests.
        Dimensions::resetForTests();
        Orders::resetInstance();
        // The screen's tour has been seen: no overlay dims the window under the road.
        Preferences::setStrings(
            {QStringLiteral("guidance_order_detail_save"), QStringLiteral("guidance_order_detail_payment")});
        // Kept as a member as well as given to OrderPorts, so tests can read what the engine
        // showed.
        screens = std::make_shared<RecordingScreens>();
        OrderPorts::setScreens(screens);

        // The outlet the tests act for: its two fulfilment statuses are the ones recordStatus uses
        // later, and its message template is filled in the message test, e.g. no customer, order
        // number N and status SIAP give "Halo , pesanan N SIAP".
        api::OutletItem outlet;
        outlet.id = 10;
        outlet.name = QStringLiteral("Kopi Senja");
        outlet.code = QStringLiteral("KS01");
        outlet.roleGroup = QStringLiteral("Kasir");
        outlet.fulfillmentStatuses = {QStringLiteral("DIPROSES"), QStringLiteral("SIAP")};
        outlet.whatsAppFulfillmentTemplateMessage
            = QStringLiteral("Halo #NamaCustomer, pesanan #NomorOrder #StatusOrder");
        Privates::setCurrentOutlet(outlet);

        // Receipts are installed before the printer service is reset and given its error
        // presenter.
        OrderReceipts::install();
        ThermalPrinterService::resetInstance();
        // Print errors are collected instead of shown; the print tests wait until this list grows
        // and read its last entry.
        ThermalPrinterService::getInstance().setErrorPresenter([this](QString message) -> QCoro::Task<> {
            printErrors << message;
            co_return;
        });
        // The shared text is set before the fake display is built with the same text and before
        // the service starts.
        OrderFulfillmentDisplays::setSharedText(kShared);
        display = std::make_unique<testsupport::FakeFulfillmentDisplay>(kShared);
        // One display record named "Dapur" points at the fake's loopback address and is stored
        // before the service is started.
        OrderFulfillmentDisplayDao::save(OrderFulfillmentDisplay(
            objectdb::ObjectId::generate(), {.name = QStringLiteral("Dapur"), .address = display->address()}));
        // Blocks until the display service has started, so the first print can reach the fake
        // display.
        QCoro::waitFor(OrderFulfillmentDisplays::getInstance().start());

        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        // The home route is a bare widget; tests go there first when they need the next go() to
        // build a page anew.
        config.routes.push_back(pageRoute(QStringLiteral("/"), [](const router::RouteState&) {
            auto* home = new QWidget;
            home->setObjectName(QStringLiteral("home"));
            return home;
        }));
        // "/orders/current" shows the open order; "/orders/:id" passes the hex id from the path to
        // the page for a stored order.
        config.routes.push_back(pageRoute(QStringLiteral("/orders/current"),
                                          [](const router::RouteState&) { return new OrderDetailPage(); }));
        config.routes.push_back(pageRoute(QStringLiteral("/orders/:id"), [](const router::RouteState& s) {
            return new OrderDetailPage(s.param(QStringLiteral("id")));
        }));
        config.routes.push_back(
            pageRoute(QStringLiteral("/split-bill"), [](const router::RouteState& s) { return new SplitBillPage(s); }));
        // A bare page named "selectPayment" that records the Order* from the route's extra, so
        // tests can check which order reached payment without a real payment screen.
        config.routes.push_back(pageRoute(QStringLiteral("/select-payment"), [this](const router::RouteState& s) {
            paymentExtra = s.extra.get<Order*>(QStringLiteral("order"));
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("selectPayment"));
            return page;
        }));
        // The root navigator fills the window with no margins; 1280x720 is the default size, and
        // some tests resize it.
        m_router = std::make_unique<router::Router>(config);
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_router->rootNavigator());
        m_window->resize(1280, 720);
        m_window->show();
        // Page code navigates through NavigationContext, so it must point at this router's
        // navigator; TearDown clears it first.
        NavigationContext::setNavigator(m_router->rootNavigator());
        BaseTheme::apply();
        // Lets the first route finish building before any test body runs.
        settle();
    }

    void TearDown() override
    {
        // The pointer is cleared before the window and router are destroyed, so nothing navigates
        // through a deleted navigator.
        NavigationContext::setNavigator(nullptr);
        m_window.reset();
        m_router.reset();
        // Flushes deferred deletes of the pages before the singletons they use are reset below.
        settle();
        OrderFulfillmentDisplays::resetInstance();
        // Sets the shared text back to empty for the next test.
        OrderFulfillmentDisplays::setSharedText({});
        display.reset();
        ThermalPrinterService::resetInstance();
        PrintDocuments::resetInstance();
        OrderPorts::reset();
        Orders::resetInstance();
        bloc::Provider::reset();
        Privates::resetForTests();
        Realms::reset();
        Realms::setPath({});
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
        ApiFixture::TearDown();
    }

    // qWait processes events for ms milliseconds; the explicit DeferredDelete delivery then
    // removes widgets released with deleteLater, so a later findChild cannot return a page that is
    // on its way out.
    static void settle(int ms = 50)
    {
        QTest::qWait(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Polls until the condition holds and returns false after ms milliseconds, 10 s by default, so
    // callers wrap it in ASSERT_TRUE or EXPECT_TRUE.
    static bool eventually(const std::function<bool()>& condition, int ms = 10000)
    {
        return QTest::qWaitFor(condition, ms);
    }

    void go(const QString& location)
    {
        // Navigation is followed by settle(), so the page at the new location is built before the
        // caller inspects it.
        m_router->go(location);
        settle();
    }
    QWidget* top() const
    {
        // Null when the navigator has no route, and callers check for that before searching.
        router::RouteHandle route = m_router->rootNavigator()->top();
        return route ? route->widget() : nullptr;
    }
    OrderDetailPage* page() const
    {
        // Returns the top widget itself when it is an OrderDetailPage, otherwise the first such
        // page inside it, otherwise null.
        QWidget* t = top();
        return t
            ? (qobject_cast<OrderDetailPage*>(t) ? qobject_cast<OrderDetailPage*>(t) : t->findChild<OrderDetailPage*>())
            : nullptr;
    }
    template <class T = QAbstractButton> T* button(QWidget* in, const QString& name)
    {
        // Several widgets can share a name; only a visible one is returned, so invisible ones are
        // skipped, and null means none is visible.
        const QList<T*> all = in->findChildren<T*>(name);
        for (T* b : all)
            if (b->isVisible())
                return b;
        return nullptr;
    }
    // Its ASSERTs leave only this helper on failure: the failure is recorded, the click does not
    // happen, and the calling test goes on.
    void click(QWidget* in, const QString& name)
    {
        QAbstractButton* b = button(in, name);
        ASSERT_TRUE(b) << name.toStdString();
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The open order: two lines of the food category.
    void fillCart()
    {
        // Two lines in category 1: rice 15000 x 2 = 30000 and tea 5000 x 1, so the open order
        // totals 35000; the first argument of saveLine is price times quantity.
        api::ChannelItem channel;
        channel.id = 1;
        channel.name = QStringLiteral("INSTORE");
        const Item rice(10, Decimal128(qint64(15000)), 0, false, false, false, false, false,
                        {.categoryId = 1,
                         .name = QStringLiteral("Nasi Goreng"),
                         .categoryName = QStringLiteral("Makanan"),
                         .uom = QStringLiteral("Pcs")});
        const Item tea(11, Decimal128(qint64(5000)), 0, false, false, false, false, false,
                       {.categoryId = 1,
                        .name = QStringLiteral("Es Teh"),
                        .categoryName = QStringLiteral("Makanan"),
                        .uom = QStringLiteral("Pcs")});
        ASSERT_TRUE(QCoro::waitFor(
            Orders::getInstance().saveLine(30000, channel, rice, 15000, std::nullopt, std::nullopt, 15000, 2, {}, {})));
        ASSERT_TRUE(QCoro::waitFor(
            Orders::getInstance().saveLine(5000, channel, tea, 5000, std::nullopt, std::nullopt, 5000, 1, {}, {})));
    }

    // A network printer of receipts and checklists for the food category.
    Printer addPrinter(const QString& address)
    {
        // The printer's categories are {1}, the category of the fillCart lines, so its checklist
        // covers them.
        Printer p(objectdb::ObjectId::generate(), 58, 32, QStringLiteral("FONT_A"), false, 0, 0, false,
                  QStringLiteral("STYLE_1"), false, false, QStringLiteral("EACH_CATEGORY"), QStringLiteral("ALWAYS"),
                  false, 40, 30, 10, 20, 12,
                  {.name = QStringLiteral("Kasir"),
                   .interface = QStringLiteral("ETHERNET"),
                   .address = address,
                   .param1 = 2000,
                   .categories = {1}});
        // Receipts and checklists are switched on before the printer is stored.
        p.setReceiptEnabled(true);
        p.setChecklistPaperEnabled(true);
        PrinterDao::save(p);
        return p;
    }
    static void removePrinters()
    {
        // Every stored printer is removed, so the next addPrinter is the only printer the service
        // can pick.
        for (const Printer& p : PrinterDao::all())
            PrinterDao::remove(p);
    }

    // Saves the open order through the page's save button and answers the print options.
    QString saveThroughThePage()
    {
        // Uses EXPECT rather than ASSERT because ASSERT macros need a function returning void, and
        // this one returns a QString.
        go(QStringLiteral("/orders/current"));
        OrderDetailPage* p = page();
        EXPECT_TRUE(p);
        if (!p)
            return {};
        click(p, QStringLiteral("save"));
        EXPECT_TRUE(
            eventually([&] { return top() && top()->findChild<QWidget*>(QStringLiteral("printOptionDialog")); }));
        return QString();
    }
    QWidget* dialog(const QString& name) const
    {
        QWidget* t = top();
        // Looks for a named widget anywhere under the top page; dialogs are found there by name.
        return t ? t->findChild<QWidget*>(name) : nullptr;
    }
    static std::optional<Order> onlyStoredOrder()
    {
        // Returns nothing unless exactly one order is stored; the copy is unmanaged, so it can be
        // kept after the store changes.
        const auto all = Realms::get().list<Order>();
        if (all.size() != 1)
            return std::nullopt;
        return OrderDao::unmanaged(Order(all.front()));
    }
    static bool checklistPrinted(const Order& order)
    {
        // True only when every line is marked printed; an order with no lines counts as not
        // printed.
        for (const OrderDetail& line : order.details())
            if (!OrderDetailExtension::checklistPaperPrinted(line, order))
                return false;
        return !order.details().isEmpty();
    }
    static bool anyChecklistPrinted(const Order& order)
    {
        // True as soon as any one line is marked printed, so it can show that a failed print
        // marked nothing.
        for (const OrderDetail& line : order.details())
            if (OrderDetailExtension::checklistPaperPrinted(line, order))
                return true;
        return false;
    }
    static QStringList texts(const QByteArray& bytes)
    {
        // The decoded ESC/POS lines are trimmed, so tests can compare lines without their padding.
        QStringList out;
        for (const QString& l : testsupport::EscPosDecoder::lines(bytes))
            out << l.trimmed();
        return out;
    }

    std::shared_ptr<RecordingScreens> screens;
    QStringList printErrors;
    std::unique_ptr<testsupport::FakeFulfillmentDisplay> display;
    // Empty until the select-payment route is built; tests check both that it is set and that the
    // pointer it holds is not null.
    std::optional<Order*> paymentExtra;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<router::Router> m_router;
};

} // namespace

TEST_F(OrderDetailRoad, OpenOrderSavedReopenedPrintedAndPaidLater)
{
    // The fake printer listens on loopback and records each job it receives.
    testsupport::FakePrinter printer;
    addPrinter(printer.address());
    fillCart();
    go(QStringLiteral("/orders/current"));
    OrderDetailPage* open = page();
    ASSERT_TRUE(open);
    OrderLinesView* lines = open->findChild<OrderLinesView*>();
    ASSERT_TRUE(lines);
    // The two lines from fillCart.
    EXPECT_EQ(lines->model()->rowCount(), 2);
    EXPECT_TRUE(button(open, QStringLiteral("save")));
    EXPECT_TRUE(button(open, QStringLiteral("payment")));
    // The tour's two steps point at the buttons on screen.
    EXPECT_EQ(GuidanceInfo::key(Guidance::orderDetailSave).target(), button(open, QStringLiteral("save")));
    EXPECT_EQ(GuidanceInfo::key(Guidance::orderDetailPayment).target(), button(open, QStringLiteral("payment")));
    // Before the order is stored its document sections cannot be opened.
    EXPECT_FALSE(button(open, QStringLiteral("menu_receipt"))->isEnabled()) << "documents only for a stored order";
    const QString total
        = open->findChild<QWidget*>(QStringLiteral("totalRow"))->findChild<QLabel*>(QStringLiteral("value"))->text();
    // 35000 is shown as "35.000" with a dot between the thousands in the "id" locale.
    EXPECT_EQ(total, QStringLiteral("35.000"));
    // A line added elsewhere (the sale screen) shows at once, with the new figures.
    {
        api::ChannelItem channel;
        channel.id = 1;
        channel.name = QStringLiteral("INSTORE");
        const Item water(12, Decimal128(qint64(5000)), 0, false, false, false, false, false,
                         {.categoryId = 1, .name = QStringLiteral("Air"), .categoryName = QStringLiteral("Makanan")});
        // Another 5000 line takes the total from 35000 to 40000; the view updates without being
        // reopened, and the third row, index 2, reads "1 x Air".
        ASSERT_TRUE(QCoro::waitFor(
            Orders::getInstance().saveLine(5000, channel, water, 5000, std::nullopt, std::nullopt, 5000, 1, {}, {})));
        EXPECT_EQ(page()->findChild<OrderLinesView*>()->model()->rowCount(), 3);
        EXPECT_EQ(page()
                      ->findChild<QWidget*>(QStringLiteral("totalRow"))
                      ->findChild<QLabel*>(QStringLiteral("value"))
                      ->text(),
                  QStringLiteral("40.000"));
        EXPECT_EQ(page()->findChild<OrderLinesView*>()->linesModel()->row(2).view.title, QStringLiteral("1 x Air"));
    }

    // The note goes straight into the open order.
    QTest::keyClicks(page()->findChild<QWidget*>(QStringLiteral("note"))->findChild<QLineEdit*>(),
                     QStringLiteral("tidak pedas"));
    // Typing in the note field changes the open order at once, with no save.
    EXPECT_EQ(Orders::getInstance().currentOrder()->note(), QStringLiteral("tidak pedas"));

    // Save: the store is awaited before "saved"; the print options follow.
    click(open, QStringLiteral("save"));
    ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("printOptionDialog")) != nullptr; }));
    // Exactly one success message, shown before the print options.
    EXPECT_EQ(screens->successes, QStringList{i18n::tr("data_has_been_successfully_saved")});
    // Once saved, the engine no longer has an open order.
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr);
    const std::optional<Order> stored = onlyStoredOrder();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status(), QStringLiteral("OPEN"));
    // The stored order has an upload entry waiting under its hex id.
    EXPECT_TRUE(SyncQueueDao::pending(stored->id().toHex()));
    // Closed without printing.
    click(dialog(QStringLiteral("printOptionDialog")), QStringLiteral("close"));
    // Lets the closed dialog go before the next navigation.
    settle();

    // Reopened by id: the stored order, its bar and menu.
    go(QStringLiteral("/orders/") + stored->id().toHex());
    OrderDetailPage* saved = page();
    ASSERT_TRUE(saved);
    // The reopened page shows the stored number, offers resume instead of save, and shows the
    // banner because the upload still waits.
    EXPECT_EQ(saved->findChild<QLabel*>(QStringLiteral("orderNumber"))->text(), *stored->number());
    EXPECT_TRUE(saved->findChild<QWidget*>(QStringLiteral("statusTag")));
    EXPECT_TRUE(button(saved, QStringLiteral("resumeOrder")));
    EXPECT_FALSE(button(saved, QStringLiteral("save")));
    EXPECT_TRUE(saved->findChild<QWidget*>(QStringLiteral("notSyncedBanner")));
    EXPECT_EQ(saved->findChild<QLabel*>(QStringLiteral("noteText"))->text(), QStringLiteral("tidak pedas"));

    // The checklist preview takes no line.
    click(saved, QStringLiteral("menu_checklist_paper"));
    // Opening the checklist section only previews it; the next line checks that no line was
    // marked.
    ASSERT_TRUE(page()->findChild<QWidget*>(QStringLiteral("documentView")));
    EXPECT_FALSE(anyChecklistPrinted(*OrderDao::find(stored->id())));

    // A printer that hangs up takes nothing: the cashier is told, no line is marked.
    printer.hangUpAfter(0, true);
    click(page(), QStringLiteral("print"));
    ASSERT_TRUE(eventually([&] { return !printErrors.isEmpty(); }));
    // The error names the printer, here "Kasir" from addPrinter.
    EXPECT_EQ(printErrors.last(), i18n::tr("printing_failed_on_printer", {QStringLiteral("Kasir")}));
    EXPECT_FALSE(anyChecklistPrinted(*OrderDao::find(stored->id())));
    // An unreachable printer: "unable_to_connect", nothing marked.
    removePrinters();
    // Port 1 on loopback gives the connection error, not the printing error.
    addPrinter(QStringLiteral("127.0.0.1:1"));
    // Cleared so the wait and last() below see only this attempt.
    printErrors.clear();
    click(page(), QStringLiteral("print"));
    ASSERT_TRUE(eventually([&] { return !printErrors.isEmpty(); }));
    EXPECT_EQ(printErrors.last(), i18n::tr("unable_to_connect"));
    EXPECT_FALSE(anyChecklistPrinted(*OrderDao::find(stored->id())));

    // A printer that takes the job: the fake decodes the checklist; now the lines are marked.
    removePrinters();
    printer.hangUpAfter(-1);
    addPrinter(printer.address());
    // Counts taken before the click, so the waits below count only the new job and the new display
    // order.
    const int jobsBefore = int(printer.jobs().size());
    const int ordersBefore = int(display->orders().size());
    click(page(), QStringLiteral("print"));
    // The checklist job holds one line per order line, with quantity and name.
    ASSERT_TRUE(printer.waitForJobs(jobsBefore + 1, 10000));
    const QStringList checklist = texts(printer.jobs().last());
    EXPECT_TRUE(checklist.contains(QStringLiteral("2 x Nasi Goreng"))) << checklist.join('|').toStdString();
    EXPECT_TRUE(checklist.contains(QStringLiteral("1 x Es Teh")));
    EXPECT_TRUE(checklist.contains(QStringLiteral("1 x Air")));
    // The marks are written after the job, so they are polled rather than read at once.
    ASSERT_TRUE(eventually([&] { return checklistPrinted(*OrderDao::find(stored->id())); }));
    // The kitchen display got the order as the last step of the print.
    ASSERT_TRUE(eventually([&] { return display->orders().size() > ordersBefore; }));
    // The display's order carries the stored order number in its JSON.
    EXPECT_TRUE(display->orders().last().json.contains(stored->number()->toUtf8()));

    // The receipt section prints the receipt.
    click(page(), QStringLiteral("menu_receipt"));
    click(page(), QStringLiteral("print"));
    ASSERT_TRUE(printer.waitForJobs(jobsBefore + 2, 10000));
    const QStringList receipt = texts(printer.jobs().last());
    EXPECT_TRUE(receipt.join('\n').contains(*stored->number())) << receipt.join('|').toStdString();
    EXPECT_TRUE(receipt.join('\n').contains(QStringLiteral("40.000")));

    // Pay later: a new open order with a customer, a due date picked in the dialog.
    fillCart();
    Orders::getInstance().currentOrder()->customer() = OrderCustomer(QStringLiteral("Budi"));
    go(QStringLiteral("/orders/current"));
    // With a customer set on the open order, the menu offers pay later.
    ASSERT_TRUE(page()->menuEntries().contains(OrderDetailRules::MenuEntry::payLater));
    // The new open order does not take over the earlier order's note.
    EXPECT_EQ(page()->findChild<QWidget*>(QStringLiteral("note"))->findChild<QLineEdit*>()->text(), QString());
    // The task is held and polled with isReady, because it ends only after the dialog closes.
    auto later = page()->payLater();
    ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("dueDateDialog")) != nullptr; }));
    click(dialog(QStringLiteral("dueDateDialog")), QStringLiteral("ok"));
    ASSERT_TRUE(eventually([&] { return later.isReady(); }));
    // Only the pay-later order has a due date, so the query must find exactly one.
    const auto orders = Realms::get().list<Order>(QStringLiteral("payLaterDue != nil"));
    ASSERT_EQ(orders.size(), 1u);
    const Order paidLater = OrderDao::unmanaged(Order(orders.front()));
    // Pressing ok without picking a date keeps the default, one day after today.
    EXPECT_EQ(paidLater.payLaterDue()->toLocal().date(), QDate::currentDate().addDays(1));
    go(QStringLiteral("/orders/") + paidLater.id().toHex());
    // A stored pay-later order offers payment, not resume, and shows its due date.
    EXPECT_TRUE(button(page(), QStringLiteral("payment")));
    EXPECT_FALSE(button(page(), QStringLiteral("resumeOrder")));
    EXPECT_TRUE(page()->findChild<QWidget*>(QStringLiteral("dueDate")));
    EXPECT_TRUE(page()->menuEntries().contains(OrderDetailRules::MenuEntry::changeDue));
    // A later due date: stored with an upload entry of its own, and shown.
    const qsizetype queued = Realms::get().list<SyncQueue>().size();
    auto changing = page()->changeDue();
    ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("dueDateDialog")) != nullptr; }));
    auto* calendar = dialog(QStringLiteral("dueDateDialog"))->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar);
    // The calendar starts at today, so no past date can be picked, and ends at a fixed late date.
    EXPECT_EQ(calendar->minimumDate(), QDate::currentDate());
    EXPECT_EQ(calendar->maximumDate(), QDate(2099, 12, 31));
    calendar->setSelectedDate(QDate::currentDate().addDays(5));
    click(dialog(QStringLiteral("dueDateDialog")), QStringLiteral("ok"));
    ASSERT_TRUE(eventually([&] { return changing.isReady(); }));
    EXPECT_EQ(OrderDao::find(paidLater.id())->payLaterDue()->toLocal().date(), QDate::currentDate().addDays(5));
    EXPECT_EQ(Realms::get().list<SyncQueue>().size(), queued + 1);
    // The page's shown order is refreshed with the new date too.
    EXPECT_EQ(page()->shownOrder()->payLaterDue()->toLocal().date(), QDate::currentDate().addDays(5));
    click(page(), QStringLiteral("payment"));
    ASSERT_TRUE(eventually([&] { return top() && top()->objectName() == QLatin1String("selectPayment"); }));
    // The payment route got a pointer to the pay-later order itself, not to another order.
    ASSERT_TRUE(paymentExtra && *paymentExtra);
    EXPECT_EQ((*paymentExtra)->id(), paidLater.id());
}

// A pay-later bill resumed for editing (the outlet allows it): "change_due" on its open order
// stores the new date on the bill with an upload entry, and the open order keeps it for its own
// save.
TEST_F(OrderDetailRoad, ChangingTheDueDateOfAResumedPayLaterBillStoresItAndKeepsItOnTheOpenOrder)
{
    api::OutletItem outlet = Privates::currentOutlet();
    // Editing pay-later bills is allowed for this outlet in this test.
    outlet.paylaterAllowEditOrder = true;
    Privates::setCurrentOutlet(outlet);
    fillCart();
    Order* cart = Orders::getInstance().currentOrder();
    cart->customer() = OrderCustomer(QStringLiteral("Budi"));
    // The due date is tomorrow at local midnight, in milliseconds since the epoch.
    cart->setPayLaterDue(
        objectdb::Timestamp::fromMillis(QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).toMSecsSinceEpoch()));
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().save(*cart)).stored());
    const Order bill = *onlyStoredOrder();
    // From here the engine's open order is a copy of the stored bill, so the page shows it under
    // "/orders/current".
    Orders::getInstance().setCurrentOrder(OrderDao::unmanaged(bill)); // as "resume_order" does
    go(QStringLiteral("/orders/current"));
    ASSERT_TRUE(page()->menuEntries().contains(OrderDetailRules::MenuEntry::changeDue));
    const qsizetype queued = Realms::get().list<SyncQueue>().size();

    auto changing = page()->changeDue();
    ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("dueDateDialog")) != nullptr; }));
    auto* calendar = dialog(QStringLiteral("dueDateDialog"))->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar);
    // The dialog opens on the bill's stored due date.
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate().addDays(1));
    calendar->setSelectedDate(QDate::currentDate().addDays(7));
    click(dialog(QStringLiteral("dueDateDialog")), QStringLiteral("ok"));
    ASSERT_TRUE(eventually([&] { return changing.isReady(); }));

    // Both the stored bill and the open copy carry the new date, and one upload entry was added.
    EXPECT_EQ(OrderDao::find(bill.id())->payLaterDue()->toLocal().date(), QDate::currentDate().addDays(7));
    EXPECT_EQ(Realms::get().list<SyncQueue>().size(), queued + 1);
    ASSERT_TRUE(Orders::getInstance().currentOrder());
    EXPECT_EQ(Orders::getInstance().currentOrder()->payLaterDue()->toLocal().date(), QDate::currentDate().addDays(7));
    // The change is reported as saved.
    EXPECT_EQ(screens->successes.last(), i18n::tr("data_has_been_successfully_saved"));
}

// The outlet's notice before payment, in a window the size of a common counter screen: shown
// whole below its icon, and closing it goes on to the payment.
TEST_F(OrderDetailRoad, TheOutletNoticeBeforePaymentReadsClearOfItsIconThenThePaymentOpens)
{
    api::OutletItem outlet = Privates::currentOutlet();
    // With the outlet's notice switched on for payment, the payment button shows the notice first.
    outlet.notificationInPaid = true;
    outlet.notification = QStringLiteral("Cek kembali pesanan sebelum dibayar");
    Privates::setCurrentOutlet(outlet);
    // The counter-screen size named in the test's comment.
    m_window->resize(1366, 768);
    fillCart();
    go(QStringLiteral("/orders/current"));
    click(page(), QStringLiteral("payment"));
    // The notice is pushed as a page named "infoOverlay" instead of opening payment.
    ASSERT_TRUE(eventually([&] { return top() && top()->objectName() == QLatin1String("infoOverlay"); }));
    settle();
    QWidget* overlay = top();
    auto* text = overlay->findChild<QLabel*>(QStringLiteral("message"));
    auto* icon = overlay->findChild<IconView*>();
    ASSERT_TRUE(text && icon);
    EXPECT_EQ(text->text(), QStringLiteral("Cek kembali pesanan sebelum dibayar"));
    // Maps a widget's rectangle into the overlay's coordinates, so icon, text and overlay can be
    // compared.
    const auto inOverlay = [overlay](QWidget* w) { return QRect(w->mapTo(overlay, QPoint(0, 0)), w->size()); };
    EXPECT_FALSE(inOverlay(icon).intersects(inOverlay(text)));
    // The label is at least as tall as its text needs at its width, so no wrapped line of the
    // notice is cut off.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_TRUE(overlay->rect().contains(inOverlay(text)));
    EXPECT_FALSE(paymentExtra) << "the payment waits for the notice";
    // A picture is saved only when QUORVEL_PICTURES_DIR is set; otherwise this step does nothing.
    if (const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR"); !dir.isEmpty())
        m_window->grab().save(dir + QStringLiteral("/payment_outlet_notice_1366x768_light.png"));
    // Closing the notice goes on to payment with the order.
    click(overlay, QStringLiteral("close"));
    ASSERT_TRUE(eventually([&] { return top() && top()->objectName() == QLatin1String("selectPayment"); }));
    EXPECT_TRUE(paymentExtra && *paymentExtra);
}

// The save step of the screen's tour: its skip button stands clear of the save button it
// explains, at both widths.
TEST_F(OrderDetailRoad, TheTourSkipButtonLeavesTheSaveButtonInSight)
{
    fillCart();
    // Run at a wide and a narrow window size.
    for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        m_window->resize(size);
        // Going home first makes the next go() open the order page anew at this width.
        go(QStringLiteral("/"));
        go(QStringLiteral("/orders/current"));
        // Starts the tour on its first step, the save button.
        Guidances::tour().start({Guidance::orderDetailSave, Guidance::orderDetailPayment}, 0);
        // A longer wait lets the tour's overlay lay itself out.
        settle(150);
        QPushButton* skip = nullptr;
        // The last visible skip button found is used.
        for (auto* b : m_window->findChildren<QPushButton*>(QStringLiteral("guidance_skip")))
            if (b->isVisible())
                skip = b;
        auto* save = qobject_cast<QPushButton*>(button(page(), QStringLiteral("save")));
        ASSERT_TRUE(skip && save);
        const auto inWindow = [this](QWidget* w) { return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size()); };
        EXPECT_FALSE(inWindow(skip).intersects(inWindow(save)));
        // bottom() is the last pixel row, so the gap is height - bottom - 1; e.g. at 720 high a
        // bottom of 559 gives 720 - 559 - 1 = 160.
        EXPECT_EQ(m_window->height() - inWindow(skip).bottom() - 1, 160);
        // The tour is stopped so the next width starts without it.
        Guidances::tour().stop();
        settle();
    }
}

// The receipt preview on a narrow window: the paper narrows to the section and no line of it
// is cut at the right.
TEST_F(OrderDetailRoad, TheReceiptPreviewFitsANarrowWindow)
{
    fillCart();
    // Saved through the engine, not the page, so no print options open.
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().save(*Orders::getInstance().currentOrder())).stored());
    const Order saved = *onlyStoredOrder();
    for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        m_window->resize(size);
        go(QStringLiteral("/"));
        go(QStringLiteral("/orders/") + saved.id().toHex());
        ASSERT_TRUE(page());
        // The receipt section is opened directly by its index.
        page()->setMenuIndex(OrderDetailPage::receipt);
        settle();
        QWidget* paper = nullptr;
        // The last visible paper and scroll area found are used.
        for (auto* w : page()->findChildren<QWidget*>(QStringLiteral("orderReceiptPaper")))
            if (w->isVisible())
                paper = w;
        QAbstractScrollArea* scroll = nullptr;
        for (auto* w : page()->findChildren<QAbstractScrollArea*>(QStringLiteral("documentScroll")))
            if (w->isVisible())
                scroll = w;
        ASSERT_TRUE(paper && scroll);
        // The paper's rectangle in the viewport's coordinates: its left edge must be at 0 or more
        // and its right edge inside the viewport width.
        const QRect inView(paper->mapTo(scroll->viewport(), QPoint(0, 0)), paper->size());
        EXPECT_GE(inView.left(), 0);
        EXPECT_LE(inView.right(), scroll->viewport()->width() - 1);
        // Above 600 wide the paper is 400 px; at the narrow width this line compares the width to
        // itself, so only the fit checks above apply there.
        EXPECT_EQ(paper->width(), size.width() > 600 ? 400 : paper->width());
    }
}

TEST_F(OrderDetailRoad, AFailedSaveIsReportedAndKeepsTheOpenOrder)
{
    fillCart();
    go(QStringLiteral("/orders/current"));
    // Inside another write the save's own write cannot open, so the store refuses it.
    bool saved = true;
    // waitFor runs page()->save() to its end inside the outer write, and its result is kept for
    // the checks below.
    Realms::get().write([&] { saved = QCoro::waitFor(page()->save()); });
    EXPECT_FALSE(saved);
    // The user sees the general error once and no success.
    EXPECT_EQ(screens->errors, QStringList{i18n::tr("there_is_something_wrong_please_try_again_later")});
    EXPECT_TRUE(screens->successes.isEmpty()) << "never reported as saved";
    // The open order is still there and nothing was stored, so the cashier can try again.
    EXPECT_NE(Orders::getInstance().currentOrder(), nullptr);
    EXPECT_TRUE(Realms::get().list<Order>().empty());
    // No print options follow a failed save.
    EXPECT_FALSE(dialog(QStringLiteral("printOptionDialog")));
}

TEST_F(OrderDetailRoad, ASavedBillSplitIntoTwoBillsKeepsItsTotal)
{
    fillCart();
    Order* cart = Orders::getInstance().currentOrder();
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().save(*cart)).stored());
    const Order original = *onlyStoredOrder();
    go(QStringLiteral("/orders/") + original.id().toHex());
    // A stored order offers split bill.
    ASSERT_TRUE(page()->menuEntries().contains(OrderDetailRules::MenuEntry::splitBill));
    // The task is held; it ends when the split page saves.
    auto splitting = page()->splitBill();
    ASSERT_TRUE(eventually([&] { return qobject_cast<SplitBillPage*>(top()) != nullptr; }));
    auto* split = qobject_cast<SplitBillPage*>(top());
    // Save and move stay disabled until a quantity is picked.
    EXPECT_FALSE(button(split, QStringLiteral("save"))->isEnabled());
    EXPECT_FALSE(button(split, QStringLiteral("move"))->isEnabled());

    // One of the two rice plates to a new bill.
    QWidget* control = split->findChild<QWidget*>(QStringLiteral("quantityControl_0"));
    ASSERT_TRUE(control);
    // Each step redraws the bottom bar on the next turn of the loop: its buttons are new ones.
    const auto shownAndEnabled = [&](const QString& name) {
        QAbstractButton* b = button(split, name);
        return b && b->isEnabled();
    };
    // Every quantity box reads its number, the untouched ones 0: none stands blank.
    const auto shownQuantity = [&](int line) {
        auto* field = split->findChild<BaseNumericField*>(QStringLiteral("quantity_%1").arg(line));
        if (!field)
            return QString();
        const QLineEdit* input = field->input();
        // An empty box falls back to its placeholder, so a box showing "0" as a placeholder reads
        // "0".
        return input->text().isEmpty() ? input->placeholderText() : input->text();
    };
    EXPECT_EQ(shownQuantity(0), QStringLiteral("0"));
    EXPECT_EQ(shownQuantity(1), QStringLiteral("0"));
    click(control, QStringLiteral("plus"));
    ASSERT_TRUE(eventually([&] { return shownAndEnabled(QStringLiteral("move")); }));
    EXPECT_EQ(shownQuantity(0), QStringLiteral("1"));
    EXPECT_EQ(shownQuantity(1), QStringLiteral("0"));
    click(split, QStringLiteral("move"));
    settle();
    // One new bill, numbered after the original with "#1" appended.
    ASSERT_EQ(split->model()->newBills().size(), 1);
    EXPECT_EQ(split->model()->newBills()[0].number(), *original.number() + QStringLiteral("#1"));
    ASSERT_TRUE(eventually([&] { return shownAndEnabled(QStringLiteral("save")); }));
    click(split, QStringLiteral("save"));
    ASSERT_TRUE(eventually([&] { return splitting.isReady(); }));

    const auto current = OrderDao::find(original.id());
    // The new bill is found by the number it was given.
    const auto bills = Realms::get().list<Order>(QStringLiteral("number == $0"), {*original.number() + "#1"});
    ASSERT_TRUE(current);
    ASSERT_EQ(bills.size(), 1u);
    const Order fresh = OrderDao::unmanaged(Order(bills.front()));
    // The new bill holds one rice plate, 15000; the original keeps the other plate and the tea,
    // 20000, and 20000 + 15000 = 35000, the original total.
    EXPECT_EQ(D::numValue(fresh.total()), 15000);
    EXPECT_EQ(D::numValue(current->total()) + D::numValue(fresh.total()), D::numValue(original.total()));
    // The order detail shows the order as now stored.
    EXPECT_EQ(D::numValue(page()->shownOrder()->total()), D::numValue(current->total()));
}

TEST_F(OrderDetailRoad, FulfilmentStatusGoesToTheServerOrWithTheUpload)
{
    fillCart();
    Order* cart = Orders::getInstance().currentOrder();
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().save(*cart)).stored());
    const Order order = *onlyStoredOrder();
    // The path carries the order number, not its object id.
    const QString path = QStringLiteral("/apis/v1/orders/") + *order.number() + QStringLiteral("/fulfillment");
    // The fake server echoes the status and note it is sent and adds a fixed date and actor.
    server.route("PUT", path, [](const fakeserver::RecordedRequest& request) {
        const api::Json body = api::Json::parse(request.body.toStdString());
        return fakeserver::FakeResponse::json(api::Json{{"status", body.value("status", "")},
                                                        {"note", body.value("note", "")},
                                                        {"date", "2099-03-02T10:05:00"},
                                                        {"actor", "kasir"}});
    });

    go(QStringLiteral("/orders/") + order.id().toHex());
    click(page(), QStringLiteral("menu_fulfillment_status"));
    // With no status recorded yet there is nothing to share.
    EXPECT_FALSE(button(page(), QStringLiteral("shareStatus"))->isEnabled());

    // Its upload still waits: nothing is sent; the step is stored and travels with a new upload.
    const qsizetype queued = Realms::get().list<SyncQueue>().size();
    // recordStatus succeeds even though only the local store is written.
    ASSERT_TRUE(QCoro::waitFor(page()->recordStatus(QStringLiteral("DIPROSES"), QStringLiteral("dapur"))));
    EXPECT_TRUE(server.requests("PUT", path).isEmpty());
    EXPECT_EQ(Realms::get().list<SyncQueue>().size(), queued + 1);
    // The step is kept on the stored order.
    EXPECT_EQ(OrderDao::find(order.id())->fulfillments().size(), 1);

    // Uploaded: the server records it and answers the stored step.
    Realms::get().write([&] {
        for (const SyncQueue& entry : Realms::get().list<SyncQueue>())
            Realms::get().remove(entry);
    });
    ASSERT_TRUE(QCoro::waitFor(page()->recordStatus(QStringLiteral("SIAP"), QStringLiteral("meja 3"))));
    // Exactly one PUT, and the stored order now has both steps.
    ASSERT_EQ(server.requests("PUT", path).size(), 1);
    EXPECT_EQ(OrderDao::find(order.id())->fulfillments().size(), 2);
    // Redrawn so the panel shows both steps as labels and enables sharing.
    page()->redraw();
    const QList<QLabel*> statuses = page()->findChildren<QLabel*>(QStringLiteral("status"));
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_TRUE(button(page(), QStringLiteral("shareStatus"))->isEnabled());

    // The customer message: the phone as typed is encoded into the link.
    LinkCatcher catcher;
    // https links go to the catcher's open slot, so no browser starts; the handler is removed once
    // a link arrives.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto sending = page()->sendMessage();
    ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("messageDialog")) != nullptr; }));
    QWidget* message = dialog(QStringLiteral("messageDialog"));
    auto* phone = message->findChild<QWidget*>(QStringLiteral("phone"))->findChild<QLineEdit*>();
    ASSERT_TRUE(phone);
    // The phone is typed with a space, a '?' and a '#', to check they stay part of the number.
    QTest::keyClicks(phone, QStringLiteral("0812 3?text=x#y"));
    click(message, QStringLiteral("send"));
    ASSERT_TRUE(eventually([&] { return !catcher.links.isEmpty(); }));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    const QUrl link = catcher.links.first();
    // The leading 0 becomes 62, and '?' and '#' stay in the path after decoding, so they were
    // encoded and split off no query or fragment.
    EXPECT_EQ(link.path(QUrl::FullyDecoded), QStringLiteral("/62812 3?text=x#y"));
    EXPECT_FALSE(link.hasFragment());
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
              QStringLiteral("Halo , pesanan ") + *order.number() + QStringLiteral(" SIAP"));
    click(message, QStringLiteral("close"));
}

TEST_F(OrderDetailRoad, TheMenuOffersUpdateStatusOnlyForAnOrderTheServerHas)
{
    fillCart();
    // A copy of the open order is stored directly, under a new id with number TRX-MENU and status
    // OPEN, so it counts as saved without going through the engine.
    const Order unsaved = *Orders::getInstance().currentOrder();
    Order saved = OrderDao::unmanaged(unsaved);
    saved.setId(objectdb::ObjectId::generate());
    saved.setNumber(QStringLiteral("TRX-MENU"));
    saved.setStatus(QStringLiteral("OPEN"));
    Realms::get().write([&] { OrderDao::save(saved); });
    const QString savedPath = QStringLiteral("/orders/") + saved.id().toHex();
    // Each case names where the page is opened, whether an upload entry waits, and whether "update
    // status" should be offered.
    struct Case {
        const char* what;
        QString path;
        bool uploadWaits;
        bool offered;
    };
    const Case cases[] = {
        {"never saved: the server has nothing to update", QStringLiteral("/orders/current"), false, false},
        {"its upload still waits", savedPath, true, false},
        {"uploaded", savedPath, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no upload entries and adds an ORDER entry for the saved copy only
        // when its upload should wait.
        Realms::get().write([&] {
            Realms::get().removeAll<SyncQueue>();
            if (c.uploadWaits)
                SyncQueueDao::add(saved.id().toHex(), SyncQueueType::ORDER);
        });
        // Going home first makes the page be built anew for each case.
        go(QStringLiteral("/"));
        go(c.path);
        ASSERT_TRUE(page());
        EXPECT_EQ(page()->menuEntries().contains(OrderDetailRules::MenuEntry::updateStatus), c.offered);
    }
}

// The sections an unsaved order cannot open are drawn fainter than when they can be opened, in
// both themes and after switching between them on the same page.
TEST_F(OrderDetailRoad, SectionsAnUnsavedOrderCannotOpenAreDimmerInBothThemes)
{
    fillCart();
    go(QStringLiteral("/orders/current"));
    // The strongest contrast of the button's pixels against its own background.
    auto strongest = [&](QAbstractButton* b) {
        const QImage shot = m_window->grab(QRect(b->mapTo(m_window.get(), QPoint()), b->size())).toImage();
        const QColor background = shot.pixelColor(1, 1);
        double most = 1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                most = std::max(most, testsupport::contrast(shot.pixelColor(x, y), background));
        return most;
    };
    // Light, dark, then light again, to check the switch back on the same page.
    for (bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // 2 selects dark and 1 light here; apply() makes the change take effect.
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), dark ? 2 : 1);
        BaseTheme::apply();
        settle();
        QAbstractButton* receipt = button(page(), QStringLiteral("menu_receipt"));
        ASSERT_TRUE(receipt);
        ASSERT_FALSE(receipt->isEnabled());
        const double disabled = strongest(receipt);
        // Enabled only to be measured, then disabled again, so the next pass finds it disabled as
        // asserted above.
        receipt->setEnabled(true);
        settle();
        const double enabled = strongest(receipt);
        receipt->setEnabled(false);
        // Disabled must be fainter than enabled yet still above 1.3; enabled must reach 4.5.
        EXPECT_LT(disabled, enabled);
        EXPECT_GT(disabled, 1.3) << "a disabled entry is still seen";
        EXPECT_GE(enabled, 4.5);
    }
}

// The leaders of the cost summaries and the separators between the split bill's lines are drawn
// in the dotted lines' colour.
TEST_F(OrderDetailRoad, DottedLeadersAndSeparatorsArePainted)
{
    fillCart();
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().save(*Orders::getInstance().currentOrder())).stored());
    const Order saved = *onlyStoredOrder();
    // Pixels of the line's colour in the band between a row's label and its value.
    auto leaderPixels = [](QWidget* row) {
        QList<QLabel*> labels;
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                labels << l;
        // Labels are sorted by their x position in the row, so front() and back() are the leftmost
        // and rightmost.
        std::sort(labels.begin(), labels.end(),
                  [row](QLabel* a, QLabel* b) { return a->mapTo(row, QPoint()).x() < b->mapTo(row, QPoint()).x(); });
        if (labels.size() < 2)
            return -1;
        const int from = labels.front()->mapTo(row, QPoint(labels.front()->width(), 0)).x() + 2;
        const int to = labels.back()->mapTo(row, QPoint()).x() - 2;
        const QImage shot = row->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = from; x < to; ++x)
                n += shot.pixelColor(x, y).rgb() == DottedLine::color().rgb();
        return n;
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Both themes, with the page reopened under each one.
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), dark ? 2 : 1);
        BaseTheme::apply();
        go(QStringLiteral("/"));
        go(QStringLiteral("/orders/") + saved.id().toHex());
        QWidget* total = page()->findChild<QWidget*>(QStringLiteral("totalRow"));
        ASSERT_TRUE(total);
        EXPECT_GT(leaderPixels(total), 10) << "order detail's cost summary";

        auto splitting = page()->splitBill();
        ASSERT_TRUE(eventually([&] { return qobject_cast<SplitBillPage*>(top()) != nullptr; }));
        auto* split = qobject_cast<SplitBillPage*>(top());
        split->model()->updateQuantity(0, 1);
        split->move();
        split->refresh();
        settle();
        auto* tabs = split->findChild<QTabBar*>();
        ASSERT_TRUE(tabs);
        for (const char* bill : {"newBill", "currentBill"}) {
            SCOPED_TRACE(bill);
            // Tab 1 shows the new bill and tab 0 the current bill.
            tabs->setCurrentIndex(QByteArray(bill) == "newBill" ? 1 : 0);
            settle();
            QWidget* view = split->findChild<QWidget*>(QString::fromLatin1(bill));
            ASSERT_TRUE(view);
            for (const char* rowName : {"summaryRow", "totalRow"}) {
                QWidget* row = view->findChild<QWidget*>(QString::fromLatin1(rowName));
                ASSERT_TRUE(row) << rowName;
                EXPECT_GT(leaderPixels(row), 10) << rowName;
            }
        }
        // Between the current bill's lines: the row of pixels just above the second line.
        QWidget* current = split->findChild<QWidget*>(QStringLiteral("currentBill"));
        QList<QWidget*> lines;
        for (QWidget* w : current->findChildren<QWidget*>(QStringLiteral("orderDetailWidget")))
            if (w->isVisible())
                lines << w;
        ASSERT_GE(lines.size(), 2);
        std::sort(lines.begin(), lines.end(), [current](QWidget* a, QWidget* b) {
            return a->mapTo(current, QPoint()).y() < b->mapTo(current, QPoint()).y();
        });
        const QImage shot = current->grab().toImage();
        // The pixel row just above the second line, after sorting lines top to bottom.
        const int y = lines[1]->mapTo(current, QPoint()).y() - 1;
        int dots = 0;
        for (int x = 0; x < shot.width(); ++x)
            dots += shot.pixelColor(x, y).rgb() == DottedLine::color().rgb();
        EXPECT_GT(dots, 20) << "separator between the split bill's lines";
        // Leaves the split page, so the next theme pass starts again from home.
        m_router->pop();
        settle();
    }
}

TEST_F(OrderDetailRoad, ADepositLineIsEditedAndRemovedInItsDialog)
{
    api::ChannelItem channel;
    channel.id = 1;
    channel.name = QStringLiteral("INSTORE");
    // An open order with a single deposit top-up line of 10000.
    const Item deposit = Item::depositTopUp();
    ASSERT_TRUE(QCoro::waitFor(
        Orders::getInstance().saveLine(10000, channel, deposit, 10000, std::nullopt, std::nullopt, 10000, 1, {}, {})));
    go(QStringLiteral("/orders/current"));
    // Clicks the middle of the first row and waits for the deposit dialog.
    auto tapFirstLine = [&] {
        OrderLinesView* lines = page()->findChild<OrderLinesView*>();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->visualRect(lines->model()->index(0, 0)).center());
        return eventually([&] { return dialog(QStringLiteral("depositDialog")) != nullptr; });
    };
    ASSERT_TRUE(tapFirstLine());
    QWidget* box = dialog(QStringLiteral("depositDialog"));
    auto* amount = box->findChild<QWidget*>(QStringLiteral("depositAmount"))->findChild<QLineEdit*>();
    // The amount is shown with a dot between the thousands, as elsewhere.
    EXPECT_EQ(amount->text(), QStringLiteral("10.000"));
    amount->selectAll();
    // Selecting all and typing "0" replaces the amount with zero, which save refuses, leaving the
    // dialog open.
    QTest::keyClicks(amount, QStringLiteral("0"));
    click(box, QStringLiteral("save"));
    settle();
    EXPECT_TRUE(dialog(QStringLiteral("depositDialog"))) << "a zero amount is refused";
    amount->selectAll();
    // Replaces the zero with 25000; the line amount and the order total both become 25000.
    QTest::keyClicks(amount, QStringLiteral("25000"));
    click(box, QStringLiteral("save"));
    ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("depositDialog")) == nullptr; }));
    ASSERT_TRUE(Orders::getInstance().currentOrder());
    EXPECT_EQ(D::numValue(Orders::getInstance().currentOrder()->details()[0].amount()), 25000);
    EXPECT_EQ(D::numValue(Orders::getInstance().currentOrder()->total()), 25000);

    ASSERT_TRUE(tapFirstLine());
    // Removing the only line empties the open order, and the engine drops it.
    click(dialog(QStringLiteral("depositDialog")), QStringLiteral("remove"));
    ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("depositDialog")) == nullptr; }));
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr) << "the emptied open order is dropped";
}

TEST_F(OrderDetailRoad, TheSelfServiceSheetPrintsOnlyWithAPrinterChosen)
{
    testsupport::FakePrinter printer;
    const Printer chosen = addPrinter(printer.address());
    // A facility named "Meja 7", found again by 7 when it is chosen below.
    Realms::get().write([] { Realms::get().add(Facility(7, 4, false, 0, 0, 1, {.name = QStringLiteral("Meja 7")})); });
    // The base of the self-service link printed on the sheet.
    prefs::Store::instance().setString(QStringLiteral("WEB_ORDER_BASE_PATH"), QStringLiteral("https://order.example"));
    PrintSelfServiceQrCodePage sheet;
    sheet.resize(400, 800);
    sheet.show();
    settle();

    // Nothing chosen: the form stops it under the field.
    EXPECT_FALSE(QCoro::waitFor(sheet.print()));
    settle(300);
    // The blocked print never connects to the printer.
    EXPECT_EQ(printer.connections(), 0);

    // With a printer chosen and the facility box ticked, print still stops until a facility is
    // chosen.
    sheet.choosePrinter(chosen);
    sheet.setWithFacility(true);
    settle();
    EXPECT_FALSE(QCoro::waitFor(sheet.print())) << "the facility is required once the box is ticked";
    sheet.chooseFacility(*FacilityDao::find(7));
    settle();
    ASSERT_TRUE(QCoro::waitFor(sheet.print()));
    ASSERT_TRUE(printer.waitForJobs(1, 10000));
    const QStringList lines = texts(printer.jobs().last());
    EXPECT_TRUE(lines.contains(QStringLiteral("Kopi Senja"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.join('|').contains(QStringLiteral("Meja 7")));
    EXPECT_TRUE(printer.jobs().last().contains("https://order.example?code=KS01&table=7"));
}

TEST_F(OrderDetailRoad, Pictures)
{
    // Runs only when QUORVEL_PICTURES_DIR is set; otherwise it is skipped.
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set QUORVEL_PICTURES_DIR to look at the screens";
    QDir().mkpath(dir);
    // With QUORVEL_SOURCE_DIR set, translations come from its assets folder; the locale is set
    // again afterwards.
    if (qEnvironmentVariableIsSet("QUORVEL_SOURCE_DIR"))
        i18n::Translator::instance().setAssetsDir(qEnvironmentVariable("QUORVEL_SOURCE_DIR")
                                                  + QStringLiteral("/assets"));
    i18n::Translator::instance().setLocale(QStringLiteral("id"));

    // A saved bill, a paid one with change and a fulfilment history.
    fillCart();
    Orders::getInstance().currentOrder()->customer() = OrderCustomer(QStringLiteral("Budi Santoso"));
    Orders::getInstance().currentOrder()->setNote(QStringLiteral("Tanpa sambal"));
    ASSERT_TRUE(QCoro::waitFor(Orders::getInstance().save(*Orders::getInstance().currentOrder())).stored());
    const Order saved = *onlyStoredOrder();
    // A paid copy of the saved bill: new id, number with "-P", status CLOSED, 50000 paid in cash
    // against its total, and two fulfilment steps ten minutes (600000 ms) apart.
    Order paid = OrderDao::unmanaged(saved);
    paid.setId(objectdb::ObjectId::generate());
    paid.setNumber(*saved.number() + QStringLiteral("-P"));
    paid.setStatus(QStringLiteral("CLOSED"));
    paid.payments().append(OrderPayment(1, 1, QStringLiteral("Tunai"), Decimal128(qint64(50000)), paid.total(),
                                        Decimal128(), Decimal128(), {.date = objectdb::Timestamp::now()}));
    paid.fulfillments().append(OrderFulfillment(QStringLiteral("DIPROSES"), QStringLiteral("dapur"),
                                                objectdb::Timestamp::now(), QStringLiteral("kasir")));
    paid.fulfillments().append(OrderFulfillment(
        QStringLiteral("SIAP"), QString(),
        objectdb::Timestamp::fromMillis(objectdb::Timestamp::now().millis() + 600000), QStringLiteral("kasir")));
    Realms::get().write([&] { OrderDao::save(paid); });
    // A new open order, so "/orders/current" has lines to show.
    fillCart();

    for (bool dark : {false, true}) {
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), dark ? 2 : 1);
        BaseTheme::apply();
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            m_window->resize(size);
            // The suffix names the theme and size, e.g. "_dark_400x800.png".
            const QString suffix = QStringLiteral("_%1_%2x%3.png")
                                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                       .arg(size.width())
                                       .arg(size.height());
            // Each picture waits for layout and one-shot animations before the window is grabbed.
            auto shoot = [&](const QString& scene) {
                settle(150);
                EXPECT_TRUE(waitForOneShotAnimations(*m_window)) << scene.toStdString();
                m_window->grab().save(dir + QStringLiteral("/") + scene + suffix);
            };
            go(QStringLiteral("/"));
            go(QStringLiteral("/orders/current"));
            shoot(QStringLiteral("order_detail_open"));
            // The screen's first-use tour, once and on purpose.
            Guidances::tour().start({Guidance::orderDetailSave, Guidance::orderDetailPayment}, 0);
            shoot(QStringLiteral("tour_order_detail"));
            Guidances::tour().stop();
            go(QStringLiteral("/orders/") + saved.id().toHex());
            shoot(QStringLiteral("order_detail_saved"));
            go(QStringLiteral("/orders/") + paid.id().toHex());
            shoot(QStringLiteral("order_detail_paid"));
            page()->setMenuIndex(OrderDetailPage::receipt);
            shoot(QStringLiteral("order_detail_receipt"));
            page()->setMenuIndex(OrderDetailPage::fulfillmentStatus);
            shoot(QStringLiteral("fulfilment_panel"));
            // The print options of the saved bill with the receipt and new checklist tiles
            // clicked, then closed.
            auto options = page()->showPrintOption(saved);
            ASSERT_TRUE(eventually([&] { return dialog(QStringLiteral("printOptionDialog")) != nullptr; }));
            click(dialog(QStringLiteral("printOptionDialog")), QStringLiteral("receiptTile"));
            click(dialog(QStringLiteral("printOptionDialog")), QStringLiteral("checklist_paperNew"));
            shoot(QStringLiteral("print_options"));
            click(dialog(QStringLiteral("printOptionDialog")), QStringLiteral("close"));
            settle();
            go(QStringLiteral("/orders/") + saved.id().toHex());
            auto splitting = page()->splitBill();
            ASSERT_TRUE(eventually([&] { return qobject_cast<SplitBillPage*>(top()) != nullptr; }));
            auto* split = qobject_cast<SplitBillPage*>(top());
            split->model()->updateQuantity(0, 1);
            split->move();
            split->model()->updateQuantity(1, 1);
            split->refresh();
            shoot(QStringLiteral("split_bill"));
            // Leaves the split page before the next size or theme.
            m_router->pop();
            settle();
        }
    }
}

#include "order_detail_road_test.moc"
#include "tests/support/qstring_printer.h"

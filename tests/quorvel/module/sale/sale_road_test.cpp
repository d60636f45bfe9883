// The cashier's road through the sale screen, in process with real widgets, against the fake
// server's demo outlet: sign in, open the sale screen from the shell, search, filter by category
// and favourites, switch the channel, add by tap and by scanned code, pick a customer and a staff
// member, and fetch a web order by its code. Bad input (unknown codes, a code with control
// characters, a QR code of another kind, a stale web order) changes nothing.

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/fake_server/fake_server.h"
#include "tests/support/picture_waits.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/app.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/sale/sale/sale_bloc.h"
#include "quorvel/module/sale/sale/sale_page.h"
#include "quorvel/module/sale/sale/sale_quick_add.h"
#include "quorvel/module/sale/sale/sale_widgets.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_json.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/background_service.h"

#include "base/src/list/base_grid_view.h"
#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/list/tile_delegate.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using fakeserver::FakeServer;

namespace {

bool waitForSale(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void pumpSale(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs a task on the event loop to its end and hands back its result.
template <class T> std::optional<T> run(QCoro::Task<T> task)
{
    std::optional<T> out;
    bool done = false;
    auto wrap = [](QCoro::Task<T> t, std::optional<T>* out, bool* done) -> QCoro::Task<void> {
        out->emplace(co_await std::move(t));
        *done = true;
    };
    bloc::TaskRunner::global().run(wrap(std::move(task), &out, &done), QStringLiteral("test"));
    EXPECT_TRUE(waitForSale([&] { return done; }));
    return out;
}

// An item a tap or a scan adds at once: no editor, no serial numbers, no stock check (the first
// item of the demo catalogue is kept for the editor's roads).
bool isPlain(const Item& item)
{
    return item.id() != 1 && !item.serialized() && !item.forbidMinusStock() && item.modifierGroups().isEmpty();
}

const Item* firstPlainItem(const SalePage& page)
{
    for (const Item& item : page.catalogue().items)
        if (isPlain(item))
            return &item;
    return nullptr;
}

// What the open order looks like, as the server would get it ("" without one).
std::string openOrderJson()
{
    const Order* order = Orders::getInstance().currentOrder();
    return order ? OrderJ::toJson(*order).dump() : std::string();
}

// The shell fixture for its helpers only: this road signs in through the real screens.
class SaleRoad : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::freshApplicationState();
        server.dataset().makeDemoOutlet(60, 8);
        server.installDefaultRoutes();
        ASSERT_TRUE(server.start(FakeServer::Scheme::Http));
        ShellFixture::pointAppAt(server);
        // As the application's start-up does: the server's refusals reach the cashier.
        api::AppApiHost::setErrorOverlayHandler(
            [](const QString& message) { BaseOverlays::show(BaseOverlays::Kind::error, message); });

        app = std::make_unique<App>();
        app->resize(1280, 720);
        app->show();
        ASSERT_TRUE(waitForSale([&] { return location() == QStringLiteral("/sign-in"); }));
        type(QStringLiteral("email"), server.dataset().email);
        type(QStringLiteral("password"), server.dataset().password);
        QTest::mouseClick(app->findChild<QAbstractButton*>(QStringLiteral("signIn")), Qt::LeftButton);
        ASSERT_TRUE(waitForSale([&] { return location() == QStringLiteral("/"); })) << location().toStdString();
        ASSERT_GT(Realms::get().count<Item>(), 0);
    }

    void TearDown() override
    {
        Orders::getInstance().clearCurrentOrder();
        api::AppApiHost::setErrorOverlayHandler({});
        app.reset();
        ShellFixture::resetApplicationState();
        api::BackgroundService::resetInstance();
        api::ApiManager::resetClient();
        api::ConnectionManager::resetInstance();
        api::ServerSettings::reset();
        server.stop();
    }

    QString location() { return app->router()->location(); }

    // Types into the shown field of that name: a page of the other width or one left by an
    // earlier visit may keep a hidden field of the same name.
    void type(const QString& field, const QString& text)
    {
        auto* box = child<QWidget>(field.toLatin1().constData());
        ASSERT_TRUE(box) << field.toStdString();
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << field.toStdString();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // Opens the sale screen the way the cashier does: the shell's sale button.
    SalePage* openSale()
    {
        auto* button = child<QAbstractButton>("saleButton");
        EXPECT_TRUE(button);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        SalePage* page = nullptr;
        EXPECT_TRUE(waitForSale([&] {
            page = app->findChild<SalePage*>();
            return location() == routes::sale::sale && page && page->isVisible() && page->catalogueGrid();
        })) << location().toStdString();
        pumpSale(100);
        return page;
    }

    // The shown widget of that name, none when none is shown.
    template <class T> T* shownWidget(const char* name)
    {
        for (T* w : app->findChildren<T*>(QString::fromLatin1(name))) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    // The shown widget of that name, else any (a window that changes width keeps the page of the
    // other width hidden).
    template <class T> T* child(const char* name)
    {
        if (T* w = shownWidget<T>(name))
            return w;
        return app->findChild<T*>(QString::fromLatin1(name));
    }

    // The sale screen on show (the table of the other width may keep one hidden).
    SalePage* shownSale()
    {
        for (SalePage* p : app->findChildren<SalePage*>()) {
            if (p->isVisible())
                return p;
        }
        return nullptr;
    }

    // The names the grid shows, row by row.
    static QStringList gridNames(SalePage* page)
    {
        QStringList out;
        LiveListModel* m = page->catalogueModel();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r).data(ListRole::Title).toString();
        return out;
    }

    // The visible error or success overlay's message, if one is shown; closing it.
    QString closeOverlay(const char* name)
    {
        const auto shown = [&]() -> QWidget* {
            for (QWidget* w : app->findChildren<QWidget*>(QString::fromLatin1(name))) {
                if (w->isVisible())
                    return w;
            }
            return nullptr;
        };
        QWidget* overlay = nullptr;
        if (!waitForSale([&] { return (overlay = shown()) != nullptr; }, 5000))
            return {};
        auto* message = overlay->findChild<QLabel*>(QStringLiteral("message"));
        const QString text = message ? message->text() : QString();
        if (auto* close = overlay->findChild<QAbstractButton*>(QStringLiteral("close")))
            QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(waitForSale([&] { return shown() == nullptr; }, 3000)) << "the overlay stays";
        return text;
    }

    qint64 storedOrders() { return Realms::get().count<Order>(); }
    qint64 queued() { return Realms::get().count<SyncQueue>(); }

    FakeServer server;
    std::unique_ptr<App> app;
};

TEST_F(SaleRoad, ACashierBuildsAnOrderFromTheCatalogue)
{
    SalePage* page = openSale();
    ASSERT_TRUE(page);
    const qint64 items = Realms::get().count<Item>();

    // Every item of the outlet's default channel ("Dine In", id 1: all demo items have a price
    // there) plus the deposit top-up at the end; tiles are rows of one model, not widgets.
    EXPECT_EQ(page->channel().id, 1);
    EXPECT_EQ(page->catalogueModel()->rowCount(), items + 1);
    EXPECT_EQ(gridNames(page).last(), QStringLiteral("DEPOSIT"));
    EXPECT_GE(page->catalogueGrid()->columns(), 2);

    // The screen speaks the application's language.
    EXPECT_EQ(child<QLineEdit>("itemSearch")->placeholderText(), i18n::tr(QStringLiteral("search")) + "...");
    EXPECT_EQ(child<QAbstractButton>("saleViewCustomer")->toolTip(), i18n::tr(QStringLiteral("customer")));

    // Search: typed into the field, the grid holds exactly the matching names.
    type(QStringLiteral("itemSearchBox"), QStringLiteral("minuman 1"));
    const QStringList found = gridNames(page);
    ASSERT_FALSE(found.isEmpty());
    for (const QString& name : found)
        EXPECT_TRUE(name.toLower().contains(QStringLiteral("minuman 1"))) << name.toStdString();
    child<QLineEdit>("itemSearch")->clear();
    EXPECT_EQ(page->catalogueModel()->rowCount(), items + 1);

    // Category chip: only that category's items; favourites: only favourites.
    const QList<Category> categories = page->categoryList();
    ASSERT_GE(categories.size(), 2);
    QTest::mouseClick(child<QAbstractButton>("categoryEntry2"), Qt::LeftButton);
    EXPECT_EQ(page->selectedCategoryId(), categories[0].id);
    for (int i : page->shownItems())
        EXPECT_EQ(page->catalogue().items[size_t(i)].categoryId(), categories[0].id);
    EXPECT_FALSE(page->shownItems().empty());
    QTest::mouseClick(child<QAbstractButton>("categoryEntry1"), Qt::LeftButton);
    ASSERT_FALSE(page->shownItems().empty());
    for (int i : page->shownItems())
        EXPECT_TRUE(page->catalogue().items[size_t(i)].favorite());
    QTest::mouseClick(child<QAbstractButton>("categoryEntry0"), Qt::LeftButton);

    // Channel: chosen through the badge's list. "Take Away" prices nothing, so only the deposit
    // top-up stays; "Online" prices everything 2,000 higher.
    QTest::mouseClick(child<QAbstractButton>("channelBadge"), Qt::LeftButton);
    QWidget* spinner = nullptr;
    ASSERT_TRUE(
        waitForSale([&] { return (spinner = app->findChild<QWidget*>(QStringLiteral("spinnerPage"))) != nullptr; }));
    QList<QAbstractButton*> rows = spinner->findChildren<QAbstractButton*>(QStringLiteral("row"));
    ASSERT_EQ(rows.size(), 3);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    ASSERT_TRUE(waitForSale([&] { return page->channel().id == 2; }));
    EXPECT_EQ(gridNames(page), QStringList{QStringLiteral("DEPOSIT")});
    api::ChannelItem online;
    online.id = 3;
    online.name = QStringLiteral("Online");
    // The delivery platforms' badges show the pictures that ship with the application.
    for (const auto& [name, picture] : {std::pair{"GOFOOD", true}, std::pair{"GRABFOOD", true},
                                        std::pair{"GRABMART", true}, std::pair{"WEBORDER", false}}) {
        api::ChannelItem platform;
        platform.id = 9;
        platform.name = QString::fromLatin1(name);
        page->setChannel(platform);
        auto* badge = child<sale::SaleChip>("channelBadge");
        ASSERT_TRUE(badge);
        EXPECT_EQ(!badge->picture().isNull(), picture) << name;
    }
    page->setChannel(online);
    EXPECT_EQ(page->catalogueModel()->rowCount(), items + 1);

    // Add by tap: the add button of the first tile opens the line editor with that item and the
    // screen's channel, and nothing is in the cart yet.
    BaseGridView* grid = page->catalogueGrid();
    const QModelIndex first = page->catalogueModel()->index(0);
    const QRect button = grid->tileDelegate()->actionRect(grid->visualRect(first));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(waitForSale([&] { return location() == routes::sale::item; })) << location().toStdString();
    const router::RouteHandle editor = innermost(*app->router());
    const auto tapped = editor->state().extra.get<Item>(QStringLiteral("item"));
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->name(), page->catalogue().items[size_t(page->shownItems()[0])].name());
    EXPECT_EQ(editor->state().extra.get<api::ChannelItem>(QStringLiteral("channelItem"))->id, 3);
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr);
    app->router()->pop();
    ASSERT_TRUE(waitForSale([&] { return location() == routes::sale::sale; }));

    // Add by scanned code, as the scanner calls back: a plain item three times is one line of
    // three at the channel price; another item is a line of its own.
    const Item* plain = nullptr;
    const Item* other = nullptr;
    for (const Item& item : page->catalogue().items) {
        if (item.id() == 1 || item.serialized() || item.forbidMinusStock() || !item.modifierGroups().isEmpty())
            continue;
        if (!plain)
            plain = &item;
        else if (!other)
            other = &item;
    }
    ASSERT_TRUE(plain && other);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run(page->addByCode(*plain->code())).value_or(std::nullopt), plain->code());
    EXPECT_EQ(run(page->addByCode(*other->code())).value_or(std::nullopt), other->code());
    Order* order = Orders::getInstance().currentOrder();
    ASSERT_TRUE(order);
    ASSERT_EQ(order->details().size(), 2);
    EXPECT_EQ(order->details()[0].quantity(), objectdb::Decimal128("3"));
    EXPECT_EQ(order->channel()->id(), 3);

    // The tile shows what is in the cart.
    const int plainRow = page->catalogueModel()->rowOfKey(quint64(plain->id()));
    ASSERT_GE(plainRow, 0);
    EXPECT_TRUE(page->catalogueModel()->index(plainRow).data(ListRole::Badge).toString().startsWith(QLatin1Char('3')));
    EXPECT_EQ(page->catalogueModel()->index(plainRow).data(ListRole::Action).toInt(), 2);

    // Customer and staff, picked in their views.
    QTest::mouseClick(child<QAbstractButton>("saleViewCustomer"), Qt::LeftButton);
    auto* customers = child<BaseListView>("customerList");
    ASSERT_TRUE(customers);
    ASSERT_TRUE(waitForSale([&] { return customers->isVisible() && customers->model()->rowCount() > 0; }));
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
                      customers->visualRect(customers->model()->index(0, 0)).center());
    ASSERT_TRUE(order->customer().has_value());
    QTest::mouseClick(child<QAbstractButton>("saleViewStaff"), Qt::LeftButton);
    auto* staff = child<BaseListView>("staffList");
    ASSERT_TRUE(staff);
    ASSERT_TRUE(waitForSale([&] { return staff->isVisible() && staff->model()->rowCount() > 0; }));
    QTest::mouseClick(staff->viewport(), Qt::LeftButton, {}, staff->visualRect(staff->model()->index(0, 0)).center());
    order = Orders::getInstance().currentOrder();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->staffs().size(), 1);
    EXPECT_EQ(staff->model()->index(0, 0).data(ListRole::LeadingIcon).toString(), QStringLiteral("check"));

    // The amounts are the engine's for the same lines: pricing a copy again changes nothing.
    Order again = OrderJ::fromJson(OrderJ::toJson(*order));
    OrderExtension::calculate(again);
    EXPECT_EQ(again.total(), order->total());
    EXPECT_EQ(again.subTotal(), order->subTotal());
    EXPECT_TRUE(order->total().toDouble() > 0);

    // Nothing was stored on the way.
    EXPECT_EQ(storedOrders(), 0);

    // A web order fetched by its code becomes the open order once the cashier has seen the
    // confirmation; a scan while a cart is open is refused before the scanner.
    const std::string cart = openOrderJson();
    server.dataset().selfServiceOrders[QStringLiteral("WEB-0001")] = fakeserver::Json::parse(cart);
    const auto lines = order->details().size();
    Orders::getInstance().clearCurrentOrder();
    QTest::mouseClick(child<QAbstractButton>("saleViewItem"), Qt::LeftButton);
    bloc::controller<SaleBloc>().add(SaleScanSelfServiceOrder{QStringLiteral("WEB-0001")});
    EXPECT_EQ(closeOverlay("successOverlay").toStdString(),
              i18n::tr(QStringLiteral("order_successfully_scanned")).toStdString());
    ASSERT_TRUE(waitForSale([&] { return Orders::getInstance().currentOrder() != nullptr; }));
    EXPECT_EQ(Orders::getInstance().currentOrder()->details().size(), lines);
    EXPECT_EQ(Orders::getInstance().currentOrder()->total(), again.total());
    EXPECT_EQ(storedOrders(), 0);
}

TEST_F(SaleRoad, BadInputChangesNothing)
{
    SalePage* page = openSale();
    ASSERT_TRUE(page);
    const Item* plain = firstPlainItem(*page);
    ASSERT_TRUE(plain);
    server.dataset().staleOrderCodes << QStringLiteral("WEB-STALE");
    server.dataset().selfServiceOrders[QStringLiteral("WEB-STALE")] = fakeserver::Json::object();

    enum class Kind { itemCode, webOrder, kioskOrder };
    struct Case {
        const char* what;
        Kind kind;
        QString code;
        bool withCart;       // an open order exists first
        const char* overlay; // the overlay that must show, or none
        QString message;     // its message
    } cases[] = {
        {"unknown item code", Kind::itemCode, QStringLiteral("NOPE-404"), true, nullptr, {}},
        {"code with control characters",
         Kind::itemCode,
         *plain->code() + QStringLiteral("\x01\r\n"),
         true,
         nullptr,
         {}},
        {"only control characters", Kind::itemCode, QStringLiteral("\x1b[2J"), false, nullptr, {}},
        {"a QR code of another kind", Kind::webOrder, QStringLiteral("https://example.test/menu?table=3"), false,
         "errorOverlay", QStringLiteral("Pesanan tidak ditemukan")},
        {"a stale web order", Kind::webOrder, QStringLiteral("WEB-STALE"), false, "errorOverlay",
         QStringLiteral("Pesanan sudah kedaluwarsa")},
        {"an unknown kiosk order", Kind::kioskOrder, QStringLiteral("KSK-0000"), false, "errorOverlay",
         QStringLiteral("Pesanan tidak ditemukan")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Orders::getInstance().clearCurrentOrder();
        if (k.withCart) {
            ASSERT_EQ(run(page->addByCode(*plain->code())).value_or(std::nullopt), plain->code());
        }
        const std::string before = openOrderJson();
        const qint64 ordersBefore = storedOrders(), queueBefore = queued(), itemsBefore = Realms::get().count<Item>();

        if (k.kind == Kind::itemCode) {
            EXPECT_FALSE(run(page->addByCode(k.code)).value_or(QStringLiteral("?")).has_value());
        } else {
            SaleBloc& controller = bloc::controller<SaleBloc>();
            if (k.kind == Kind::webOrder)
                controller.add(SaleScanSelfServiceOrder{k.code});
            else
                controller.add(SaleScanEkioskOrder{k.code});
            ASSERT_TRUE(waitForSale([&] { return controller.pendingEvents() == 0; }));
        }
        if (k.overlay) {
            EXPECT_EQ(closeOverlay(k.overlay).toStdString(), k.message.toStdString());
        }
        pumpSale(50);
        EXPECT_EQ(openOrderJson(), before);
        EXPECT_EQ(storedOrders(), ordersBefore);
        EXPECT_EQ(queued(), queueBefore);
        EXPECT_EQ(Realms::get().count<Item>(), itemsBefore);
    }
}

// The order beside the catalogue sits in one rounded outline: its bars, which reach the panel's
// edges, are kept out of the corners, where they would cut the outline into four lines.
TEST_F(SaleRoad, TheOrderPanelKeepsItsContentInsideTheRoundedOutline)
{
    ASSERT_TRUE(openSale());
    auto* panel = child<RoundedBox>("saleOrderPanel");
    ASSERT_TRUE(panel);
    EXPECT_GT(panel->radius(), 0);
    auto* detail = panel->findChild<QWidget*>(QStringLiteral("OrderDetailPage"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitForSale([&] { return !detail->mask().isEmpty(); }, 3000)) << "the order is not clipped";
    const QRect r = detail->rect();
    for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        EXPECT_FALSE(detail->mask().contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {r.center(), QPoint(0, r.center().y()), QPoint(r.center().x(), 0)})
        EXPECT_TRUE(detail->mask().contains(inside)) << inside.x() << "," << inside.y();
    // A narrower window keeps the clip in step with the panel.
    app->resize(1000, 700);
    ASSERT_TRUE(waitForSale([&] { return detail->rect() != r; }, 3000));
    EXPECT_FALSE(detail->mask().contains(detail->rect().bottomRight()));
    EXPECT_TRUE(detail->mask().contains(detail->rect().bottomRight() - QPoint(20, 20)));
}

// On a narrow window the category chips run past the strip's edge: a mouse wheel, turned either
// way, moves the strip sideways, and an edge fades only while chips continue beyond it.
TEST_F(SaleRoad, TheCategoryStripScrollsWithTheWheelAndFadesWhereChipsContinue)
{
    app->resize(400, 800);
    pumpSale(200);
    // The narrow route table is a table of its own: the sale screen is pushed onto it.
    app->router()->push(routes::sale::sale);
    SalePage* page = nullptr;
    ASSERT_TRUE(waitForSale([&] { return (page = shownSale()) && page->isMobileLayout() && page->catalogueGrid(); }));
    auto* strip = shownWidget<sale::HorizontalStrip>("categoryStrip");
    ASSERT_TRUE(strip);
    pumpSale(100);
    QScrollBar* bar = strip->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the demo outlet's chips fit a narrow window";
    ASSERT_EQ(bar->value(), 0);

    // Pixels at the strip's first and last columns, halfway down, against the panel behind it.
    const QColor behind = AppColors::surface();
    const auto edgeIsFaded = [&](bool start) {
        const QImage image = strip->grab().toImage();
        const QColor c = image.pixelColor(start ? 0 : image.width() - 1, image.height() / 2);
        return qAbs(c.red() - behind.red()) + qAbs(c.green() - behind.green()) + qAbs(c.blue() - behind.blue()) <= 12;
    };
    EXPECT_FALSE(strip->fadesStart());
    EXPECT_TRUE(strip->fadesEnd());
    EXPECT_FALSE(edgeIsFaded(true)) << "the first chip shows whole at the start";
    EXPECT_TRUE(edgeIsFaded(false));

    // A turn over the strip: the chips take no wheel, so the window's event reaches its viewport.
    QWidget* over = strip->viewport();
    const auto turn = [&](QPoint angle) {
        QWheelEvent wheel(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
        pumpSale(20);
    };
    turn(QPoint(0, -120)); // the plain wheel, turned towards the cashier
    const int once = bar->value();
    EXPECT_GT(once, 0);
    EXPECT_TRUE(strip->fadesStart());
    turn(QPoint(0, 120));
    EXPECT_EQ(bar->value(), 0);
    turn(QPoint(-120, 0)); // a sideways wheel
    EXPECT_EQ(bar->value(), once);

    for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i)
        turn(QPoint(0, -120));
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(strip->fadesStart());
    EXPECT_FALSE(strip->fadesEnd());
    EXPECT_TRUE(edgeIsFaded(true));
    EXPECT_FALSE(edgeIsFaded(false)) << "the last chip shows whole at the end";
}

// The pickers mark who is on the order with a check on the success colour, and members with
// their card; a tile's badge leads with a basket; the order-scan menu's entries with a scanner.
TEST_F(SaleRoad, PickersTilesAndTheScanMenuShowTheirIcons)
{
    SalePage* page = openSale();
    ASSERT_TRUE(page);

    QTest::mouseClick(child<QAbstractButton>("saleViewCustomer"), Qt::LeftButton);
    auto* customers = child<BaseListView>("customerList");
    ASSERT_TRUE(customers && waitForSale([&] {
                    return customers->model()->rowCount() >= 5 && customers->isVisible()
                        && customers->viewport()->width() > 200;
                }));
    QAbstractItemModel* rows = customers->model();
    // Customer 5 of the demo outlet is a member, customer 1 is not.
    EXPECT_EQ(rows->index(4, 0).data(ListRole::TrailingIcon).toString(), QStringLiteral("card_membership"));
    EXPECT_FALSE(rows->index(0, 0).data(ListRole::TrailingIcon).isValid());
    const QRect row = customers->visualRect(rows->index(4, 0));
    const auto avatarFill = [&] {
        // Inside the round avatar (40 across, 16 from the row's start), beside its mark.
        return customers->viewport()->grab().toImage().pixelColor(row.left() + 16 + 6, row.center().y());
    };
    EXPECT_EQ(rows->index(4, 0).data(ListRole::LeadingTone).toInt(), int(LeadingTone::tertiary));
    EXPECT_EQ(avatarFill(), AppColors::tertiaryContainer());
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(Orders::getInstance().currentOrder() && Orders::getInstance().currentOrder()->customer());
    ASSERT_TRUE(waitForSale([&] { return rows->index(4, 0).data(ListRole::LeadingIcon).isValid(); }, 3000));
    EXPECT_EQ(rows->index(4, 0).data(ListRole::LeadingIcon).toString(), QStringLiteral("check"));
    EXPECT_EQ(rows->index(4, 0).data(ListRole::LeadingTone).toInt(), int(LeadingTone::success));
    pumpSale(50);
    EXPECT_EQ(avatarFill(), AppColors::successContainer());
    EXPECT_FALSE(rows->index(0, 0).data(ListRole::LeadingIcon).isValid());

    // A line in the cart: its tile's badge carries the basket.
    QTest::mouseClick(child<QAbstractButton>("saleViewItem"), Qt::LeftButton);
    const Item* plain = firstPlainItem(*page);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(run(page->addByCode(*plain->code())).value_or(std::nullopt));
    const QModelIndex tile = page->catalogueModel()->index(page->catalogueModel()->rowOfKey(quint64(plain->id())));
    EXPECT_EQ(tile.data(ListRole::BadgeIcon).toString(), QStringLiteral("shopping_basket"));
    Orders::getInstance().clearCurrentOrder();

    // The order-scan menu: two entries of 48, each with the scanner icon.
    QTest::mouseClick(child<QAbstractButton>("orderScanMenu"), Qt::LeftButton);
    QWidget* menu = nullptr;
    ASSERT_TRUE(waitForSale([&] { return (menu = shownWidget<QWidget>("popupMenu")) != nullptr; }, 3000));
    const QList<QPushButton*> entries = menu->findChildren<QPushButton*>(QStringLiteral("menuItem"));
    ASSERT_EQ(entries.size(), 2);
    for (QPushButton* entry : entries) {
        EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
        EXPECT_EQ(entry->height(), 48);
    }
    EXPECT_EQ(entries[0]->text(), i18n::tr(QStringLiteral("scan_order_from_web")));
    QTest::keyClick(menu, Qt::Key_Escape);
    router::Router::popFrom(menu);
    EXPECT_TRUE(waitForSale([&] { return shownWidget<QWidget>("popupMenu") == nullptr; }, 3000));
}

TEST_F(SaleRoad, NarrowLayoutShowsTheCartOnlyWithLines)
{
    app->resize(400, 800);
    pumpSale(200);
    // The narrow route table is a table of its own: the sale screen is pushed onto it.
    app->router()->push(routes::sale::sale);
    SalePage* page = nullptr;
    ASSERT_TRUE(waitForSale([&] {
        page = shownSale();
        return location() == routes::sale::sale && page && page->isVisible() && page->catalogueGrid();
    })) << location().toStdString();
    ASSERT_TRUE(page->isMobileLayout());
    auto* cart = child<QAbstractButton>("cartButton");
    ASSERT_TRUE(cart);
    EXPECT_FALSE(cart->isVisible());
    EXPECT_EQ(page->catalogueGrid()->columns(), 2);
    // Picking a staff member makes an order, still without lines: no cart button.
    QTest::mouseClick(child<QAbstractButton>("saleViewStaff"), Qt::LeftButton);
    auto* staff = child<BaseListView>("staffList");
    ASSERT_TRUE(staff && waitForSale([&] { return staff->model()->rowCount() > 0; }));
    QTest::mouseClick(staff->viewport(), Qt::LeftButton, {}, staff->visualRect(staff->model()->index(0, 0)).center());
    ASSERT_TRUE(Orders::getInstance().currentOrder());
    EXPECT_FALSE(cart->isVisible());
    // A first line shows it; it opens the open order.
    const Item* plain = firstPlainItem(*page);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(run(page->addByCode(*plain->code())).value_or(std::nullopt));
    cart = child<QAbstractButton>("cartButton");
    ASSERT_TRUE(cart);
    EXPECT_TRUE(cart->isVisible());
    QTest::mouseClick(cart, Qt::LeftButton, {}, QPoint(40, 35));
    EXPECT_TRUE(waitForSale([&] { return location() == routes::sale::currentOrder; })) << location().toStdString();
}

} // namespace

namespace {

// With QUORVEL_PICTURES_DIR set: the sale screen with an empty cart and with several lines, wide
// and narrow, light and dark, for a look by eye.
TEST_F(SaleRoad, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    // In the language the cashier sees.
    i18n::Translator::instance().setLocale(i18n::fallbackLocale());
    // The first-use tour would stand over every picture: as if it had been seen.
    for (Guidance step : GuidanceInfo::values())
        Guidances::onComplete(step);
    SalePage* page = openSale();
    ASSERT_TRUE(page);
    std::vector<QString> codes;
    for (const Item& item : page->catalogue().items) {
        if (isPlain(item))
            codes.push_back(*item.code());
        if (codes.size() == 4)
            break;
    }
    ASSERT_EQ(codes.size(), 4u);
    const auto shoot = [&](const QString& name) {
        pumpSale(400);
        EXPECT_TRUE(waitForOneShotAnimations(*app)) << name.toStdString();
        app->grab().save(dir + QStringLiteral("/sale_") + name + QStringLiteral(".png"));
    };
    for (int mode : {1, 2}) {
        const QString theme = mode == 2 ? QStringLiteral("dark") : QStringLiteral("light");
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        Orders::getInstance().clearCurrentOrder();
        app->resize(1280, 720);
        pumpSale(200);
        if (location() != routes::sale::sale)
            app->router()->push(routes::sale::sale);
        ASSERT_TRUE(waitForSale([&] { return (page = shownSale()) && page->isVisible(); }));
        shoot(QStringLiteral("empty_1280x720_") + theme);
        for (size_t i = 0; i < codes.size(); ++i)
            for (size_t n = 0; n <= i % 2; ++n)
                run(page->addByCode(codes[i]));
        shoot(QStringLiteral("lines_1280x720_") + theme);
        QTest::mouseClick(child<QAbstractButton>("saleViewCustomer"), Qt::LeftButton);
        shoot(QStringLiteral("customers_1280x720_") + theme);
        // A member on the order: the check beside the card.
        if (auto* customers = child<BaseListView>("customerList"); customers && customers->model()->rowCount() >= 5)
            QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
                              customers->visualRect(customers->model()->index(4, 0)).center());
        shoot(QStringLiteral("customers_chosen_1280x720_") + theme);
        QTest::mouseClick(child<QAbstractButton>("saleViewItem"), Qt::LeftButton);
        QTest::mouseClick(child<QAbstractButton>("orderScanMenu"), Qt::LeftButton);
        shoot(QStringLiteral("order_scan_menu_1280x720_") + theme);
        if (QWidget* menu = shownWidget<QWidget>("popupMenu"))
            router::Router::popFrom(menu);
        pumpSale(200);

        app->resize(400, 800);
        pumpSale(200);
        app->router()->go(routes::shell::home);
        pumpSale(200);
        app->router()->push(routes::sale::sale);
        ASSERT_TRUE(waitForSale([&] { return (page = shownSale()) && page->isVisible(); }, 3000))
            << location().toStdString();
        shoot(QStringLiteral("lines_400x800_") + theme);
        Orders::getInstance().clearCurrentOrder();
        Q_EMIT Orders::getInstance().changed();
        shoot(QStringLiteral("empty_400x800_") + theme);
        QTest::mouseClick(child<QAbstractButton>("saleViewStaff"), Qt::LeftButton);
        shoot(QStringLiteral("staff_400x800_") + theme);
        QTest::mouseClick(child<QAbstractButton>("saleViewItem"), Qt::LeftButton);
    }
}

// With QUORVEL_PICTURES_DIR set: what opens from the sale screen (search results, the category
// sheet, the channel chooser, the deposit dialog, the self-service code) and the screen's
// first-use tour on purpose, wide and narrow, light and dark.
TEST_F(SaleRoad, PicturesOfWhatOpensFromTheSaleScreen)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    i18n::Translator::instance().setLocale(i18n::fallbackLocale());
    tourTaken();
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            SCOPED_TRACE(size.width());
            const QString suffix = QStringLiteral("_%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            const auto shoot = [&](const QString& name) {
                pumpSale(400);
                EXPECT_TRUE(waitForOneShotAnimations(*app)) << name.toStdString();
                app->grab().save(dir + QLatin1Char('/') + name + suffix);
            };
            app->resize(size);
            pumpSale(200);
            app->router()->go(routes::shell::home);
            pumpSale(200);
            app->router()->push(routes::sale::sale);
            SalePage* page = nullptr;
            ASSERT_TRUE(waitForSale([&] { return (page = shownSale()) && page->catalogueGrid(); }, 5000));
            pumpSale(200);

            type(QStringLiteral("itemSearchBox"), QStringLiteral("minuman 1"));
            EXPECT_EQ(page->searchText(), QStringLiteral("minuman 1"));
            ASSERT_TRUE(waitForSale([&] { return !gridNames(page).isEmpty(); }));
            for (const QString& name : gridNames(page))
                EXPECT_TRUE(name.toLower().contains(QStringLiteral("minuman 1"))) << name.toStdString();
            shoot(QStringLiteral("sale_search"));
            child<QLineEdit>("itemSearch")->clear();

            for (const char* opener : {"categoryFilter", "channelBadge"}) {
                QTest::mouseClick(child<QAbstractButton>(opener), Qt::LeftButton);
                QWidget* sheet = nullptr;
                ASSERT_TRUE(
                    waitForSale([&] { return (sheet = shownWidget<QWidget>("spinnerPage")) != nullptr; }, 5000));
                shoot(QLatin1String(opener) == QLatin1String("categoryFilter")
                          ? QStringLiteral("sale_category_sheet")
                          : QStringLiteral("sale_channel_chooser"));
                router::Router::popFrom(sheet);
                ASSERT_TRUE(waitForSale([&] { return shownWidget<QWidget>("spinnerPage") == nullptr; }, 5000));
            }

            bloc::TaskRunner::global().run(sale::depositDialog(page->channel()), QStringLiteral("deposit picture"));
            QWidget* dialog = nullptr;
            ASSERT_TRUE(waitForSale([&] { return (dialog = shownWidget<QWidget>("depositDialog")) != nullptr; }, 5000));
            shoot(QStringLiteral("sale_deposit_dialog"));
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
            ASSERT_TRUE(waitForSale([&] { return shownWidget<QWidget>("depositDialog") == nullptr; }, 5000));

            Guidances::tour().start({Guidance::saleCustomer, Guidance::saleStaff, Guidance::saleFacility,
                                     Guidance::saleChannel, Guidance::saleFilterCategory, Guidance::saleAllCategory,
                                     Guidance::saleFavourite, Guidance::saleScanItem},
                                    0);
            shoot(QStringLiteral("tour_sale"));
            Guidances::tour().stop();

            app->router()->push(routes::sale::printSelfServiceQrCode);
            ASSERT_TRUE(
                waitForSale([&] { return shownWidget<QWidget>("printSelfServiceQrCodePage") != nullptr; }, 5000));
            shoot(QStringLiteral("self_service_qr"));
            router::Router::popFrom(shownWidget<QWidget>("printSelfServiceQrCodePage"));
            pumpSale(200);
        }
    }
    App::controller<MainBloc>().add(MainThemeChanged{1});
}

} // namespace

namespace {

// Pulling the catalogue from the sale screen: from the stored version, stored in one go and
// shown; a refused or unreadable answer leaves the items and their version as they were.
TEST_F(SaleRoad, PullsTheCatalogueFromTheStoredVersion)
{
    SalePage* page = openSale();
    ASSERT_TRUE(page);
    SaleBloc& controller = bloc::controller<SaleBloc>();
    const auto pull = [&] {
        controller.add(SaleItemSync{});
        EXPECT_TRUE(waitForSale([&] { return controller.pendingEvents() == 0; }));
        EXPECT_TRUE(std::holds_alternative<SaleItemSyncFinished>(controller.state()));
    };

    // A new item on the server reaches the grid.
    const qint64 stored = VersionDao::last(VersionKey::ITEM);
    fakeserver::Json row = server.dataset().table(QStringLiteral("ITM")).rows.front();
    row["id"] = 9001;
    row["name"] = "Zzz Baru";
    row["code"] = "NEW-9001";
    row.erase("version");
    server.dataset().upsert(QStringLiteral("ITM"), row);
    // The cashier pulls the grid down at its top.
    QWheelEvent wheel(QPointF(20, 20), page->catalogueGrid()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->catalogueGrid()->viewport(), &wheel);
    EXPECT_GT(controller.pendingEvents(), 0);
    ASSERT_TRUE(waitForSale([&] { return controller.pendingEvents() == 0; }));
    const auto asked = server.requests("GET", QStringLiteral("/apis/v1/items"));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().queryValue(QStringLiteral("version")), QString::number(stored));
    EXPECT_TRUE(gridNames(page).contains(QStringLiteral("Zzz Baru")));
    EXPECT_GT(VersionDao::last(VersionKey::ITEM), stored);

    // Refused, then answered with something that is not a page: nothing changes; the second shows
    // the error overlay.
    const qint64 items = Realms::get().count<Item>();
    const qint64 version = VersionDao::last(VersionKey::ITEM);
    server.route("GET", QStringLiteral("/apis/v1/items"),
                 [](const fakeserver::RecordedRequest&) { return fakeserver::FakeResponse::text("busy", 503); });
    pull();
    server.route("GET", QStringLiteral("/apis/v1/items"), [](const fakeserver::RecordedRequest&) {
        return fakeserver::FakeResponse::json(fakeserver::Json::array({1, 2, 3}));
    });
    pull();
    EXPECT_EQ(closeOverlay("errorOverlay").toStdString(),
              i18n::tr(QStringLiteral("there_is_something_wrong_please_try_again_later")).toStdString());
    EXPECT_EQ(Realms::get().count<Item>(), items);
    EXPECT_EQ(VersionDao::last(VersionKey::ITEM), version);
    EXPECT_EQ(page->catalogueModel()->rowCount(), items + 1);
}

} // namespace

namespace {

// The deposit top-up: offered only for a member on an order without lines, entered as an amount
// with a note, one line at that amount; afterwards no other item can join that order.
TEST_F(SaleRoad, DepositTopUpForAMember)
{
    SalePage* page = openSale();
    ASSERT_TRUE(page);
    LiveListModel* model = page->catalogueModel();
    const int depositRow = model->rowCount() - 1;
    ASSERT_EQ(model->index(depositRow).data(ListRole::Title).toString(), QStringLiteral("DEPOSIT"));
    EXPECT_EQ(model->index(depositRow).data(ListRole::Action).toInt(), -1); // no order yet

    // Customer 5 of the demo outlet is a member.
    QTest::mouseClick(child<QAbstractButton>("saleViewCustomer"), Qt::LeftButton);
    auto* customers = child<BaseListView>("customerList");
    ASSERT_TRUE(customers && waitForSale([&] {
                    return customers->model()->rowCount() >= 5 && customers->isVisible()
                        && customers->viewport()->width() > 200;
                }));
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
                      customers->visualRect(customers->model()->index(4, 0)).center());
    ASSERT_TRUE(Orders::getInstance().currentOrder() && Orders::getInstance().currentOrder()->customer());
    QTest::mouseClick(child<QAbstractButton>("saleViewItem"), Qt::LeftButton);
    ASSERT_TRUE(waitForSale([&] { return page->catalogueGrid() && page->catalogueGrid()->isVisible(); }));
    model = page->catalogueModel();
    EXPECT_EQ(model->index(depositRow).data(ListRole::Action).toInt(), 1);

    // The dialog refuses no amount, then takes 50.000.
    BaseGridView* grid = page->catalogueGrid();
    grid->scrollTo(model->index(depositRow));
    pumpSale(50);
    const QRect button = grid->tileDelegate()->actionRect(grid->visualRect(model->index(depositRow)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitForSale([&] { return (dialog = child<QWidget>("depositDialog")) != nullptr; }));
    pumpSale(50);
    EXPECT_EQ(dialog->width(), 400);
    // A narrow window holds the whole dialog, its edges clear of the window's.
    app->resize(400, 800);
    pumpSale(100);
    const QRect placed(dialog->mapTo(app.get(), QPoint(0, 0)), dialog->size());
    EXPECT_GE(placed.left(), 8);
    EXPECT_LE(placed.right(), app->width() - 8);
    app->resize(1280, 720);
    pumpSale(100);
    auto* save = dialog->findChild<QAbstractButton*>(QStringLiteral("save"));
    QTest::mouseClick(save, Qt::LeftButton);
    pumpSale(50);
    EXPECT_TRUE(Orders::getInstance().currentOrder()->details().isEmpty());
    EXPECT_TRUE(shownWidget<QWidget>("depositDialog"));
    auto* amount = dialog->findChild<QWidget*>(QStringLiteral("depositAmount"))->findChild<QLineEdit*>();
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("50000"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitForSale([&] { return shownWidget<QWidget>("depositDialog") == nullptr; }));

    const Order* order = Orders::getInstance().currentOrder();
    ASSERT_EQ(order->details().size(), 1);
    EXPECT_EQ(order->details()[0].item()->id(), 1);
    EXPECT_EQ(order->details()[0].quantity(), objectdb::Decimal128("1"));
    EXPECT_EQ(order->details()[0].price(), objectdb::Decimal128("50000"));
    // Every tile's add button is off now, the deposit's too.
    EXPECT_EQ(model->index(0).data(ListRole::Action).toInt(), -1);
    EXPECT_EQ(model->index(depositRow).data(ListRole::Action).toInt(), -1);
    EXPECT_EQ(storedOrders(), 0);

    // A web order cannot be scanned over an open order: refused before the scanner opens.
    QTest::mouseClick(child<QAbstractButton>("orderScanMenu"), Qt::LeftButton);
    QWidget* menu = nullptr;
    ASSERT_TRUE(waitForSale([&] { return (menu = child<QWidget>("popupMenu")) != nullptr; }));
    const auto entries = menu->findChildren<QAbstractButton*>(QStringLiteral("menuItem"));
    ASSERT_EQ(entries.size(), 2);
    const std::string before = openOrderJson();
    QTest::mouseClick(entries[0], Qt::LeftButton);
    EXPECT_EQ(
        closeOverlay("errorOverlay").toStdString(),
        i18n::tr(QStringLiteral("web_order_qr_scan_failed_because_there_is_an_ongoing_transaction")).toStdString());
    EXPECT_NE(location(), routes::sale::scanner);
    EXPECT_EQ(openOrderJson(), before);
}

} // namespace

namespace {

// A member card scanned in the customer view: a current member's card picks (or drops) them; an
// expired card, a card outside the search and an unknown card are "not found" and change nothing.
TEST_F(SaleRoad, MemberCardScan)
{
    const auto customer = [&](int id) {
        for (const fakeserver::Json& row : server.dataset().table(QStringLiteral("CST")).rows) {
            if (row.is_object() && row.value("id", 0) == id)
                return row;
        }
        return fakeserver::Json::object();
    };
    fakeserver::Json current = customer(5); // Pelanggan 5, a member
    current["membershipCode"] = "MBR-0005";
    current.erase("version");
    fakeserver::Json expired = customer(4); // Pelanggan 4, whose card ran out
    expired["membershipCode"] = "MBR-0004";
    expired["membershipExpirationDate"] = "2020-01-31T00:00:00";
    expired.erase("version");
    server.dataset().upsert(QStringLiteral("CST"), current);
    server.dataset().upsert(QStringLiteral("CST"), expired);

    SalePage* page = openSale();
    ASSERT_TRUE(page);
    QTest::mouseClick(child<QAbstractButton>("saleViewCustomer"), Qt::LeftButton);
    auto* list = child<BaseListView>("customerList");
    ASSERT_TRUE(list);
    // Pulled down at its top, the list asks the server for what changed.
    SaleBloc& controller = bloc::controller<SaleBloc>();
    QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &wheel);
    ASSERT_TRUE(waitForSale([&] { return controller.pendingEvents() == 0; }));
    EXPECT_TRUE(std::holds_alternative<SaleCustomerSyncFinished>(controller.state()));

    const QString notFound = i18n::tr(QStringLiteral("data_is_not_found"));
    const auto scan = [&](const QString& code) { return run(page->selectMemberByCard(code)).value_or(QString()); };
    const auto customerName = [] {
        const Order* order = Orders::getInstance().currentOrder();
        return order && order->customer() ? order->customer()->name() : QString();
    };

    EXPECT_EQ(scan(QStringLiteral("MBR-0005")), std::nullopt);
    EXPECT_EQ(customerName(), QStringLiteral("Pelanggan 5"));
    EXPECT_EQ(scan(QStringLiteral("MBR-0005")), std::nullopt); // the same card again: dropped
    EXPECT_EQ(customerName(), QString());
    for (const QString& code : {QStringLiteral("MBR-0004"), QStringLiteral("MBR-9999"), QStringLiteral("mbr-0005"),
                                QStringLiteral("MBR-0005\n")}) {
        EXPECT_EQ(scan(code), notFound) << code.toStdString();
        EXPECT_EQ(customerName(), QString()) << code.toStdString();
    }
    // Outside the search, the card is not found either.
    auto* search = child<QLineEdit>("customerSearch");
    ASSERT_TRUE(search);
    search->setText(QStringLiteral("Pelanggan 4"));
    EXPECT_EQ(scan(QStringLiteral("MBR-0005")), notFound);
}

} // namespace

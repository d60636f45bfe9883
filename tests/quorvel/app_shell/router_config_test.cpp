// The route tables as the screens use them: the sign-in guard, the sale redirect, which table
// holds which path and how record pages are keyed.

#include "tests/quorvel/app_shell/shell_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/module/shell/root/root_page.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/router_config.h"

#include "base/src/widget/base_app_bar.h"
#include "platform/i18n/translator.h"
#include "platform/objectdb/values.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Each test runs twice, once per table, named Desktop and Mobile where the suite is instantiated;
// 1280 and 400 both lie well clear of the 600 boundary between the tables.
class RouteTables : public ShellFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Desktop table for true, mobile for false.
    void open() { makeApp(GetParam() ? 1280 : 400, 800); }
};

// Only the sale start page varies between the outlets the tests store; id and name stay fixed.
api::OutletItem outletStartingAt(std::optional<QString> saleInitialPage)
{
    api::OutletItem outlet;
    outlet.id = 7;
    outlet.name = QStringLiteral("Kopi Senja");
    outlet.saleInitialPage = std::move(saleInitialPage);
    return outlet;
}

} // namespace

// No session is stored, so the root view opens on /sign-in. Every guarded path, "/sale" included,
// is sent back there, while the sign-up paths open as asked.
TEST_P(RouteTables, SignedOutEveryGuardedPathEndsOnSignInAndTheSignUpGroupStaysOpen)
{
    open();
    EXPECT_EQ(router().location(), QStringLiteral("/sign-in"));
    // "/sale" ends on sign-in even for an outlet that would choose a table first.
    setOutlet(outletStartingAt(QStringLiteral("FACILITY")));
    for (const char* path : {"/", "/sale", "/customers", "/printers", "/synchronization", "/orders"}) {
        router().go(QString::fromLatin1(path));
        EXPECT_EQ(router().location(), QStringLiteral("/sign-in")) << path;
    }
    for (const char* path : {"/select-outlet", "/select-device", "/spinner", "/external-display"}) {
        router().go(QString::fromLatin1(path));
        EXPECT_EQ(router().location(), QString::fromLatin1(path)) << path;
    }
}

// The session exists but the stored outlet is not valid JSON. Opening must not fail: the start
// route and a later guarded path both end on sign-in.
TEST_P(RouteTables, UnreadableStoredOutletSettingsLeadToSignInInsteadOfFailing)
{
    signIn();
    Preferences::setString(PreferenceKey::OUTLET, QStringLiteral("{not json"));
    open();
    EXPECT_EQ(router().location(), QStringLiteral("/sign-in"));
    router().go(QStringLiteral("/customers"));
    EXPECT_EQ(router().location(), QStringLiteral("/sign-in"));
}

// Signed in, "/" puts the navigation shell on top of the root navigator on its first branch
// (home), with 13 branches on the desktop table and 2 on the mobile one, and its widget is a
// RootPage.
TEST_P(RouteTables, RootShowsTheHomeBranchOfTheShell)
{
    signIn();
    open();
    EXPECT_EQ(router().location(), QStringLiteral("/"));
    router::RouteHandle shellEntry = router().rootNavigator()->top();
    ASSERT_TRUE(shellEntry->statefulShell());
    EXPECT_EQ(shellEntry->statefulShell()->currentIndex(), 0);
    EXPECT_EQ(shellEntry->statefulShell()->branchCount(), GetParam() ? 13 : 2);
    EXPECT_TRUE(qobject_cast<RootPage*>(shellEntry->widget()));
}

// Only the exact text "FACILITY" with no open order sends /sale to /facility-selector; an open
// order, another start page, none at all, or lower case all stay on /sale.
TEST_P(RouteTables, SaleOpensTheTableChoiceOnlyForFacilityOutletsWithoutAnOpenOrder)
{
    signIn();
    open();
    struct Case {
        std::optional<QString> initialPage;
        bool openOrder;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("FACILITY"), false, "/facility-selector"},
        {QStringLiteral("FACILITY"), true, "/sale"},
        {QStringLiteral("DEFAULT"), false, "/sale"},
        {std::nullopt, false, "/sale"},
        {QStringLiteral("facility"), false, "/sale"}, // the comparison is exact
    };
    for (const Case& c : cases) {
        setOutlet(outletStartingAt(c.initialPage));
        // An open order is made by the order store, or the current order is cleared for the closed
        // case.
        Orders::getInstance().setCurrentOrder(c.openOrder ? std::optional<Order>(Orders::getInstance().create())
                                                          : std::nullopt);
        // Each case starts from home, so no page from an earlier case stays under the pushed one.
        router().go(QStringLiteral("/"));
        router().pushRoute(QStringLiteral("/sale"));
        EXPECT_EQ(router().location(), QString::fromLatin1(c.expected))
            << c.initialPage.value_or(QStringLiteral("(none)")).toStdString() << " open order " << c.openOrder;
    }
}

// The desktop table has no "/orders/current" route, so the path matches "/orders/:id" with
// "current" as the id. On mobile the dedicated route wins, while a generated hex id still reaches
// the detail page, keyed as "OrderDetailPage-<id>".
TEST_P(RouteTables, CurrentOrderPathExistsOnlyOnTheMobileTable)
{
    signIn();
    open();
    router().go(QStringLiteral("/orders/current"));
    const bool desktop = GetParam();
    if (desktop) {
        // No open-order page here: the path falls to the order-detail sheet.
        EXPECT_EQ(topPattern(), QStringLiteral("/orders/:id"));
    } else {
        EXPECT_EQ(topPattern(), QStringLiteral("/orders/current"));
        // A record id still reaches the detail route.
        const QString id = objectdb::ObjectId::generate().toHex();
        router().go(QStringLiteral("/orders/") + id);
        EXPECT_EQ(topPage()->property("pageKey").toString(), QStringLiteral("OrderDetailPage-") + id);
    }
}

// On desktop the account page is pushed as a second entry over the shell, which stays on branch 0.
// On mobile the root navigator keeps one entry and the shell switches to branch 1, the second of
// its two branches.
TEST_P(RouteTables, AccountIsABranchOnMobileAndASheetOverTheCurrentScreenOnDesktop)
{
    signIn();
    open();
    router().pushRoute(QStringLiteral("/account"));
    EXPECT_EQ(router().location(), QStringLiteral("/account"));
    router::RouteHandle bottom = router().rootNavigator()->routes().first();
    ASSERT_TRUE(bottom->statefulShell());
    if (GetParam()) {
        // The shell stays below the sheet on the home branch.
        EXPECT_EQ(router().rootNavigator()->depth(), 2);
        EXPECT_EQ(bottom->statefulShell()->currentIndex(), 0);
    } else {
        EXPECT_EQ(router().rootNavigator()->depth(), 1);
        EXPECT_EQ(bottom->statefulShell()->currentIndex(), 1);
    }
}

// Lists open with no extra data and are not the router's error page. Record pages carry a
// "pageKey" of the page name, a dash and the id from the path, e.g. "/customers/<hex>" gives
// "CustomerFormPage-<hex>".
TEST_P(RouteTables, ListsWithoutExtraAndRecordPagesKeyedByTheirId)
{
    signIn();
    open();
    for (const char* path : {"/orders", "/deposit-mutation-reports"}) {
        router().go(QString::fromLatin1(path));
        EXPECT_EQ(router().location(), QString::fromLatin1(path));
        EXPECT_NE(topPage()->objectName(), QStringLiteral("routerError"));
    }
    const QString first = objectdb::ObjectId::generate().toHex();
    const QString second = objectdb::ObjectId::generate().toHex();
    router().go(QStringLiteral("/customers"));
    router().pushRoute(QStringLiteral("/customers/") + first);
    QWidget* firstPage = topPage();
    EXPECT_EQ(firstPage->property("pageKey").toString(), QStringLiteral("CustomerFormPage-") + first);
    // Going to the second id gives a page keyed by the second id, not the first page reused.
    router().go(QStringLiteral("/customers/") + second);
    EXPECT_EQ(topPage()->property("pageKey").toString(), QStringLiteral("CustomerFormPage-") + second);
    // An id that is not hex passes into the key unchanged.
    router().go(QStringLiteral("/stock-opnames/SO-2026-001"));
    EXPECT_EQ(topPage()->property("pageKey").toString(), QStringLiteral("StockOpnameFormPage-SO-2026-001"));
}

// Shift closings are found by integer id: 12 is stored and opens its detail page, while a missing
// 13 and a non-numeric "abc" both show the empty page.
TEST_P(RouteTables, ShiftClosingByIntegerIdOrTheEmptyPage)
{
    signIn();
    // The record is written inside a database write before the root view opens, so the page finds
    // it.
    Realms::get().write([&] { Realms::get().add(CashRecapitulation(12, objectdb::Decimal128(0.0))); });
    open();
    router().go(QStringLiteral("/cash-recapitulations/12"));
    EXPECT_EQ(topPage()->property("pageKey").toString(), QStringLiteral("CashRecapitulationDetailPage-12"));
    for (const char* missing : {"/cash-recapitulations/13", "/cash-recapitulations/abc"}) {
        router().go(QString::fromLatin1(missing));
        EXPECT_EQ(topPage()->objectName(), QStringLiteral("emptyPage")) << missing;
    }
}

// Every named path leads to its own route on both tables (a path an area forgot to add would
// fall to the error view or to another route's pattern). The synchronisation page is left out: it
// starts downloading at once, and the other tests reach it.
TEST_P(RouteTables, EveryNamedPathReachesItsRoute)
{
    // An outlet with no sale start page keeps "/sale" from being sent on to the table choice.
    signIn();
    setOutlet(outletStartingAt(std::nullopt));
    open();
    const bool desktop = GetParam();
    const QString id = objectdb::ObjectId::generate().toHex();
    std::vector<QString> paths{
        routes::shell::home,
        routes::account::signIn,
        routes::account::registration,
        routes::account::selectVerificationMethod,
        routes::account::whatsappVerification,
        routes::account::onboarding,
        routes::account::verifyOtp,
        routes::account::forgetPassword,
        routes::account::resetPassword,
        routes::account::selectOutlet,
        routes::account::selectDevice,
        routes::account::account,
        routes::account::changePassword,
        routes::account::advancedSettings,
        routes::account::deleteMerchant,
        routes::account::synchronizationHistories,
        routes::sale::sale,
        routes::sale::item,
        routes::sale::scanner,
        routes::sale::splitBill,
        routes::sale::printSelfServiceQrCode,
        routes::payment::selectPayment,
        routes::payment::payment,
        routes::payment::addPayment,
        routes::payment::qris,
        routes::payment::cardTerminal,
        routes::payment::success,
        routes::orders::orders,
        routes::orders::order,
        routes::orders::receipt,
        routes::orders::sendReceiptByEmail,
        routes::orders::orderReturn,
        routes::catalogue::customers,
        routes::catalogue::customerCreate,
        routes::catalogue::customer,
        routes::catalogue::staffs,
        routes::catalogue::promotions,
        routes::stock::stockOpnames,
        routes::stock::stockOpnameCreate,
        routes::stock::stockOpname,
        routes::stock::productions,
        routes::stock::productionCreate,
        routes::stock::production,
        routes::cash::cashInOuts,
        routes::cash::cashInOutCreate,
        routes::cash::cashInOut,
        routes::cash::cashRecapitulations,
        routes::facility::facilities,
        routes::facility::facilitySelector,
        routes::report::facilityReports,
        routes::report::commissionReports,
        routes::report::depositMutationReports,
        routes::device_setup::printers,
        routes::device_setup::printerCreate,
        routes::device_setup::printer,
        routes::device_setup::selectBluetoothPrinter,
        routes::device_setup::selectUsbPrinter,
        routes::device_setup::networkScanner,
        routes::device_setup::selectCashDrawerCommand,
        routes::device_setup::fulfillmentDisplays,
        routes::device_setup::fulfillmentDisplayCreate,
        routes::device_setup::fulfillmentDisplay,
        routes::device_setup::orderStatusBoard,
        routes::customer_display::externalDisplay,
    };
    // The current-order path is checked only on mobile; on desktop it falls to "/orders/:id".
    if (!desktop)
        paths.push_back(routes::sale::currentOrder);
    for (const QString& pattern : paths) {
        // ":id" is swapped for a generated hex id, e.g. "/customers/:id" becomes
        // "/customers/<hex>", and the location must come back exactly as asked.
        QString path = pattern;
        path.replace(QStringLiteral(":id"), id);
        router().go(path);
        EXPECT_EQ(router().location(), path) << path.toStdString();
        // A list of the wide table shows its empty pane under the list's own path.
        EXPECT_TRUE(topPattern() == pattern || topPattern().endsWith(pattern))
            << path.toStdString() << " → " << topPattern().toStdString();
    }
}

// An unknown path shows the error page with its translated title, the path as asked and a single
// button that leads home. When QUORVEL_PICTURES_DIR is set, a picture of the page is saved for
// each theme.
TEST_P(RouteTables, AnUnknownPathShowsItselfAndOneWayHome)
{
    signIn();
    open();
    // Starting from /customers makes the later press of the home button a real move back to "/".
    router().go(QStringLiteral("/customers"));
    const QString asked = QStringLiteral("/no-such-place/<b>x</b>");
    router().go(asked);
    QWidget* page = topPage();
    ASSERT_EQ(page->objectName(), QStringLiteral("routerError"));
    auto* title = page->findChild<QLabel*>(QStringLiteral("unknownPathTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), i18n::tr(QStringLiteral("page_not_found")));
    // Equal to the key would mean the lookup found no translation.
    EXPECT_NE(title->text(), QStringLiteral("page_not_found")) << "a text of the translation table";
    auto* location = page->findChild<QLabel*>(QStringLiteral("unknownPathLocation"));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->text(), asked);
    // Plain text makes "<b>x</b>" show as typed instead of being drawn bold.
    EXPECT_EQ(location->textFormat(), Qt::PlainText);
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (!dir.isEmpty()) {
        // Modes 1 and 2 are light and dark; the 200 ms wait lets the new colours land before the
        // grab, and the file name carries the size and the mode.
        for (int mode : {1, 2}) {
            App::controller<MainBloc>().add(MainThemeChanged{mode});
            QTest::qWait(200);
            m_app->grab().save(dir
                               + QStringLiteral("/unknown_path_%1_%2.png")
                                     .arg(GetParam() ? QStringLiteral("1280x800") : QStringLiteral("400x800"))
                                     .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }

    // All button descendants of the page are counted, so any second action fails here.
    const QList<QAbstractButton*> actions = page->findChildren<QAbstractButton*>();
    ASSERT_EQ(actions.size(), 1) << "one action";
    EXPECT_EQ(actions.first()->text(), i18n::tr(QStringLiteral("home")));
    QTest::mouseClick(actions.first(), Qt::LeftButton);
    EXPECT_EQ(router().location(), QStringLiteral("/"));
    router::RouteHandle shellEntry = router().rootNavigator()->top();
    ASSERT_TRUE(shellEntry->statefulShell());
    EXPECT_EQ(shellEntry->statefulShell()->currentIndex(), 0) << "the home branch";
}

INSTANTIATE_TEST_SUITE_P(Tables, RouteTables, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Desktop" : "Mobile"; });

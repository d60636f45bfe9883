// The route tables as the screens use them: the sign-in guard, the sale redirect, which table
// holds which path and how record pages are keyed.

#include "tests/quorvel/app_shell/shell_fixture.h"

#include "quorvel/order/orders.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/module/shell/root/root_page.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/router_config.h"

#include "platform/objectdb/values.h"

namespace {

class RouteTables : public ShellFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Desktop table for true, mobile for false.
    void open() { makeApp(GetParam() ? 1280 : 400, 800); }
};

api::OutletItem outletStartingAt(std::optional<QString> saleInitialPage)
{
    api::OutletItem outlet;
    outlet.id = 7;
    outlet.name = QStringLiteral("Kopi Senja");
    outlet.saleInitialPage = std::move(saleInitialPage);
    return outlet;
}

} // namespace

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

TEST_P(RouteTables, UnreadableStoredOutletSettingsLeadToSignInInsteadOfFailing)
{
    signIn();
    Preferences::setString(PreferenceKey::OUTLET, QStringLiteral("{not json"));
    open();
    EXPECT_EQ(router().location(), QStringLiteral("/sign-in"));
    router().go(QStringLiteral("/customers"));
    EXPECT_EQ(router().location(), QStringLiteral("/sign-in"));
}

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
        {QStringLiteral("facility"), false, "/sale"},  // the comparison is exact
    };
    for (const Case& c : cases) {
        setOutlet(outletStartingAt(c.initialPage));
        Orders::getInstance().setCurrentOrder(c.openOrder ? std::optional<Order>(Orders::getInstance().create())
                                                          : std::nullopt);
        router().go(QStringLiteral("/"));
        router().pushRoute(QStringLiteral("/sale"));
        EXPECT_EQ(router().location(), QString::fromLatin1(c.expected))
            << c.initialPage.value_or(QStringLiteral("(none)")).toStdString() << " open order " << c.openOrder;
    }
}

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
    router().go(QStringLiteral("/customers/") + second);
    EXPECT_EQ(topPage()->property("pageKey").toString(), QStringLiteral("CustomerFormPage-") + second);
    router().go(QStringLiteral("/stock-opnames/SO-2026-001"));
    EXPECT_EQ(topPage()->property("pageKey").toString(), QStringLiteral("StockOpnameFormPage-SO-2026-001"));
}

TEST_P(RouteTables, ShiftClosingByIntegerIdOrTheEmptyPage)
{
    signIn();
    Realms::get().write([&] {
        Realms::get().add(CashRecapitulation(12, objectdb::Decimal128(0.0)));
    });
    open();
    router().go(QStringLiteral("/cash-recapitulations/12"));
    EXPECT_EQ(topPage()->property("pageKey").toString(), QStringLiteral("CashRecapitulationDetailPage-12"));
    for (const char* missing : {"/cash-recapitulations/13", "/cash-recapitulations/abc"}) {
        router().go(QString::fromLatin1(missing));
        EXPECT_EQ(topPage()->objectName(), QStringLiteral("emptyPage")) << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RouteTables, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Desktop" : "Mobile"; });

/*
 * Tests for router::Router, which turns location strings into pages on navigators using a
 * RouterConfig made of routes, child routes, redirects, an error builder and stateful shells.
 * push() returns a QCoro task that completes with the value passed to pop(), or with nothing when
 * the route goes away without one. The helper finish() waits for such a task on the event loop.
 * labelPage() shows the location as label text, and topText() walks from the root navigator down
 * through shells and nested navigators to the visible label. The shell fixture builds two branches
 * and counts how many times its shell is built.
 */
#include "platform/router/router.h"
#include "tests/support/qstring_printer.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace router;

QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

namespace {

// Waits (on the event loop, never by sleeping) until task has finished and returns its value.
router::Value finish(QCoro::Task<router::Value>& task)
{
    // qWaitFor keeps the event loop turning for up to 2000 ms. If the task is still pending after
    // that, an empty Value is returned so that waitFor cannot block the test forever.
    EXPECT_TRUE(QTest::qWaitFor([&] { return task.isReady(); }, 2000));
    if (!task.isReady())
        return {};
    return QCoro::waitFor(task);
}

Page labelPage(const RouteState& s)
{
    auto* label = new QLabel(s.location);
    // The object name records the pattern that matched, such as "/orders/:id", while the text
    // shows the full location.
    label->setObjectName(s.matchedPattern);
    return Page(label);
}

// Returns the text of the visible label. At each navigator it reads the top route: a label ends
// the walk, while a stateful shell leads into its current branch's navigator and any other route
// into its nested navigator. It returns empty when a navigator is empty or there is nowhere
// further to go.
QString topText(Router& router)
{
    Navigator* nav = router.rootNavigator();
    while (nav) {
        RouteHandle top = nav->top();
        if (!top)
            return {};
        if (auto* label = qobject_cast<QLabel*>(top->widget()))
            return label->text();
        nav = top->statefulShell() ? top->statefulShell()->currentNavigator() : top->nestedNavigator();
    }
    return {};
}

// A heap object whose address shows whether an extra reaches the builder as the same object.
struct Thing {
    int value = 0;
};

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override { Navigator::setAnimationsEnabled(false); }
};

TEST_F(RouterTest, MatchesPathParametersQueryAndKeepsExtraIdentity)
{
    RouteState seen;
    RouterConfig config;
    // The child pattern ":id" sits under "/orders", so "/orders/42" matches it with id "42" and a
    // matched pattern of "/orders/:id".
    config.routes = {
        Route::page("/", labelPage),
        Route::page("/orders", labelPage,
                    {Route::page(":id",
                                 [&](const RouteState& s) {
                                     // Copies the state handed to the builder so the test can
                                     // check it after go() returns.
                                     seen = s;
                                     return labelPage(s);
                                 })
                         .withName("order")}),
    };
    Router router(config);
    EXPECT_EQ(router.location(), "/");

    auto thing = std::make_shared<Thing>();
    // The query "?tab=lines" stays part of the location but is matched separately from the path.
    // The extra is keyed "thing".
    router.go("/orders/42?tab=lines", Extra{{"thing", thing}});
    EXPECT_EQ(router.location(), "/orders/42?tab=lines");
    EXPECT_EQ(seen.param("id"), "42");
    EXPECT_EQ(seen.query("tab"), "lines");
    EXPECT_EQ(seen.matchedPattern, "/orders/:id");
    EXPECT_EQ(seen.name, "order");
    auto got = seen.extra.get<std::shared_ptr<Thing>>("thing");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->get(), thing.get()) << "an extra must be the caller's object, not a copy";

    // go builds the parent page below the child: back leads to the parent.
    EXPECT_EQ(router.rootNavigator()->depth(), 2);
    EXPECT_TRUE(router.canPop());
    // Popping the child leaves the parent page built under it, at location "/orders". From there
    // no route is left to pop.
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.location(), "/orders");
    EXPECT_FALSE(router.canPop());
    EXPECT_FALSE(router.pop());
}

TEST_F(RouterTest, PushCompletesWithThePoppedValueOrNothing)
{
    RouterConfig config;
    config.routes = {Route::page("/", labelPage), Route::page("/pick", labelPage)};
    Router router(config);

    // The task stays pending while the pushed route is shown.
    auto picked = router.push("/pick");
    EXPECT_FALSE(picked.isReady());
    EXPECT_EQ(router.location(), "/pick");
    // The value given to pop becomes the task's result, which resultAs<QString> then unwraps.
    ASSERT_TRUE(router.pop(QStringLiteral("second")));
    const router::Value value = finish(picked);
    ASSERT_TRUE(resultAs<QString>(value).has_value());
    EXPECT_EQ(*resultAs<QString>(value), "second");

    auto backed = router.push("/pick");
    router.pop();
    EXPECT_FALSE(finish(backed).has_value()) << "closing by back returns nothing";

    // A route that a later go() removes completes with nothing instead of hanging.
    auto dropped = router.push("/pick");
    // go("/") rebuilds the stack down to the home route alone, dropping "/pick", so the waiting
    // task still completes.
    router.go("/");
    EXPECT_FALSE(finish(dropped).has_value());
    EXPECT_EQ(router.rootNavigator()->depth(), 1);
}

TEST_F(RouterTest, ReplaceHandsTheOriginalWaiterTheReplacementsResult)
{
    RouterConfig config;
    config.routes = {Route::page("/", labelPage), Route::page("/step1", labelPage), Route::page("/step2", labelPage)};
    Router router(config);

    auto flow = router.push("/step1");
    // replace swaps the top route in place: the stack stays home plus step2 at depth 2, and the
    // waiter from push("/step1") now waits for step2.
    router.replace("/step2");
    EXPECT_EQ(router.location(), "/step2");
    EXPECT_EQ(router.rootNavigator()->depth(), 2);
    EXPECT_FALSE(flow.isReady());
    // The 42 popped from step2 reaches the task that push("/step1") returned.
    router.pop(42);
    EXPECT_EQ(resultAs<int>(finish(flow)).value_or(0), 42);
}

TEST_F(RouterTest, RedirectsGuardUnknownPathsAndLoops)
{
    bool signedIn = false;
    RouterConfig config;
    config.routes = {
        Route::page("/sign-in", labelPage),
        Route::page("/sale", labelPage).withRedirect([&](const RouteState&) -> std::optional<QString> {
            if (!signedIn)
                return QStringLiteral("/sign-in");
            return std::nullopt;
        }),
        Route::page("/old", labelPage).withRedirect([](const RouteState&) { return std::optional<QString>("/sale"); }),
        Route::page("/ping", labelPage).withRedirect([](const RouteState&) { return std::optional<QString>("/pong"); }),
        Route::page("/pong", labelPage).withRedirect([](const RouteState&) { return std::optional<QString>("/ping"); }),
    };
    config.initialLocation = "/sale";
    // The error builder gets the failing state, and its error text is what the asserts below look
    // for.
    config.errorBuilder = [](const RouteState& s) {
        auto* label = new QLabel(QStringLiteral("error:") + s.error);
        return Page(label);
    };
    Router router(config);
    EXPECT_EQ(router.location(), "/sign-in") << "the guard sends a signed-out user to sign-in";

    signedIn = true;
    // "/old" redirects to "/sale", whose guard now returns nullopt, so the chain stops there.
    router.go("/old");
    EXPECT_EQ(router.location(), "/sale") << "redirects chain";

    router.go("/nowhere");
    EXPECT_TRUE(topText(router).startsWith("error:no route")) << topText(router).toStdString();

    router.go("/ping");
    EXPECT_TRUE(topText(router).startsWith("error:too many redirects")) << topText(router).toStdString();

    // A pushed unknown path shows the error page above the current one; back leaves it.
    router.go("/sale");
    // An unknown pushed path puts the error page on top of "/sale" instead of replacing it.
    auto task = router.push("/missing");
    EXPECT_TRUE(topText(router).startsWith("error:"));
    router.pop();
    EXPECT_EQ(router.location(), "/sale");
    // Lets the pushed task finish before the router is destroyed.
    finish(task);
}

TEST_F(RouterTest, GlobalRedirectRunsBeforeTheRoutes)
{
    int asked = 0;
    RouterConfig config;
    config.routes = {Route::page("/sign-in", labelPage), Route::page("/home", labelPage)};
    config.initialLocation = "/home";
    // Every path other than "/sign-in" is sent there. Resolving "/home" calls this once and
    // resolving "/sign-in" calls it again, which is why asked is at least 2.
    config.redirect = [&](const RouteState& s) -> std::optional<QString> {
        ++asked;
        if (s.path != "/sign-in")
            return QStringLiteral("/sign-in");
        return std::nullopt;
    };
    Router router(config);
    EXPECT_EQ(router.location(), "/sign-in");
    EXPECT_GE(asked, 2);
}

// A shell with two branches: each keeps its own stack while the other is shown.
class ShellFixture : public RouterTest {
protected:
    void SetUp() override
    {
        RouterTest::SetUp();
        RouterConfig config;
        config.routes = {
            Route::statefulShell(
                [this](const RouteState&, StatefulShell* shell) {
                    m_shell = shell;
                    ++m_shellBuilds;
                    return Page(shell);
                },
                {
                    Branch{{Route::page("/a", labelPage, {Route::page("detail", labelPage)})}, {}},
                    Branch{{Route::page("/b", labelPage, {Route::page("more", labelPage)})}, {}},
                }),
            Route::page("/sheet", labelPage),
        };
        // The first location falls inside branch 0, so the shell is built with "/a" showing.
        config.initialLocation = "/a";
        m_router = std::make_unique<Router>(config);
    }

    std::unique_ptr<Router> m_router;
    StatefulShell* m_shell = nullptr;
    int m_shellBuilds = 0;
};

TEST_F(ShellFixture, BranchesKeepTheirStacks)
{
    Router& router = *m_router;
    ASSERT_NE(m_shell, nullptr);
    auto detail = router.push("/a/detail");
    EXPECT_EQ(router.location(), "/a/detail");
    // Kept so a later check can tell that switching branches brings back this same widget.
    QWidget* detailPage = m_shell->navigator(0)->top()->widget();
    EXPECT_EQ(m_shell->navigator(0)->depth(), 2);
    // The root holds only the shell page. "/a/detail" was pushed onto branch 0's own navigator.
    EXPECT_EQ(router.rootNavigator()->depth(), 1) << "branch pages live in the branch, not on the root";

    // Switching branches changes the location to the top of the newly shown branch.
    m_shell->goBranch(1);
    EXPECT_EQ(router.location(), "/b");
    EXPECT_EQ(m_shell->currentIndex(), 1);
    router.push("/b/more");
    EXPECT_EQ(router.location(), "/b/more");

    m_shell->goBranch(0);
    EXPECT_EQ(router.location(), "/a/detail") << "branch a comes back as it was left";
    EXPECT_EQ(m_shell->navigator(0)->top()->widget(), detailPage) << "same page, not a rebuilt one";
    // Leaving a branch does not close its routes, so the push of "/a/detail" still waits.
    EXPECT_FALSE(detail.isReady());

    // go() into the other branch rebuilds only that branch and keeps the shell itself.
    router.go("/b");
    EXPECT_EQ(router.location(), "/b");
    EXPECT_EQ(m_shell->navigator(1)->depth(), 1);
    EXPECT_EQ(m_shell->navigator(0)->depth(), 2);
    EXPECT_EQ(m_shellBuilds, 1);

    // Back inside a branch pops the branch's stack; a branch root cannot pop.
    m_shell->goBranch(0);
    EXPECT_TRUE(router.canPop());
    // pop acts on the shown branch, closing "/a/detail" and completing the pending task with "x".
    router.pop(QStringLiteral("x"));
    EXPECT_EQ(router.location(), "/a");
    EXPECT_EQ(resultAs<QString>(finish(detail)).value_or(""), "x");
    EXPECT_FALSE(router.canPop());

    m_shell->goBranch(1, true);
    // Branch 1 is still at depth 1 after go("/b"), so its location is "/b".
    EXPECT_EQ(router.location(), "/b");
}

TEST_F(ShellFixture, PagesOutsideTheShellStackOnTheRootAndComeBack)
{
    Router& router = *m_router;
    router.push("/a/detail");
    // "/sheet" lies outside the shell, so it goes on the root navigator above the shell page,
    // making depth 2.
    auto sheet = router.push("/sheet");
    EXPECT_EQ(router.rootNavigator()->depth(), 2);
    EXPECT_EQ(router.location(), "/sheet");
    router.pop(7);
    EXPECT_EQ(resultAs<int>(finish(sheet)).value_or(0), 7);
    // Popping the sheet shows the shell again with branch 0 as it was left, without rebuilding it.
    EXPECT_EQ(router.location(), "/a/detail");
    EXPECT_EQ(m_shellBuilds, 1);
}

TEST_F(RouterTest, PopFromClosesTheWidgetsOwnRouteNotTheTopOne)
{
    RouterConfig config;
    config.routes = {Route::page("/", labelPage), Route::page("/a", labelPage), Route::page("/b", labelPage)};
    Router router(config);
    auto a = router.pushRoute("/a");
    auto b = router.pushRoute("/b");
    // The home widget is the root route's, and a root route cannot be popped.
    EXPECT_FALSE(Router::canPopFrom(router.rootNavigator()->routes().first()->widget()));
    EXPECT_TRUE(Router::canPopFrom(a->widget()));
    EXPECT_EQ(Router::of(a->widget()), &router);
    // popFrom closes the route that holds the given widget, here "/a", even though "/b" is above
    // it.
    EXPECT_TRUE(Router::popFrom(a->widget()));
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(b->isActive());
    EXPECT_EQ(router.location(), "/b");
}

} // namespace

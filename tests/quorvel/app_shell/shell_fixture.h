#pragma once
// A root view on a private database and preference store, with transitions off, for tests of
// the route tables, the root view and the navigation shell.

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/app.h"

#include "platform/router/router.h"

#include <gtest/gtest.h>

#include <memory>

namespace fakeserver {
class FakeServer;
}

class ShellFixture : public ::testing::Test {
public:
    // What a root view starts from in a test (a private database and preference store, no session
    // or open order, desktop width rules, transitions off, the colour schemes) and the app-wide
    // state it leaves behind, for tests that make their root view themselves.
    static void freshApplicationState();
    // Points the application at a started fake server over plain HTTP: the API, sale and
    // back-office addresses (primary and backup), the video hosts, and a fresh client.
    static void pointAppAt(const fakeserver::FakeServer& server);
    static void resetApplicationState();
    // The first-use tour taken already, as on a till in use, and any running tour ended: for
    // roads and pictures that do not show the tour on purpose.
    static void tourTaken();
    // Waits (up to 20 s) until no controller handler runs, before the root view and its
    // controllers go.
    static void waitForControllers();

protected:
    void SetUp() override;
    void TearDown() override;

    // A root view of the given size, shown.
    App& makeApp(int width, int height);
    void resizeApp(int width, int height);
    router::Router& router() { return *m_app->router(); }

    static void signIn();
    static void setOutlet(api::OutletItem outlet);

    // The page on top of the innermost navigator (through shells and branches).
    static router::RouteHandle innermost(router::Router& router);
    QWidget* topPage() { return innermost(router())->widget(); }
    // The pattern of the route on top ("/customers/:id").
    QString topPattern() { return innermost(router())->state().matchedPattern; }

    std::unique_ptr<App> m_app;
};

// Lets queued work (deferred deletes, posted events) run.
void settle();

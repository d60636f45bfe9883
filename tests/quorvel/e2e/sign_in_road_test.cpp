// The whole road of a new installation, as a cashier takes it: a signed-out start on the
// sign-in screen, the sign-in (with the outlet or device choice where the server asks for it),
// the first synchronisation and the home dashboard filled from what was downloaded.

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/fake_server/fake_server.h"

#include "platform/prefs/store.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/app.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/helper/session/role_group.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/root/root_page.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/background_service.h"

#include "quorvel/api/interceptor/base_http_overrides.h"
#include "quorvel/constant/route_paths.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using fakeserver::FakeResponse;
using fakeserver::FakeServer;
using fakeserver::RecordedRequest;

namespace {

enum class Branch { sessionAtOnce, outletChoice, deviceChoice };

// Runs the event loop until `done` holds (network answers arrive on it); false after 20 s.
bool waitForSignInRoad(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

class SignInRoad : public ::testing::TestWithParam<Branch> {
protected:
    void SetUp() override
    {
        ShellFixture::freshApplicationState();

        server.dataset().makeDemoOutlet(40, 5);
        server.installDefaultRoutes();
        ASSERT_TRUE(server.start(FakeServer::Scheme::Http));
        // The dashboard's tutorial videos load thumbnails too: from the fake server, never a public host.
        ShellFixture::pointAppAt(server);
    }

    void TearDown() override
    {
        app.reset();
        ShellFixture::resetApplicationState();
        api::BackgroundService::resetInstance();
        api::ApiManager::resetClient();
        api::ConnectionManager::resetInstance();
        api::ServerSettings::reset();
        server.stop();
    }

    // The server's sign-in answer for the branch: a session at once (its own answer), or the
    // account without a session and without or with an outlet.
    void answerSignInFor(Branch branch)
    {
        if (branch == Branch::sessionAtOnce)
            return;
        fakeserver::FakeDataset& d = server.dataset();
        server.route("POST", QStringLiteral("/apis/v1/sign-in"), [&d, branch](const RecordedRequest&) {
            fakeserver::Json body = d.signInResponse;
            if (branch == Branch::outletChoice)
                body.erase("outletId");
            return FakeResponse::json(body);
        });
    }

    router::Router& router() { return *app->router(); }
    QString location() { return router().location(); }

    // Types into the text field inside the named form field.
    void type(const QString& field, const QString& text)
    {
        auto* box = app->findChild<QWidget*>(field);
        ASSERT_TRUE(box) << field.toStdString();
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << field.toStdString();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // Waits for the first choice row of the page on show and taps it.
    void chooseFirst(const char* pageName)
    {
        QWidget* page = nullptr;
        QAbstractButton* row = nullptr;
        ASSERT_TRUE(waitForSignInRoad([&] {
            page = app->findChild<QWidget*>(QString::fromLatin1(pageName));
            row = page ? page->findChild<QAbstractButton*>(QStringLiteral("choiceRow")) : nullptr;
            return row != nullptr;
        })) << pageName;
        QTest::mouseClick(row, Qt::LeftButton);
    }

    FakeServer server;
    std::unique_ptr<App> app;
};

} // namespace

TEST_P(SignInRoad, FromASignedOutStartToTheHomeDashboard)
{
    const Branch branch = GetParam();
    answerSignInFor(branch);

    app = std::make_unique<App>();
    app->resize(1280, 720);
    app->show();
    ASSERT_TRUE(waitForSignInRoad([&] { return location() == QStringLiteral("/sign-in"); }));

    type(QStringLiteral("email"), server.dataset().email);
    type(QStringLiteral("password"), server.dataset().password);
    QTest::mouseClick(app->findChild<QAbstractButton*>(QStringLiteral("signIn")), Qt::LeftButton);

    if (branch == Branch::outletChoice) {
        ASSERT_TRUE(waitForSignInRoad([&] { return location() == QStringLiteral("/select-outlet"); }));
        chooseFirst("selectOutletPage");
    } else if (branch == Branch::deviceChoice) {
        ASSERT_TRUE(waitForSignInRoad([&] { return location() == QStringLiteral("/select-device"); }));
        chooseFirst("selectDevicePage");
    }

    // The session is stored, the first synchronisation runs and ends on the dashboard.
    ASSERT_TRUE(waitForSignInRoad([&] { return location() == QStringLiteral("/"); })) << location().toStdString();
    EXPECT_TRUE(Privates::authenticated());
    EXPECT_EQ(Privates::currentOutlet().name, QStringLiteral("Outlet Demo"));
    // The demo user owns the outlet: the owner's cancel access and merchant deletion are offered.
    EXPECT_TRUE(RoleGroup::hasCancelAccess());
    // The page fills itself once it has its place in the window.
    ASSERT_TRUE(
        waitForSignInRoad([&] { return app->findChild<QWidget*>(QStringLiteral("home_sales_today")) != nullptr; }));

    // What was downloaded is stored and shown: the shell names the user and the outlet, the
    // dashboard shows its figures, and every server call left its row in the API log.
    auto* card = app->findChild<AccountCard*>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->userName(), QStringLiteral("Kasir Demo"));
    EXPECT_EQ(card->outletName(), QStringLiteral("Outlet Demo"));
    EXPECT_GT(Realms::get().count<Item>(), 0);
    EXPECT_GT(Realms::get().count<ApiHistory>(), 0);
    EXPECT_FALSE(server.requests("POST", QStringLiteral("/apis/v2/check-version")).isEmpty());
    EXPECT_EQ(server.requests("GET", QStringLiteral("/apis/v1/select-outlet")).size(),
              branch == Branch::outletChoice ? 1 : 0);
    EXPECT_EQ(server.requests("PUT", QStringLiteral("/apis/v1/select-device")).size(),
              branch == Branch::deviceChoice ? 1 : 0);

    // With QUORVEL_PICTURES_DIR set, the dashboard as the user lands on it, in both themes and
    // both layouts, for a look by eye: bare, under its first-use tour on purpose, and on the
    // narrow layout with the menu of every entry open.
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (!dir.isEmpty() && branch == Branch::sessionAtOnce) {
        const auto settle = [](int ms) {
            QDeadlineTimer shown(ms);
            while (!shown.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        ShellFixture::tourTaken();
        for (int mode : {1, 2}) {
            App::controller<MainBloc>().add(MainThemeChanged{mode});
            for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
                app->resize(size);
                settle(300);
                const QString suffix = QStringLiteral("%1x%2_%3.png")
                                           .arg(size.width())
                                           .arg(size.height())
                                           .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
                app->grab().save(dir + QStringLiteral("/home_") + suffix);

                Guidances::tour().start(
                    {Guidance::mainSale, Guidance::mainOrder, Guidance::mainCashRecapitulation, Guidance::mainCustomer},
                    0);
                settle(400);
                app->grab().save(dir + QStringLiteral("/tour_home_") + suffix);
                Guidances::tour().stop();
                settle(100);

                if (size.width() < 600) {
                    // A home rebuilt for the theme leaves its old entries until they are deleted.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    QWidget* all = nullptr;
                    for (QWidget* entry : app->findChildren<QWidget*>(QStringLiteral("home_menu_entry")))
                        if (entry->isVisible() && entry->property("route").toString().isEmpty())
                            all = entry;
                    ASSERT_TRUE(all);
                    QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
                    ASSERT_TRUE(waitForSignInRoad([&] {
                        auto* menu = app->findChild<QWidget*>(QStringLiteral("home_full_menu"));
                        return menu && menu->isVisible();
                    }));
                    settle(300);
                    app->grab().save(dir + QStringLiteral("/home_all_menu_") + suffix);
                    app->router()->rootNavigator()->top()->close();
                    settle(300);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Branches, SignInRoad,
                         ::testing::Values(Branch::sessionAtOnce, Branch::outletChoice, Branch::deviceChoice),
                         [](const auto& info) {
                             switch (info.param) {
                             case Branch::sessionAtOnce:
                                 return "SessionAtOnce";
                             case Branch::outletChoice:
                                 return "OutletChoice";
                             case Branch::deviceChoice:
                                 return "DeviceChoice";
                             }
                             return "";
                         });

/*
 * Runs the road tests' root view against a fake server and drives it the way a user would. SetUp
 * resets application state and timers, seeds and starts the server over plain HTTP, points the app
 * at it, installs the sign-out and error-overlay handlers and swaps in the recording launcher and
 * sharer. TearDown first waits for the controllers to drain, then undoes each of those steps.
 * Tests optionally store a session with signIn, build the view with open, and act through tap,
 * type, answer and closeOverlay, each of which pumps the event loop with pause or waitFor. top,
 * overlay and textOf read what the root navigator shows.
 */
#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/helper/timer/timers.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/service/background_service.h"

#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_text_field.h"
#include "platform/bloc/bloc.h"
#include "platform/prefs/store.h"
#include "quorvel/api/client/api_host.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

void AccountRoad::SetUp()
{
    ShellFixture::freshApplicationState();
    Timers::resetInstance();
    server.dataset().makeDemoOutlet(20, 3);
    server.installDefaultRoutes();
    // A fatal failure here ends SetUp early; gtest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(server.start(fakeserver::FakeServer::Scheme::Http));
    ShellFixture::pointAppAt(server);
    // As the start-up wires them: refusals show the server's text, 401/403 sign out.
    api::AppApiHost::setSignOutHandler([] {
        // The handler returns nothing, so the task is dropped without being awaited; Q_UNUSED only
        // silences the unused local.
        auto task = Privates::signOut(true);
        Q_UNUSED(task);
    });
    api::AppApiHost::setErrorOverlayHandler([](const QString& message) {
        auto task = BaseOverlays::error(message);
        Q_UNUSED(task);
    });
    // Kept as members so tests can set the launcher's answer and read the recorded links and
    // files.
    launcher = std::make_shared<RecordingLauncher>();
    LinkLauncher::setInstance(launcher);
    sharer = std::make_shared<RecordingSharer>();
    FileSharer::setInstance(sharer);
}

void AccountRoad::TearDown()
{
    // The controllers go with the root view, and each must outlive its handlers: a server call
    // still on its way would otherwise answer into the next test.
    EXPECT_TRUE(waitFor([] { return bloc::BlocBase::pendingEventsOfAll() == 0; }))
        << bloc::BlocBase::pendingEventsOfAll() << " controller handlers still running";
    // The view goes only after every controller handler has finished, so no reply lands in a
    // destroyed widget.
    m_app.reset();
    // Lets the deferred deletions of the view's widgets run before the singletons they may use are
    // reset.
    pause();
    ShellFixture::resetApplicationState();
    api::BackgroundService::resetInstance();
    api::ApiManager::resetClient();
    api::ConnectionManager::resetInstance();
    api::ServerSettings::reset();
    // Cleared so the lambdas installed in SetUp cannot act in the next test.
    api::AppApiHost::setSignOutHandler(nullptr);
    api::AppApiHost::setErrorOverlayHandler(nullptr);
    LinkLauncher::resetInstance();
    FileSharer::resetInstance();
    Timers::resetInstance();
    server.stop();
    settle();
}

App& AccountRoad::open(int width, int height)
{
    m_app = std::make_unique<App>();
    m_app->resize(width, height);
    m_app->show();
    // Gives the first route time to be pushed and laid out before the test looks for widgets.
    pause(100);
    return *m_app;
}

void AccountRoad::signIn(const QString& roleGroup)
{
    fakeserver::FakeDataset& d = server.dataset();
    // Written into the outlet JSON before it is dumped, so the stored OUTLET preference carries
    // this role group.
    d.outlet["roleGroup"] = roleGroup.toStdString();
    PreferenceBatch batch;
    batch.setString(PreferenceKey::SESSION_ID, d.sessionToken)
        .setString(PreferenceKey::EMAIL, d.email)
        .setString(PreferenceKey::USERNAME, QStringLiteral("Kasir Demo"))
        .setInt(PreferenceKey::DEVICE, 100)
        .setInt(PreferenceKey::OUTLET_ID, 10)
        .setString(PreferenceKey::OUTLET, QString::fromStdString(d.outlet.dump()));
    Preferences::apply(batch);
    // The home screen's guided tour was taken before: it stays out of the way.
    QStringList shown;
    // Every guidance step is marked as shown, so no tour covers the screens under test.
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    Preferences::setStrings(shown);
    // A fatal assertion in this void helper only returns from signIn; the calling test carries on.
    ASSERT_TRUE(Privates::authenticated());
}

bool AccountRoad::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // done is checked before the deadline, so a condition that already holds returns true even
    // with a zero timeout.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Blocks for at most 20 ms waiting for events, so the loop does not spin while a server
        // reply is on its way.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Flushes objects scheduled with deleteLater, so find stops seeing widgets of a screen
        // that has gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void AccountRoad::pause(int ms)
{
    QDeadlineTimer deadline(ms);
    // Unlike waitFor, this always runs for the full ms.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString AccountRoad::location() const
{
    return m_app->router()->location();
}

QWidget* AccountRoad::top() const
{
    router::RouteHandle route = m_app->router()->rootNavigator()->top();
    return route ? route->widget() : nullptr;
}

std::optional<QString> AccountRoad::overlay(const QString& kind) const
{
    QWidget* widget = top();
    // A different overlay on top, or none, yields nullopt rather than an empty string.
    if (!widget || widget->objectName() != kind)
        return std::nullopt;
    auto* message = widget->findChild<QLabel*>(QStringLiteral("message"));
    // An overlay of the right kind without a message label still counts, with empty text.
    return message ? std::optional<QString>(message->text()) : std::optional<QString>(QString());
}

void AccountRoad::closeOverlay()
{
    QWidget* widget = top();
    ASSERT_TRUE(widget);
    auto* close = widget->findChild<QAbstractButton*>(QStringLiteral("close"));
    ASSERT_TRUE(close) << widget->objectName().toStdString();
    QTest::mouseClick(close, Qt::LeftButton);
    pause();
}

bool AccountRoad::answer(bool yes)
{
    QWidget* widget = top();
    if (!widget)
        return false;
    // yes clicks "positive", no clicks "no".
    auto* button = widget->findChild<QAbstractButton*>(yes ? QStringLiteral("positive") : QStringLiteral("no"));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    pause();
    return true;
}

void AccountRoad::tap(const QString& name)
{
    // A page just pushed or a body just rebuilt shows on the next turn of the loop.
    waitFor([&] { return find<QAbstractButton>(name) != nullptr; }, 5000);
    auto* button = find<QAbstractButton>(name);
    ASSERT_TRUE(button) << name.toStdString();
    // A disabled button fails the test instead of taking a click that would do nothing.
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    pause();
}

void AccountRoad::type(const QString& field, const QString& text)
{
    waitFor([&] { return find<BaseTextField>(field) || find<QLineEdit>(field); }, 5000);
    QLineEdit* edit = nullptr;
    if (auto* kit = find<BaseTextField>(field)) {
        edit = kit->findChild<QLineEdit*>();
        // A kit field holding a multi-line editor and no line edit is typed into directly.
        if (auto* lines = kit->findChild<QPlainTextEdit*>(); lines && !edit) {
            lines->setFocus();
            lines->clear();
            QTest::keyClicks(lines, text);
            return;
        }
    } else
        edit = find<QLineEdit>(field);
    ASSERT_TRUE(edit) << field.toStdString();
    edit->setFocus();
    // Cleared first so the typed text replaces the field's content instead of appending to it.
    edit->clear();
    QTest::keyClicks(edit, text);
}

QString AccountRoad::textOf(const QString& field) const
{
    // A kit field holding only a multi-line editor falls through to the plain line-edit lookup.
    if (auto* kit = find<BaseTextField>(field))
        if (auto* edit = kit->findChild<QLineEdit*>())
            return edit->text();
    if (auto* edit = find<QLineEdit>(field))
        return edit->text();
    return {};
}

/*
 * Support code for catalogue UI tests that run against a local fake HTTP server. SetUp resets
 * application state, seeds a demo outlet, starts the server, points the app at it, then stores a
 * signed-in session and the outlet before any window exists. Tests call openApp, then drive the
 * visible widgets by object name through type, press and the dialog helpers. Waiting is done by
 * pumping the Qt event loop, so coroutine tasks and UI updates keep moving. TearDown destroys the
 * app before resetting the singletons and stopping the server.
 */
#include "tests/quorvel/module/catalogue/catalogue_fixture.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/service/background_service.h"

#include "base/src/widget/base_form_field.h"
#include "platform/prefs/store.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using fakeserver::FakeServer;

namespace {

// Awaits the task to completion and then raises the flag, letting a synchronous caller poll for
// the end of a coroutine.
QCoro::Task<void> runToEnd(QCoro::Task<void> task, bool* done)
{
    co_await std::move(task);
    *done = true;
}

// The visible widget of this type and name (pages of other branches stay alive, hidden).
template <class T> T* visible(QWidget* root, const QString& name)
{
    // findChildren searches recursively, so the first visible match wins over hidden pages that
    // reuse the same name.
    for (T* w : root->findChildren<T*>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

void CatalogueRoad::SetUp()
{
    ShellFixture::freshApplicationState();
    server.dataset().makeDemoOutlet(10, 30);
    server.installDefaultRoutes();
    ASSERT_TRUE(server.start(FakeServer::Scheme::Http));
    ShellFixture::pointAppAt(server);

    // Signed in on the demo outlet, its master data stored as the first synchronisation stores it.
    const fakeserver::FakeDataset& d = server.dataset();
    Preferences::setString(PreferenceKey::SESSION_ID, d.sessionToken);
    // A missing "id" or "deviceId" is stored as 0 through the qint64 default.
    Preferences::setInt(PreferenceKey::OUTLET_ID, d.outlet.value("id", qint64(0)));
    Preferences::setInt(PreferenceKey::DEVICE, d.signInResponse.value("deviceId", qint64(0)));
    checkVersion();
    api::OutletItem outlet;
    outlet.parse(d.outlet);
    Privates::setCurrentOutlet(outlet);
}

void CatalogueRoad::TearDown()
{
    // The app is released first, before the services, client and server it talks to are reset.
    app.reset();
    ShellFixture::resetApplicationState();
    api::BackgroundService::resetInstance();
    api::ApiManager::resetClient();
    api::ConnectionManager::resetInstance();
    api::ServerSettings::reset();
    server.stop();
    settle();
}

void CatalogueRoad::openApp(int width, int height)
{
    app = std::make_unique<App>();
    app->resize(width, height);
    app->show();
    pause();
}

void CatalogueRoad::go(const QString& where)
{
    router().go(where);
    pause();
}

bool CatalogueRoad::waitFor(const std::function<bool()>& done)
{
    // The wait is capped at 20 seconds; on timeout it returns false so the caller's assertion
    // fails instead of hanging.
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // WaitForMoreEvents lets each pass wait up to 20 ms for new events instead of spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void CatalogueRoad::pause(int ms)
{
    QDeadlineTimer deadline(ms);
    // Always runs for the whole interval, even when nothing is pending.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Deletes objects queued with deleteLater, so stale widgets are gone before the next lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CatalogueRoad::upload()
{
    bool done = false;
    // keep holds the wrapper task alive while waitFor polls the done flag.
    auto keep = runToEnd(api::BackgroundService::getInstance().sendPendingData(), &done);
    ASSERT_TRUE(waitFor([&] { return done; }));
}

void CatalogueRoad::checkVersion()
{
    bool done = false;
    auto keep = runToEnd(api::BackgroundService::getInstance().checkVersion(), &done);
    ASSERT_TRUE(waitFor([&] { return done; }));
}

void CatalogueRoad::type(const QString& field, const QString& text)
{
    auto* box = visible<BaseFormField>(app.get(), field);
    ASSERT_TRUE(box) << field.toStdString();
    if (auto* line = box->findChild<QLineEdit*>()) {
        line->setFocus();
        // Selecting everything and sending Backspace clears any existing text, and keyClicks then
        // types each character as a real key event.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    } else {
        // Fields without a single-line editor fall back to a multi-line one.
        auto* multi = box->findChild<QPlainTextEdit*>();
        ASSERT_TRUE(multi) << field.toStdString();
        multi->setFocus();
        multi->selectAll();
        QTest::keyClick(multi, Qt::Key_Backspace);
        QTest::keyClicks(multi, text);
    }
}

QString CatalogueRoad::errorOf(const QString& field)
{
    auto* box = visible<BaseFormField>(app.get(), field);
    // Returns an empty string when the field shows no error, and "<no field>" when no visible
    // field has that name, so the two cases stay distinct.
    return box ? box->errorText().value_or(QString()) : QStringLiteral("<no field>");
}

void CatalogueRoad::press(const QString& button)
{
    auto* b = visible<QAbstractButton>(app.get(), button);
    ASSERT_TRUE(b) << button.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    pause();
}

bool CatalogueRoad::answerConfirmation(bool yes)
{
    QWidget* dialog = visible<QWidget>(app.get(), QStringLiteral("confirmationDialog"));
    if (!dialog)
        return false;
    // The confirm button is named "positive" and the refuse button "no"; returns false when either
    // the dialog or the button is missing.
    auto* button = dialog->findChild<QAbstractButton*>(yes ? QStringLiteral("positive") : QStringLiteral("no"));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    pause();
    return true;
}

bool CatalogueRoad::closeSuccess()
{
    QWidget* overlay = visible<QWidget>(app.get(), QStringLiteral("successOverlay"));
    if (!overlay)
        return false;
    // Returns false when the success overlay or its close button is missing.
    auto* close = overlay->findChild<QAbstractButton*>(QStringLiteral("close"));
    if (!close)
        return false;
    QTest::mouseClick(close, Qt::LeftButton);
    pause();
    return true;
}

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "tests/quorvel/app_shell/shell_fixture.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/order/orders.h"
#include "quorvel/service/background_service.h"

#include "base/src/widget/base_overlays.h"
#include "platform/bloc/bloc.h"
#include "platform/prefs/store.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using fakeserver::FakeServer;

namespace {

template <class T> void runToEnd(QCoro::Task<T> task)
{
    bool done = false;
    auto runner = [](QCoro::Task<T> t, bool* flag) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
        }
        *flag = true;
    }(std::move(task), &done);
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(done);
}

} // namespace

bool SaleRoadFixture::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void SaleRoadFixture::pause(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SaleRoadFixture::SetUp()
{
    ShellFixture::freshApplicationState();
    m_language.emplace(language());
    fakeserver::FakeDataset& d = server.dataset();
    d.makeDemoOutlet(100, 5);
    prepareDataset(d);
    server.installDefaultRoutes();
    ASSERT_TRUE(server.start(FakeServer::Scheme::Http));
    ShellFixture::pointAppAt(server);

    // Signed in to the demo outlet with its data downloaded, as after the first synchronisation.
    api::SignInResponse response;
    response.parse(d.signInResponse);
    runToEnd(Privates::openSession(100, d.sessionToken, response, 10));
    // The client's reactions as the program installs them at start-up.
    api::AppApiHost::setErrorOverlayHandler([](const QString& message) { BaseOverlays::error(message); });
    api::BackgroundService::setCurrentOutletHandler(
        [](const api::OutletItem& outlet) { Privates::setCurrentOutlet(outlet); });
    runToEnd(api::BackgroundService::getInstance().checkVersion());
    ASSERT_TRUE(Privates::hasCurrentOutlet());

    m_app = std::make_unique<App>();
    m_app->resize(1280, 720);
    m_app->show();
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/"); })) << location().toStdString();
    Guidances::tour().stop();
}

void SaleRoadFixture::TearDown()
{
    Guidances::tour().stop();
    // The controllers and the client go next, and each must outlive its handlers: a server call
    // still on its way would otherwise answer into freed memory.
    EXPECT_TRUE(waitFor(
        [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return bloc::BlocBase::pendingEventsOfAll() == 0 && !api::BackgroundService::getInstance().isUploading();
        },
        20000))
        << bloc::BlocBase::pendingEventsOfAll() << " controller handlers still running, or an upload pass";
    m_app.reset();
    ShellFixture::resetApplicationState();
    api::BackgroundService::setCurrentOutletHandler({});
    api::AppApiHost::setErrorOverlayHandler({});
    api::BackgroundService::resetInstance();
    api::ApiManager::resetClient();
    api::ConnectionManager::resetInstance();
    api::ServerSettings::reset();
    Orders::getInstance().setCurrentOrder(std::nullopt);
    server.stop();
    pause(20);
    m_language.reset();
}

void SaleRoadFixture::click(const QString& name)
{
    QAbstractButton* button = nullptr;
    ASSERT_TRUE(waitFor([&] { return (button = visible<QAbstractButton>(name)) != nullptr; }, 5000))
        << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    pause(20);
}

void SaleRoadFixture::type(const QString& name, const QString& text, bool enter)
{
    QLineEdit* edit = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            if ((edit = visible<QLineEdit>(name)))
                return true;
            if (QWidget* box = visible<QWidget>(name))
                edit = box->findChild<QLineEdit*>();
            return edit != nullptr && edit->isVisible();
        },
        5000))
        << name.toStdString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
    pause(20);
}

QString SaleRoadFixture::overlayMessage(const QString& overlayName)
{
    QWidget* overlay = nullptr;
    if (!waitFor([&] { return (overlay = visible<QWidget>(overlayName)) != nullptr; }, 10000))
        return QStringLiteral("<no %1>").arg(overlayName);
    auto* message = overlay->findChild<QLabel*>(QStringLiteral("message"));
    return message ? message->text() : QString();
}

void SaleRoadFixture::closeOverlay(const QString& overlayName)
{
    QWidget* overlay = nullptr;
    ASSERT_TRUE(waitFor([&] { return (overlay = visible<QWidget>(overlayName)) != nullptr; }, 10000));
    auto* close = overlay->findChild<QAbstractButton*>(QStringLiteral("close"));
    ASSERT_TRUE(close);
    QPointer<QWidget> closed(overlay);
    QTest::mouseClick(close, Qt::LeftButton);
    // That overlay goes; another may already stand in its place.
    ASSERT_TRUE(waitFor([&] { return !closed || !closed->isVisible(); }, 5000));
    pause(20);
}

void SaleRoadFixture::answerConfirmation(bool yes)
{
    QWidget* dialog = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (dialog = visible<QWidget>(QStringLiteral("confirmationDialog"))) != nullptr; }, 5000));
    auto* button = dialog->findChild<QAbstractButton*>(yes ? QStringLiteral("positive") : QStringLiteral("no"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return visible<QWidget>(QStringLiteral("confirmationDialog")) == nullptr; }, 5000));
    pause(20);
}

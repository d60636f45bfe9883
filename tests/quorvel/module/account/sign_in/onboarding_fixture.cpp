#include "tests/quorvel/module/account/sign_in/onboarding_fixture.h"

#include "quorvel/module/account/select_device/select_device_bloc.h"
#include "quorvel/module/account/select_device/select_device_page.h"
#include "quorvel/module/account/select_outlet/select_outlet_bloc.h"
#include "quorvel/module/account/select_outlet/select_outlet_page.h"
#include "quorvel/module/account/sign_in/sign_in_bloc.h"
#include "quorvel/module/account/sign_in/sign_in_page.h"
#include "quorvel/module/account/synchronization/synchronization_bloc.h"
#include "quorvel/module/account/synchronization/synchronization_page.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/realms.h"
#include "quorvel/service/background_service.h"
#include "tests/support/temp_dirs.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

router::Route stub(const QString& path, const QString& name)
{
    return router::Route::page(path, [name](const router::RouteState&) {
        auto* page = new QWidget;
        page->setObjectName(name);
        return router::Page(page);
    });
}

} // namespace

void OnboardingFixture::SetUp()
{
    ApiFixture::SetUp();
    router::Navigator::setAnimationsEnabled(false);
    prefs::Store::resetInstance();
    BasePreferences::resetInstance();
    BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
    Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
    Realms::reset();
    Privates::resetForTests();
    bloc::Provider::reset();
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    Dimensions::resetForTests();

    router::RouterConfig config;
    config.initialLocation = QStringLiteral("/sign-in");
    config.routes.push_back(stub(QStringLiteral("/"), QStringLiteral("home")));
    if (realSynchronization)
        config.routes.push_back(
            router::Route::page(QStringLiteral("/synchronization"),
                                [](const router::RouteState& s) { return router::Page(new SynchronizationPage(s)); }));
    else
        config.routes.push_back(stub(QStringLiteral("/synchronization"), QStringLiteral("synchronization")));
    config.routes.push_back(stub(QStringLiteral("/register"), QStringLiteral("register")));
    config.routes.push_back(stub(QStringLiteral("/forget-password"), QStringLiteral("forgetPassword")));
    config.routes.push_back(router::Route::page(
        QStringLiteral("/sign-in"), [](const router::RouteState& s) { return router::Page(new SignInPage(s)); }));
    config.routes.push_back(router::Route::page(QStringLiteral("/select-outlet"), [](const router::RouteState& s) {
        return router::Page(new SelectOutletPage(s));
    }));
    config.routes.push_back(router::Route::page(QStringLiteral("/select-device"), [](const router::RouteState& s) {
        return router::Page(new SelectDevicePage(s));
    }));
    m_router = std::make_unique<router::Router>(config);
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_router->rootNavigator());
    m_window->resize(1280, 720);
    m_window->show();
    NavigationContext::setNavigator(m_router->rootNavigator());
    BaseTheme::apply();
    settle();
}

void OnboardingFixture::TearDown()
{
    // Controllers must outlive their running handlers (a page left behind may still be loading).
    auto finish = [](bloc::BlocBase* controller) {
        if (controller)
            (void)QTest::qWaitFor([&] { return controller->pendingEvents() == 0; }, 20000);
    };
    finish(bloc::Provider::maybeOf<SignInBloc>());
    finish(bloc::Provider::maybeOf<SelectOutletBloc>());
    finish(bloc::Provider::maybeOf<SelectDeviceBloc>());
    finish(bloc::Provider::maybeOf<SynchronizationBloc>());
    NavigationContext::setNavigator(nullptr);
    m_window.reset();
    m_router.reset();
    settle();
    api::BackgroundService::resetInstance();
    api::BackgroundService::setCurrentOutletHandler(nullptr);
    bloc::Provider::reset();
    Privates::resetForTests();
    Realms::reset();
    Realms::setPath({});
    BasePreferences::resetInstance();
    prefs::Store::resetInstance();
    ApiFixture::TearDown();
}

void OnboardingFixture::go(const QString& location, router::Extra extra)
{
    m_router->go(location, std::move(extra));
    settle();
}

QWidget* OnboardingFixture::top() const
{
    router::RouteHandle route = m_router->rootNavigator()->top();
    return route ? route->widget() : nullptr;
}

std::optional<QString> OnboardingFixture::overlayMessage() const
{
    QWidget* widget = top();
    if (!widget
        || (widget->objectName() != QLatin1String("errorOverlay")
            && widget->objectName() != QLatin1String("infoOverlay")))
        return std::nullopt;
    auto* message = widget->findChild<QLabel*>(QStringLiteral("message"));
    return message ? std::optional<QString>(message->text()) : std::nullopt;
}

void OnboardingFixture::settle(const bloc::BlocBase& controller)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.pendingEvents() == 0; }, 20000));
    settle();
}

void OnboardingFixture::settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

api::Json OnboardingFixture::signInAnswer(const api::Json& changes)
{
    api::Json body = server.dataset().signInResponse;
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null())
            body.erase(key);
        else
            body[key] = value;
    }
    return body;
}

void OnboardingFixture::answerSignIn(const api::Json& body, std::optional<QString> token)
{
    server.route("POST", QStringLiteral("/apis/v1/sign-in"), [body, token](const fakeserver::RecordedRequest&) {
        fakeserver::FakeResponse response = fakeserver::FakeResponse::json(body);
        if (token)
            response.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token->toUtf8()));
        return response;
    });
}

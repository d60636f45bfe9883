/*
 * Sets up and tears down each API test's world: a session service, the fake HTTPS server with its
 * default routes, and endpoints pointing each server kind at the primary and backup listeners. It
 * also installs a recording host, a virtual clock fixed at a known instant, a fresh
 * ConnectionManager, and a transport that trusts the test authority. TearDown resets the same
 * singletons so one test's client, overrides or settings do not carry into the next.
 */
#include "tests/quorvel/api/api_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/api/interceptor/base_http_overrides.h"
#include "quorvel/service/session_service.h"

using namespace api;

void ApiFixture::SetUp()
{
    api::SessionService::install();
    server.installDefaultRoutes();
    ASSERT_TRUE(server.start(fakeserver::FakeServer::Scheme::Https));
    // The endpoint is reused: basePath is set only after the Api kind is stored, so Api keeps an
    // empty base path while Sale and BackOffice get /apis.
    for (bool backup : {false, true}) {
        const auto role = backup ? fakeserver::FakeServer::Role::Backup : fakeserver::FakeServer::Role::Primary;
        ServerEndpoint e;
        e.scheme = QStringLiteral("https");
        e.host = server.host(role);
        e.port = server.port(role);
        ServerSettings::setEndpoint(ServerKind::Api, backup, e);
        e.basePath = QStringLiteral("/apis");
        ServerSettings::setEndpoint(ServerKind::Sale, backup, e);
        ServerSettings::setEndpoint(ServerKind::BackOffice, backup, e);
    }
    host = std::make_shared<TestApiHost>();
    ApiHost::install(host);
    clock = std::make_shared<bloc::VirtualClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    bloc::Clock::setInstance(clock);
    // Drops any manager left by an earlier test, so its fail count and backup choice start fresh.
    ConnectionManager::resetInstance();
    trustTestAuthority(true);
}

void ApiFixture::TearDown()
{
    // Dropping the client makes the next test build one from its own overrides and host.
    ApiManager::resetClient();
    ConnectionManager::resetInstance();
    BaseHttpOverrides::install();
    ApiHost::install(nullptr);
    ServerSettings::reset();
    bloc::Clock::resetInstance();
    server.stop();
}

void ApiFixture::trustTestAuthority(bool trust)
{
    if (trust) {
        // The factory copies the default SSL configuration and adds the test authority to it, so
        // only transports built here trust the fake server's certificate.
        BaseHttpOverrides::install([] {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            auto cas = ssl.caCertificates();
            cas << fakeserver::FakeServer::testCaCertificate();
            ssl.setCaCertificates(cas);
            return std::make_shared<HttpTransport>(ssl);
        });
    } else {
        BaseHttpOverrides::install();
    }
    // Resetting the client makes the next call's client be built from the overrides just
    // installed.
    ApiManager::resetClient();
}

// Waits up to 20 ms per round for more events until the flag is set or 60 s pass; the limit is
// real time, not the virtual clock.
void waitUntil(const bool* flag)
{
    QElapsedTimer timer;
    timer.start();
    while (!*flag && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(*flag) << "the task did not finish";
}

// Returns the ApiError the task threw, or nullopt if it finished; exceptions of other types still
// reach the test.
std::optional<ApiError> ApiFixture::failureOf(QCoro::Task<ApiResponse>&& task)
{
    try {
        run(std::move(task));
    } catch (const ApiError& e) {
        return e;
    }
    return std::nullopt;
}

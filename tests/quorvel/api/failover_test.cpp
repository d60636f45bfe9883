// Server choice and failover against the fake server's two listeners, in virtual time.

#include "tests/quorvel/api/api_fixture.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"

using namespace api;
using fakeserver::FakeServer;

using FailoverTest = ApiFixture;

namespace {
int requestsTo(const FakeServer& server, const QString& role)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r.role == role;
    return n;
}
} // namespace

TEST_F(FailoverTest, FirstAnswerStoresThePrimaryChoiceWithoutAFailureTime)
{
    EXPECT_TRUE(host->store.isEmpty());
    run(ApiManager::district());
    EXPECT_EQ(host->store.value(QStringLiteral("use_backup")), QVariant(false));
    EXPECT_EQ(host->store.value(QStringLiteral("fail_count")), QVariant(qint64(0)));
    EXPECT_FALSE(host->store.contains(QStringLiteral("last_fail_ts")));
}

TEST_F(FailoverTest, ThreeRefusalsSwitchToTheBackupAndFiveQuietMinutesSwitchBack)
{
    auto& manager = ConnectionManager::getInstance();
    server.setDown(FakeServer::Role::Primary, true);

    // One request: tried three times on the primary, then the caller gets its own failure.
    const auto failure = failureOf(ApiManager::versioningItem(0));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ApiError::Kind::ConnectionError);
    EXPECT_TRUE(manager.isUsingBackup());
    EXPECT_EQ(manager.failCount(), 3);
    EXPECT_EQ(host->store.value(QStringLiteral("use_backup")), QVariant(true));
    EXPECT_EQ(host->store.value(QStringLiteral("last_fail_ts")), QVariant(clock->now().toMSecsSinceEpoch()));
    EXPECT_TRUE(server.requests().isEmpty());

    // The next request goes to the backup; an answer there resets the count, not the choice.
    server.setDown(FakeServer::Role::Primary, false);
    EXPECT_EQ(run(ApiManager::versioningItem(0)).statusCode, 200);
    EXPECT_EQ(requestsTo(server, QStringLiteral("backup")), 1);
    EXPECT_TRUE(manager.isUsingBackup());
    EXPECT_EQ(manager.failCount(), 0);

    clock->advance(4 * 60 * 1000 + 59 * 1000); // 4:59 after the last failure
    run(ApiManager::versioningItem(0));
    EXPECT_EQ(requestsTo(server, QStringLiteral("backup")), 2);

    clock->advance(1000); // 5:00
    run(ApiManager::versioningItem(0));
    EXPECT_EQ(requestsTo(server, QStringLiteral("primary")), 1);
    EXPECT_FALSE(manager.isUsingBackup());
    EXPECT_EQ(manager.failCount(), 0);
}

TEST_F(FailoverTest, TwoFailuresThenAnAnswerStayOnThePrimary)
{
    // The first two connections are reset after the request was read: a GET may go again.
    server.setBehavior("GET", "/apis/v1/tables", FakeServer::Behavior::reset(), 2);
    const ApiResponse r = run(ApiManager::versioningTable(0));
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(server.requests("GET", "/apis/v1/tables").size(), 3);
    EXPECT_FALSE(ConnectionManager::getInstance().isUsingBackup());
    EXPECT_EQ(ConnectionManager::getInstance().failCount(), 0);
}

TEST_F(FailoverTest, AnErrorStatusCountsAsAnAnswer)
{
    server.setBehavior("GET", "/apis/v1/tables", FakeServer::Behavior::status(500, "x"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run(ApiManager::versioningTable(0)).statusCode, 500);
    EXPECT_FALSE(ConnectionManager::getInstance().isUsingBackup());
    EXPECT_EQ(ConnectionManager::getInstance().failCount(), 0);
}

TEST_F(FailoverTest, AnUploadThatMayHaveArrivedIsNotSentTwice)
{
    ApiManager::client().options().receiveTimeout = std::chrono::milliseconds(300);
    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::stall(), 1);
    auto failure = failureOf(ApiManager::saveOrder(Json{{"number", "A-1"}}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ApiError::Kind::ReceiveTimeout);
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 1);
    EXPECT_EQ(ConnectionManager::getInstance().failCount(), 1); // still counted

    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::reset(), 1);
    failure = failureOf(ApiManager::saveOrder(Json{{"number", "A-2"}}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 2);
    EXPECT_TRUE(server.dataset().receivedOrders.empty());

    // A GET that timed out is asked again and its answer returned.
    run(ConnectionManager::getInstance().reportSuccess()); // two failures so far: start afresh
    server.setBehavior("GET", "/apis/v1/news", FakeServer::Behavior::stall(), 1);
    EXPECT_EQ(run(ApiManager::versioningNews(0)).statusCode, 200);
    EXPECT_EQ(server.requests("GET", "/apis/v1/news").size(), 2);
}

// The server stored the order but its answer was lost on the way: the client reports a failure
// and does not send it again by itself, so the server holds it once.
TEST_F(FailoverTest, AnUploadWhoseAnswerWasLostWasStoredOnce)
{
    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::dropAnswer(), 1);
    const auto failure = failureOf(ApiManager::saveOrder(Json{{"number", "A-3"}}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 1);
    EXPECT_EQ(server.dataset().receivedOrders.size(), 1u);
}

TEST_F(FailoverTest, AnUploadThatNeverConnectedIsResent)
{
    // Refused on the primary twice, then accepted: the third attempt's answer reaches the caller.
    server.setDown(FakeServer::Role::Primary, true);
    auto& manager = ConnectionManager::getInstance();
    run(manager.reportFailure()); // one failure already counted: two more switch
    const auto failure = failureOf(ApiManager::saveOrder(Json{{"number", "B-1"}}));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(manager.isUsingBackup());
    server.setDown(FakeServer::Role::Primary, false);
    EXPECT_EQ(run(ApiManager::saveOrder(Json{{"number", "B-1"}})).statusCode, 200);
    ASSERT_EQ(server.dataset().receivedOrders.size(), 1u);
    EXPECT_EQ(server.requests().last().role, QStringLiteral("backup"));
}

TEST_F(FailoverTest, RestartKeepsTheBackupWithinFiveMinutes)
{
    host->store[QStringLiteral("use_backup")] = true;
    host->store[QStringLiteral("fail_count")] = qint64(3);
    host->store[QStringLiteral("last_fail_ts")] = clock->now().addSecs(-120).toMSecsSinceEpoch();
    run(ConnectionManager::getInstance().init());
    run(ApiManager::versioningItem(0));
    EXPECT_EQ(server.requests().last().role, QStringLiteral("backup"));

    // Stored backup without a failure time returns at the first request.
    ConnectionManager::resetInstance();
    host->store.remove(QStringLiteral("last_fail_ts"));
    run(ConnectionManager::getInstance().init());
    EXPECT_TRUE(ConnectionManager::getInstance().isUsingBackup());
    run(ApiManager::versioningItem(0));
    EXPECT_EQ(server.requests().last().role, QStringLiteral("primary"));
}

TEST_F(FailoverTest, AnUntrustedCertificateIsRefusedAndIsNoNetworkFailure)
{
    trustTestAuthority(false);
    const auto failure = failureOf(ApiManager::district());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ApiError::Kind::BadCertificate);
    EXPECT_EQ(ConnectionManager::getInstance().failCount(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

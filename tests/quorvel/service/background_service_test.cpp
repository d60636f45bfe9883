// The background service against the fake server: a full first synchronisation, malformed
// pages, the upload of the sync queue, and the loops in virtual time.

#include "tests/quorvel/api/api_fixture.h"

#include "base/src/storage/base_preferences.h"
#include "platform/i18n/translator.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/http_client.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/constant/enums.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/background_service.h"
#include "quorvel/service/session_service.h"
#include "tests/quorvel/helper/task_failure.h"
#include "tests/support/temp_dirs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

using namespace api;
using fakeserver::FakeServer;

namespace {

struct ProgressRecorder : SynchronizationProgress {
    QStringList messages;
    QList<QPair<int, int>> steps;
    void updateMessage(const QString& text) override { messages << text; }
    void updateProgress(int stored, int total) override { steps.append({stored, total}); }
};

qint64 versionOf(VersionKey key)
{
    return VersionDao::last(key);
}

template <class T> qint64 countOf()
{
    return Realms::get().count<T>();
}

Order makeOrder(const QString& number, std::optional<OrderCustomer> customer = std::nullopt)
{
    const objectdb::Decimal128 z;
    Order o(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, objectdb::Decimal128(25000), z, z, 0);
    o.setNumber(number);
    o.setStatus(QStringLiteral("CLOSED"));
    o.setCustomer(std::move(customer));
    return o;
}

void queueOrder(const Order& order)
{
    Realms::get().write([&] {
        OrderDao::save(order);
        SyncQueueDao::add(order.id().toHex(), SyncQueueType::ORDER);
    });
}

} // namespace

class BackgroundServiceTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs"))
                                            + QStringLiteral("/prefs.json"));
        Realms::reset();
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        host->token = QStringLiteral("tok");
        host->store[QStringLiteral("OUTLET_ID")] = qint64(10);
        BackgroundService::setCurrentOutletHandler([this](const OutletItem& o) { currentOutlet = o; });
    }
    void TearDown() override
    {
        BackgroundService::resetInstance();
        BackgroundService::setCurrentOutletHandler(nullptr);
        Realms::reset();
        ApiFixture::TearDown();
    }

    BackgroundService& service() { return BackgroundService::getInstance(); }
    // The program ends and starts again on the same data folder: a new service, the store opened
    // again from its file.
    void restart()
    {
        BackgroundService::resetInstance();
        Realms::reset();
    }
    std::optional<OutletItem> currentOutlet;
};

TEST_F(BackgroundServiceTest, FirstSynchronisationFillsTheDatabaseFromEveryPageKind)
{
    server.dataset().makeDemoOutlet(30, 10);
    server.dataset().table(QStringLiteral("CRP")).rows.push_back(Json::parse(R"({"id":1,"version":3,"amount":150000,
        "staff":"Andi","autos":[{"number":"A-1","amount":150000,"items":[{"item":"Teh","quantity":2,"price":75000,"amount":150000}]}],
        "manuals":[{"type":"KELUAR","amount":50000}],"payments":[{"name":"Tunai","received":200000,"returned":50000}]})"));
    ProgressRecorder progress;
    run(service().checkVersion(&progress));

    EXPECT_EQ(countOf<Item>(), 30);
    EXPECT_EQ(countOf<Customer>(), 10);
    EXPECT_EQ(countOf<Facility>(), 8);
    EXPECT_EQ(countOf<Staff>(), 4);
    EXPECT_EQ(countOf<PaymentType>(), 5);
    EXPECT_EQ(countOf<Promotion>(), 1);
    EXPECT_EQ(countOf<LoyaltyProgram>(), 1);
    EXPECT_EQ(countOf<PriceGroup>(), 1);
    EXPECT_EQ(countOf<News>(), 1);
    EXPECT_EQ(countOf<TutorialVideo>(), 1);
    EXPECT_EQ(countOf<RunningText>(), 1);
    EXPECT_EQ(countOf<CashRecapitulation>(), 1);
    EXPECT_EQ(versionOf(VersionKey::ITEM), 30);
    EXPECT_EQ(versionOf(VersionKey::CUSTOMER), 10);
    EXPECT_EQ(versionOf(VersionKey::OUTLET), 1);
    EXPECT_EQ(versionOf(VersionKey::CASH_RECAPITULATION), 3);
    ASSERT_TRUE(currentOutlet);
    EXPECT_EQ(currentOutlet->name.value_or(QString()), QStringLiteral("Outlet Demo"));
    EXPECT_TRUE(
        Preferences::getString(PreferenceKey::OUTLET).value_or(QString()).contains(QStringLiteral("Outlet Demo")));
    EXPECT_TRUE(Preferences::getString(PreferenceKey::LAST_SYNC));
    EXPECT_EQ(Preferences::getBool(PreferenceKey::MUST_ONLINE), std::optional<bool>(false));

    // The server named 13 data sets; each one stored counts once.
    ASSERT_FALSE(progress.steps.isEmpty());
    EXPECT_EQ(progress.steps.last(), qMakePair(13, 13));
    EXPECT_EQ(progress.messages.size(), 14);

    // Every call is in the API log.
    QStringList names;
    for (const auto& e : host->history)
        names << e.name.value_or(QString());
    EXPECT_EQ(names.first(), QStringLiteral("Check version"));
    EXPECT_TRUE(names.contains(QStringLiteral("Get item")));
    EXPECT_TRUE(names.contains(QStringLiteral("Get outlet")));
    EXPECT_EQ(names.size(), 14);

    // A second check asks for nothing new.
    server.clearRequests();
    run(service().checkVersion());
    EXPECT_EQ(server.requests().size(), 1);
    const Json sent = server.requests().first().json();
    EXPECT_EQ(sent["ITM"], 30);
    EXPECT_EQ(sent["OTL"], 1);
}

struct MalformedPage {
    const char* name;
    const char* item;
};

class MalformedPageTest : public BackgroundServiceTest, public ::testing::WithParamInterface<MalformedPage> {};

TEST_P(MalformedPageTest, IsRejectedWithNothingStored)
{
    server.dataset().makeDemoOutlet(5, 3);
    const std::string body = std::string(R"({"details":[{"id":1,"name":"Teh","price":1000,"serialized":false,
        "customPrice":false,"forbidMinusStock":false,"excludeTax":false,"favorite":false,"version":1},)")
        + GetParam().item + R"(],"deleteds":[]})";
    server.setBehavior("GET", "/apis/v1/items", FakeServer::Behavior::status(200, QByteArray::fromStdString(body)));
    run(service().checkVersion());
    EXPECT_EQ(countOf<Item>(), 0);
    EXPECT_EQ(countOf<Customer>(), 3); // the other data sets go on
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MalformedPageTest,
    ::testing::Values(
        MalformedPage{
            "WrongType",
            R"({"id":2,"name":17,"serialized":false,"customPrice":false,"forbidMinusStock":false,"excludeTax":false,"favorite":false,"version":2})"},
        MalformedPage{
            "MissingKey",
            R"({"id":2,"serialized":false,"customPrice":false,"forbidMinusStock":false,"excludeTax":false,"version":2})"},
        MalformedPage{
            "RealForInteger",
            R"({"id":7.0,"serialized":false,"customPrice":false,"forbidMinusStock":false,"excludeTax":false,"favorite":false,"version":2})"}),
    [](const auto& info) { return std::string(info.param.name); });

// A page too large to be read on the event loop is read on a thread of its own: stored whole
// when it is whole, and not at all when its bytes are cut short.
class LargePageTest : public BackgroundServiceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LargePageTest, IsStoredWholeOrNotAtAll)
{
    const bool cut = GetParam();
    server.dataset().makeDemoOutlet(2000, 3);
    QByteArray body
        = QByteArray::fromStdString(server.dataset().tableByPath(QStringLiteral("/v1/items"))->page(0).dump());
    ASSERT_GE(body.size(), HttpClient::kDecodeAsideBytes);
    if (cut)
        body.chop(200); // inside the last item
    server.setBehavior("GET", "/apis/v1/items",
                       FakeServer::Behavior::raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                                     + QByteArray::number(body.size()) + "\r\n\r\n" + body,
                                                 true));
    run(service().checkVersion());
    EXPECT_EQ(countOf<Customer>(), 3);
    if (cut) {
        EXPECT_EQ(countOf<Item>(), 0);
        return;
    }
    EXPECT_EQ(countOf<Item>(), 2000);
    EXPECT_EQ(versionOf(VersionKey::ITEM), 2000);
    const auto item = Realms::get().find<Item>(1999);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name(), QStringLiteral("Dessert 1999"));
    EXPECT_EQ(item->channels().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Pages, LargePageTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "CutShort" : "Whole"); });

TEST_F(BackgroundServiceTest, OrderIsUploadedAndItsEntryRemovedOn200)
{
    const Order order = makeOrder(QStringLiteral("INV-001"));
    queueOrder(order);
    EXPECT_EQ(SyncQueueDao::all().size(), 1);
    run(service().sendPendingData());
    ASSERT_EQ(server.dataset().receivedOrders.size(), 1u);
    EXPECT_EQ(server.dataset().receivedOrders[0]["number"], "INV-001");
    EXPECT_EQ(SyncQueueDao::all().size(), 0);
    EXPECT_EQ(server.requests().last().header("X-Disable-Error-Message").value_or(""), "true");
}

TEST_F(BackgroundServiceTest, RefusedOrderKeepsTheServersTextAndIsRetried)
{
    queueOrder(makeOrder(QStringLiteral("INV-002")));
    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::status(400, R"({"error":"Stok tidak cukup"})"),
                       1);
    run(service().sendPendingData());
    auto entries = SyncQueueDao::all();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).errorMessage().value_or(QString()), QStringLiteral("Stok tidak cukup"));
    EXPECT_TRUE(host->overlays.isEmpty());

    run(service().sendPendingData());
    EXPECT_EQ(SyncQueueDao::all().size(), 0);
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 2);
}

TEST_F(BackgroundServiceTest, OrderOfANewCustomerCarriesTheCustomersServerId)
{
    Customer customer(objectdb::ObjectId::generate(), 0, false);
    customer.setTemporaryId(880001);
    customer.setName(QStringLiteral("Rina"));
    CustomerDao::save(customer); // stores it and queues its upload
    OrderCustomer copy(QStringLiteral("Rina"));
    copy.setTemporaryId(880001);
    queueOrder(makeOrder(QStringLiteral("INV-003"), copy));

    // While the customer's upload fails, the order waits behind it.
    server.setBehavior("POST", "/rest/api/v4/customers/*", FakeServer::Behavior::status(500, "sibuk"), 1);
    run(service().sendPendingData());
    EXPECT_TRUE(server.dataset().receivedOrders.empty());
    EXPECT_EQ(SyncQueueDao::all().size(), 2);

    run(service().sendPendingData());
    ASSERT_EQ(server.dataset().receivedOrders.size(), 1u);
    const qint64 serverId = server.dataset().serverIdByTemporaryId.at(880001);
    EXPECT_EQ(CustomerDao::find(customer.id())->serverId(), std::optional<qint64>(serverId));
    EXPECT_EQ(server.dataset().receivedOrders[0]["customer"]["id"], serverId);
    EXPECT_EQ(SyncQueueDao::all().size(), 0);
}

TEST_F(BackgroundServiceTest, PassesNeverOverlap)
{
    queueOrder(makeOrder(QStringLiteral("INV-004")));
    queueOrder(makeOrder(QStringLiteral("INV-005")));
    auto first = service().sendPendingData(); // the loop's pass, now waiting for the server
    EXPECT_TRUE(service().isUploading());
    run(service().sendPendingData()); // a push message's pass while it runs
    run(std::move(first));
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 2); // each order once
    EXPECT_EQ(SyncQueueDao::all().size(), 0);
}

TEST_F(BackgroundServiceTest, LoopsRunOnTheClockAndOnlyWithASession)
{
    host->token.reset();
    run(service().initialize());
    clock->advance(0);
    clock->advance(60'000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());

    // The check is followed to its end: left running, it would go on to download from the server
    // of whichever test comes next.
    QSignalSpy checked(&service(), &BackgroundService::checkFinished);
    host->token = QStringLiteral("tok");
    clock->advance(20'000); // the version loop's next wake-up
    ASSERT_TRUE(!checked.isEmpty() || checked.wait(60'000));
    EXPECT_EQ(server.requests("POST", "/apis/v2/check-version").size(), 1);

    // The loops end with the test: stopped, they leave at their next wake-up.
    BackgroundService::resetInstance();
    clock->advance(BackgroundService::kVersionIntervalMs);
}

// An order whose customer was made on this device waits for the customer's upload, saying why on
// its entry, but not for ever: a refused customer lets it go at once, failing answers after a
// few passes, counted across restarts too. Either way it goes with the customer's own details.
TEST_F(BackgroundServiceTest, AnOrderHeldForItsCustomerSaysWhyAndIsNotHeldForEver)
{
    struct Case {
        const char* name;
        int customerStatus;
        int passesUntilTheOrderGoes;
        bool restartAfterEachPass;
    };
    const Case cases[] = {
        {"customer refused", 400, 1, false},
        {"server failing", 500, BackgroundService::kCustomerAnswersBeforeOrdersGo, false},
        {"server failing, a restart after each pass", 500, BackgroundService::kCustomerAnswersBeforeOrdersGo, true},
    };
    qint64 temporaryId = 880100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundService::resetInstance();
        server.dataset().receivedOrders.clear();
        Realms::get().write([] { Realms::get().removeAll<SyncQueue>(); });
        ++temporaryId;

        Customer customer(objectdb::ObjectId::generate(), 0, false);
        customer.setTemporaryId(temporaryId);
        customer.setName(QStringLiteral("Rina"));
        CustomerDao::save(customer);
        OrderCustomer copy(QStringLiteral("Rina"));
        copy.setTemporaryId(temporaryId);
        const Order order = makeOrder(QStringLiteral("INV-H%1").arg(c.customerStatus), copy);
        queueOrder(order);
        server.setBehavior("POST", "/rest/api/v4/customers/*",
                           FakeServer::Behavior::status(c.customerStatus, R"({"error":"NIK tidak valid"})"));

        for (int pass = 1; pass < c.passesUntilTheOrderGoes; ++pass) {
            run(service().sendPendingData());
            if (c.restartAfterEachPass)
                restart();
            EXPECT_TRUE(server.dataset().receivedOrders.empty()) << "pass " << pass;
            EXPECT_EQ(SyncQueueDao::errorMessage(order.id().toHex()),
                      std::optional<QString>(i18n::tr(QStringLiteral("order_waits_for_customer_upload"))));
        }
        run(service().sendPendingData());
        ASSERT_EQ(server.dataset().receivedOrders.size(), 1u);
        EXPECT_EQ(server.dataset().receivedOrders[0]["customer"]["name"], "Rina");
        EXPECT_FALSE(SyncQueueDao::pending(order.id().toHex()));
        // The customer stays queued with the server's words, for the cashier to mend.
        auto entries = SyncQueueDao::all();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries.at(0).type(), QStringLiteral("CUSTOMER"));
        EXPECT_EQ(entries.at(0).errorMessage(), std::optional<QString>(QStringLiteral("NIK tidak valid")));
        server.clearBehaviors();
    }
}

// An upload whose answer never came may have been stored: the server is asked before the order
// is sent again, so each order reaches it exactly once, also when the program ended in between.
TEST_F(BackgroundServiceTest, AnUploadWithoutAnAnswerIsNotSentTwice)
{
    struct Case {
        const char* name;
        FakeServer::Behavior firstAttempt;
        int posts;
        bool restartBetweenPasses;
    };
    const Case cases[] = {
        {"stored, answer lost", FakeServer::Behavior::dropAnswer(), 1, false},
        {"connection lost before storing", FakeServer::Behavior::close(), 2, false},
        {"stored, answer lost, restart", FakeServer::Behavior::dropAnswer(), 1, true},
        {"connection lost before storing, restart", FakeServer::Behavior::close(), 2, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.dataset().receivedOrders.clear();
        const Order order = makeOrder(QStringLiteral("INV-D%1").arg(++n));
        queueOrder(order);
        server.setBehavior("POST", "/apis/v1/orders", c.firstAttempt, 1);

        run(service().sendPendingData());
        EXPECT_TRUE(SyncQueueDao::pending(order.id().toHex()));
        if (c.restartBetweenPasses)
            restart();
        run(service().sendPendingData());

        EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), c.posts);
        ASSERT_EQ(server.dataset().receivedOrders.size(), 1u);
        EXPECT_EQ(server.dataset().receivedOrders[0]["number"], order.number()->toStdString());
        EXPECT_EQ(SyncQueueDao::all().size(), 0);
    }
}

namespace {
const char* const kDyingFolder = "QUORVEL_DYING_UPLOAD_FOLDER";
const char* const kDyingServer = "QUORVEL_DYING_UPLOAD_SERVER";
} // namespace

// One run of the program that dies with an order upload on the wire: started by the test below
// with its data folder and the server to use, it queues an order and uploads it until it is killed.
TEST_F(BackgroundServiceTest, DISABLED_AProgramThatDiesWhileAnOrderGoesUp)
{
    const QString folder = qEnvironmentVariable(kDyingFolder);
    const QStringList server = qEnvironmentVariable(kDyingServer).split(QLatin1Char(':'));
    if (folder.isEmpty() || server.size() != 2)
        GTEST_SKIP() << "started by AnOrderOnTheWireWhenTheProgramDiesIsLookedUpAfterTheRestart";
    for (bool backup : {false, true}) {
        ServerEndpoint e;
        e.scheme = QStringLiteral("https");
        e.host = server[0];
        e.port = quint16(server[1].toUInt());
        ServerSettings::setEndpoint(ServerKind::Api, backup, e);
        e.basePath = QStringLiteral("/apis");
        ServerSettings::setEndpoint(ServerKind::Sale, backup, e);
        ServerSettings::setEndpoint(ServerKind::BackOffice, backup, e);
    }
    Realms::reset();
    Realms::setPath(folder + QStringLiteral("/default.odb"));
    queueOrder(makeOrder(QStringLiteral("INV-DIES")));
    run(service().sendPendingData());
    ADD_FAILURE() << "the upload ended; the program was to be killed while it was out";
}

// The program is killed while an order it sent is on the wire, after the server stored it: the
// next start asks the server before sending it again, and the order reaches it once.
TEST_F(BackgroundServiceTest, AnOrderOnTheWireWhenTheProgramDiesIsLookedUpAfterTheRestart)
{
    const QString folder = testsupport::freshDir(QStringLiteral("dying"));
    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::stall(), 1);
    Realms::reset();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDyingFolder), folder);
    env.insert(QString::fromLatin1(kDyingServer),
               server.host(FakeServer::Role::Primary) + QLatin1Char(':')
                   + QString::number(server.port(FakeServer::Role::Primary)));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=BackgroundServiceTest.DISABLED_AProgramThatDiesWhileAnOrderGoesUp"),
                   QStringLiteral("--gtest_also_run_disabled_tests")});
    QElapsedTimer waited;
    waited.start();
    while (server.requests("POST", "/apis/v1/orders").isEmpty() && program.state() != QProcess::NotRunning
           && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    const auto posts = server.requests("POST", "/apis/v1/orders");
    program.kill();
    program.waitForFinished(10000);
    ASSERT_EQ(posts.size(), 1) << program.readAll().toStdString();

    // The server had stored it, as its order route does, before the program died.
    const Json sent = posts.first().json();
    ASSERT_EQ(sent["number"], "INV-DIES");
    server.dataset().receivedOrders.push_back(sent);
    Json stored = sent;
    stored["version"] = server.dataset().table(QStringLiteral("ORD")).latestVersion() + 1;
    server.dataset().table(QStringLiteral("ORD")).rows.push_back(std::move(stored));

    Realms::setPath(folder + QStringLiteral("/default.odb"));
    ASSERT_EQ(SyncQueueDao::all().size(), 1);
    run(service().sendPendingData());
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 1);
    EXPECT_EQ(server.dataset().receivedOrders.size(), 1u);
    EXPECT_EQ(SyncQueueDao::all().size(), 0);
}

// The client wraps a failing answer's body as {"error": <body>}; what is kept is the message.
TEST_F(BackgroundServiceTest, AServerErrorIsKeptAsItsMessageNotItsJson)
{
    const Order order = makeOrder(QStringLiteral("INV-E1"));
    queueOrder(order);
    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::status(502, R"({"error": "Server sibuk"})"), 1);
    run(service().sendPendingData());
    EXPECT_EQ(SyncQueueDao::errorMessage(order.id().toHex()), std::optional<QString>(QStringLiteral("Server sibuk")));
}

// A facility change the server refuses for good (another cashier took the table) is not retried:
// the facility takes the server's state, the entry goes and the refusal is announced; a server
// error settles nothing and the change stays queued with its message.
TEST_F(BackgroundServiceTest, AFacilityChangeRefusedForGoodTakesTheServersState)
{
    server.dataset().makeDemoOutlet(30, 10);
    run(service().checkVersion());
    Json taken = fakeserver::FakeDataset::tableRow(2, QStringLiteral("Meja 2"), "Indoor", "2026-12-15T09:00:00.000");
    taken["version"] = 100;
    server.dataset().upsert(QStringLiteral("OTT"), taken);
    Realms::get().write([] {
        FacilityDao::reserve(2);
        FacilityDao::reserve(3);
    });
    server.setBehavior("PUT", "/apis/v1/tables/2",
                       FakeServer::Behavior::status(409, R"({"error":"dipakai kasir lain"})"));
    server.setBehavior("PUT", "/apis/v1/tables/3", FakeServer::Behavior::status(503, R"({"error":"sibuk"})"));
    QList<QPair<qint64, QString>> refused;
    QObject::connect(&service(), &BackgroundService::facilityRefused, [&](qint64 id, const QString& message) {
        refused.append({id, message});
    });

    run(service().sendPendingData());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.front(), (QPair<qint64, QString>{2, QStringLiteral("dipakai kasir lain")}));
    const Facility two = *FacilityDao::find(2);
    EXPECT_TRUE(two.used());
    ASSERT_TRUE(two.beginUsed());
    EXPECT_EQ(two.beginUsed()->toLocal(),
              QDateTime::fromString(QStringLiteral("2026-12-15T09:00:00.000"), Qt::ISODateWithMs));
    // The stored version stays: pages between it and the row's version are still to come.
    EXPECT_LT(versionOf(VersionKey::TABLE), 100);
    const auto left = Realms::get().list<SyncQueue>(QStringLiteral("TRUEPREDICATE"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().referenceId(), QStringLiteral("3"));
    EXPECT_EQ(left.front().errorMessage(), QStringLiteral("sibuk"));
    EXPECT_TRUE(FacilityDao::find(3)->used());

    run(service().sendPendingData());
    EXPECT_EQ(server.requests("PUT", "/apis/v1/tables/2").size(), 1);
    EXPECT_EQ(server.requests("PUT", "/apis/v1/tables/3").size(), 2);
}

// A refused session signs the device out in the middle of a pass: the pass stops there, nothing
// goes out without the session, and every entry stays for the next session.
TEST_F(BackgroundServiceTest, APassStopsAtAForcedSignOut)
{
    for (const char* number : {"INV-S1", "INV-S2", "INV-S3"})
        queueOrder(makeOrder(QString::fromLatin1(number)));
    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::status(401, R"({"error":"Sesi berakhir"})"), 1);
    run(service().sendPendingData());

    EXPECT_EQ(host->signOuts, 1);
    const auto posts = server.requests("POST", "/apis/v1/orders");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().header("Authorization").value_or(""), "Bearer tok");
    const auto entries = SyncQueueDao::all();
    ASSERT_EQ(entries.size(), 3);
    // The refusal was about the session, not the order: nothing counts against the entry.
    EXPECT_FALSE(entries.at(0).failedAnswers());
    EXPECT_FALSE(SyncQueueDao::refused(entries.at(0)));

    host->token = QStringLiteral("tok2");
    run(service().sendPendingData());
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 4);
    EXPECT_EQ(SyncQueueDao::all().size(), 0);
}

// A check whose session is refused on its first data set stops there, as a pass does: the other
// data sets would only go out without the session and be refused in turn.
TEST_F(BackgroundServiceTest, ACheckStopsAtAForcedSignOut)
{
    server.dataset().makeDemoOutlet(5, 3);
    server.dataset().table(QStringLiteral("CRP")).rows.push_back(Json::parse(R"({"id":1,"version":3,"amount":0})"));
    const QString first = QStringLiteral("/apis") + server.dataset().table(QStringLiteral("CRP")).path;
    server.setBehavior("GET", first, FakeServer::Behavior::status(401, R"({"error":"Sesi berakhir"})"), 1);
    Preferences::setString(PreferenceKey::LAST_SYNC, QStringLiteral("earlier"));

    EXPECT_FALSE(run(service().checkVersionReachingServer()));

    EXPECT_EQ(host->signOuts, 1);
    ASSERT_EQ(server.requests().size(), 2); // the check and the first data set, nothing after
    EXPECT_EQ(server.requests().last().path, first);
    EXPECT_EQ(Preferences::getString(PreferenceKey::LAST_SYNC), QStringLiteral("earlier"));
}

// A 401 or 403 is about the session, not the entry: an entry the server refused for good stays
// refused with the server's words, and one it never answered stays one that may still go up. The
// outlet switch reads exactly that: the refused one is left behind only with consent, the other
// keeps blocking it.
TEST_F(BackgroundServiceTest, ASessionAnswerKeepsWhatTheServerSaidOfAnEntry)
{
    struct Case {
        const char* name;
        int sessionStatus;
        bool refusedBefore;
    };
    const Case cases[] = {
        {"refused, then 401", 401, true},
        {"refused, then 403", 403, true},
        {"never answered, then 401", 401, false},
        {"never answered, then 403", 403, false},
    };
    const SessionPorts saved = Privates::ports();
    SessionService::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->token = QStringLiteral("tok");
        const Order order = makeOrder(QStringLiteral("INV-R1"));
        Realms::get().write([&] {
            OrderDao::save(order);
            Realms::get().add(SyncQueue(objectdb::ObjectId::generate(), QStringLiteral("ORDER"), order.id().toHex(),
                                        {.errorMessage = c.refusedBefore
                                             ? std::optional<QString>(QStringLiteral("Harga sudah berubah"))
                                             : std::nullopt,
                                         .failedAnswers = c.refusedBefore ? std::optional<qint64>(1) : std::nullopt,
                                         .lastStatus = c.refusedBefore ? std::optional<qint64>(400) : std::nullopt}));
        });
        server.setBehavior("POST", "/apis/v1/orders",
                           FakeServer::Behavior::status(c.sessionStatus, R"({"error":"Sesi berakhir"})"), 1);
        run(service().sendPendingData());
        ASSERT_EQ(host->signOuts, 1);
        host->signOuts = 0;

        const auto entries = SyncQueueDao::all();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(SyncQueueDao::refused(entries.at(0)), c.refusedBefore);
        EXPECT_EQ(entries.at(0).failedAnswers().value_or(0), c.refusedBefore ? 1 : 0);
        if (c.refusedBefore) {
            EXPECT_EQ(entries.at(0).errorMessage().value_or(QString()), QStringLiteral("Harga sudah berubah"));
            EXPECT_EQ(SyncQueueDao::sendable(), 0);
            EXPECT_THROW(runAndRethrow(Privates::selectOutlet(13)), RefusedUploadsError);
        } else {
            EXPECT_EQ(SyncQueueDao::sendable(), 1);
            EXPECT_THROW(runAndRethrow(Privates::selectOutlet(13, true)), PendingUploadsError);
        }
        Realms::get().write([] {
            Realms::get().removeAll<SyncQueue>();
            Realms::get().removeAll<Order>();
        });
    }
    Privates::setPorts(saved);
}

// A caller that finds a pass running waits for its end, and nobody keeps its task: its frame goes
// as soon as it is woken. The pass ends, and whoever awaited it starts another at once, which has
// nothing to send and ends before the event loop turns: two ends are announced back to back. The
// waiting caller is woken once, and the second end never reaches its freed frame (the
// AddressSanitizer build reports such a use; without it the process usually crashes).
TEST_F(BackgroundServiceTest, AWaitingCallerIsWokenOnceWhenTwoPassesEndBeforeTheLoopTurns)
{
    const Order order = makeOrder(QStringLiteral("INV-W1"));
    queueOrder(order);
    bool passesDone = false;
    auto twoPasses = [](bool* done) -> QCoro::Task<void> {
        co_await BackgroundService::getInstance().sendPendingData();
        co_await BackgroundService::getInstance().sendPendingData();
        *done = true;
    };
    auto waitForThePass = [](std::shared_ptr<int> woken) -> QCoro::Task<void> {
        co_await BackgroundService::getInstance().sendPendingData();
        ++*woken;
    };
    QCoro::Task<void> passes = twoPasses(&passesDone);
    auto woken = std::make_shared<int>(0);
    (void)waitForThePass(woken); // on the wire now: this caller waits
    waitUntil(&passesDone);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    EXPECT_EQ(*woken, 1);
    EXPECT_EQ(server.requests("POST", "/apis/v1/orders").size(), 1);
    EXPECT_EQ(SyncQueueDao::all().size(), 0);
}

// Round after round, an upload pass and a version check are started and the service and the
// client are thrown away while both are on the wire, at a different point each round. Every
// wait ends, nothing runs on a freed service or client (the AddressSanitizer build turns that
// into a failure), and every order reaches the server exactly once.
TEST_F(BackgroundServiceTest, ResetsWhilePassesAndChecksRunLoseAndRepeatNothing)
{
    const int rounds = 200;
    QStringList numbers;
    for (int round = 0; round < rounds; ++round) {
        const Order order = makeOrder(QStringLiteral("INV-R%1").arg(round));
        numbers << *order.number();
        queueOrder(order);
        Outcome<bool> pass;
        Outcome<bool> check;
        auto passing = captureVoid(service().sendPendingData(), &pass);
        auto checking = captureVoid(service().checkVersion(), &check);
        // From at once (still connecting) to well into the answers.
        for (int turn = 0; turn < (round % 8) * 2; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        BackgroundService::resetInstance();
        ApiManager::resetClient();
        waitUntil(&pass.done);
        waitUntil(&check.done);
        ASSERT_FALSE(pass.error) << "round " << round;
        ASSERT_FALSE(check.error) << "round " << round;
    }
    run(service().sendPendingData());

    EXPECT_EQ(SyncQueueDao::all().size(), 0);
    QMap<QString, int> received;
    for (const Json& body : server.dataset().receivedOrders)
        ++received[QString::fromStdString(body["number"].get<std::string>())];
    EXPECT_EQ(received.size(), rounds);
    for (const QString& number : numbers)
        EXPECT_EQ(received.value(number), 1) << number.toStdString();
}

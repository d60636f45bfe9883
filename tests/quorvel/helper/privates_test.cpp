#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/widget/global_loader.h"
#include "quorvel/api/client/servers.h"
#include "quorvel/helper/preference/app_settings.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/helper/session/role_group.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_cash.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_sync.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/background_service.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/api/client/server_settings.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

#include "platform/bloc/virtual_clock.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"
#include "quorvel/service/session_service.h"
#include "tests/quorvel/helper/task_failure.h"
#include "tests/support/fake_server/fake_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include <qcorotask.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace api;

namespace {

class CountingLoader : public GlobalLoader {
public:
    int shows = 0;
    int hides = 0;
    void show() override { ++shows; }
    void hide() override { ++hides; }
    bool visible() const { return shows > hides; }
};

Json outletJson(qint64 id, std::optional<QString> roleGroup = std::nullopt, bool queueNumber = false)
{
    Json j = {{"id", id}, {"version", 1}, {"queueNumber", queueNumber}};
    if (roleGroup)
        j["roleGroup"] = roleGroup->toStdString();
    return j;
}

OutletItem outlet(qint64 id, std::optional<QString> roleGroup = std::nullopt, bool queueNumber = false)
{
    OutletItem o;
    o.parse(outletJson(id, roleGroup, queueNumber));
    return o;
}

class PrivatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        api::SessionService::install();
        router::Navigator::setAnimationsEnabled(false);
        clock = std::make_shared<bloc::VirtualClock>(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        bloc::Clock::setInstance(clock);
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        Realms::reset();
        loader = std::make_shared<CountingLoader>();
        GlobalLoader::install(loader);
        Privates::resetForTests();
        ConnectionManager::resetInstance();

        // The servers are a port on loopback that nothing listens on: no network.
        for (bool backup : {false, true}) {
            ServerEndpoint e;
            e.scheme = QStringLiteral("http");
            e.host = QStringLiteral("127.0.0.1");
            e.port = 9;
            ServerSettings::setEndpoint(ServerKind::Api, backup, e);
            e.basePath = QStringLiteral("/apis");
            ServerSettings::setEndpoint(ServerKind::Sale, backup, e);
        }
        ApiManager::resetClient();
    }
    void TearDown() override
    {
        NavigationContext::setNavigator(nullptr);
        Privates::resetForTests();
        Orders::resetInstance();
        GlobalLoader::install(nullptr);
        ApiManager::resetClient();
        ConnectionManager::resetInstance();
        ServerSettings::reset();
        AppSettings::reset();
        Realms::reset();
        Realms::setPath({});
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
        bloc::Clock::resetInstance();
    }

    void useFakeServer()
    {
        server.installDefaultRoutes();
        ASSERT_TRUE(server.start(fakeserver::FakeServer::Scheme::Http));
        for (bool backup : {false, true}) {
            const auto role = backup ? fakeserver::FakeServer::Role::Backup : fakeserver::FakeServer::Role::Primary;
            ServerEndpoint e;
            e.scheme = QStringLiteral("http");
            e.host = server.host(role);
            e.port = server.port(role);
            ServerSettings::setEndpoint(ServerKind::Api, backup, e);
            e.basePath = QStringLiteral("/apis");
            ServerSettings::setEndpoint(ServerKind::Sale, backup, e);
        }
        ApiManager::resetClient();
    }

    // A signed-in device of outlet 12 with its shift closings and versions stored.
    void signedInWithData()
    {
        Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("session-token"));
        for (PreferenceKey key :
             {PreferenceKey::EMAIL, PreferenceKey::USERNAME, PreferenceKey::USERCODE, PreferenceKey::PHONE,
              PreferenceKey::ADDRESS, PreferenceKey::CURRENCY, PreferenceKey::OUTLET_PHONE, PreferenceKey::TOKEN_FCM})
            Preferences::setString(key, QStringLiteral("x"));
        Preferences::setBool(PreferenceKey::COMPANY_ROUNDING, true);
        Preferences::setInt(PreferenceKey::DEVICE, 25);
        Preferences::setInt(PreferenceKey::OUTLET_ID, 12);
        Preferences::setInt(PreferenceKey::COMPANY_ID, 3);
        Preferences::setString(PreferenceKey::OUTLET, QString::fromStdString(outletJson(12).dump()));
        auto& db = Realms::get();
        db.write([&] {
            for (const char* key : {"OTL", "CRP", "ITM"})
                db.add(Version(QString::fromLatin1(key), 5, 5));
            db.add(CashRecapitulation(1, 1));
            db.add(CashInOut(objectdb::ObjectId::generate(), QStringLiteral("MASUK"), objectdb::Decimal128(1000),
                             objectdb::Timestamp::now()));
        });
        Orders::getInstance().setCurrentOrder(Orders::getInstance().create());
    }

    QStringList versionKeys()
    {
        QStringList keys;
        for (const Version& v : Realms::get().list<Version>())
            keys << v.key();
        keys.sort();
        return keys;
    }

    std::unique_ptr<router::Router> showRouter()
    {
        router::RouterConfig config;
        auto page = [](const router::RouteState& s) { return router::Page(new QLabel(s.location)); };
        config.routes
            = {router::Route::page(QStringLiteral("/"), page), router::Route::page(QStringLiteral("/sale"), page),
               router::Route::page(QStringLiteral("/sign-in"), page)};
        config.initialLocation = QStringLiteral("/sale");
        auto r = std::make_unique<router::Router>(config);
        r->rootNavigator()->resize(800, 600);
        r->rootNavigator()->show();
        NavigationContext::setNavigator(r->rootNavigator());
        return r;
    }

    std::shared_ptr<bloc::VirtualClock> clock;
    std::shared_ptr<CountingLoader> loader;
    fakeserver::FakeServer server;
};

objectdb::Decimal128 D(long long v)
{
    return objectdb::Decimal128(v);
}

OrderDetail someLine()
{
    return OrderDetail(false, D(1), D(1000), D(0), D(1000), D(1000), false, QStringLiteral("PB1"));
}

SignInResponse response(const char* json)
{
    SignInResponse r;
    r.parse(Json::parse(json));
    return r;
}

// A sync-queue entry as the previous release stored it: everything but the outlet.
class SyncQueueV21 : public objectdb::Object {
public:
    SyncQueueV21(objectdb::ObjectId id, QString type, QString referenceId, qint64 unansweredSince, qint64 lastStatus)
        : m_id(std::move(id)), m_type(std::move(type)), m_referenceId(std::move(referenceId)),
          m_unansweredSince(unansweredSince), m_failedAnswers(1), m_lastStatus(lastStatus)
    {
    }
    static const objectdb::Schema<SyncQueueV21>& schema()
    {
        static const objectdb::Schema<SyncQueueV21> s
            = objectdb::Schema<SyncQueueV21>("SyncQueue", objectdb::Kind::Root)
                  .property("id", &SyncQueueV21::m_id, objectdb::Schema<SyncQueueV21>::PrimaryKey)
                  .property("type", &SyncQueueV21::m_type)
                  .property("referenceId", &SyncQueueV21::m_referenceId)
                  .property("errorMessage", &SyncQueueV21::m_errorMessage)
                  .property("unansweredSince", &SyncQueueV21::m_unansweredSince)
                  .property("failedAnswers", &SyncQueueV21::m_failedAnswers)
                  .property("lastStatus", &SyncQueueV21::m_lastStatus);
        return s;
    }

private:
    friend class objectdb::Access;
    SyncQueueV21() = default;
    objectdb::ObjectId m_id;
    QString m_type;
    QString m_referenceId;
    std::optional<QString> m_errorMessage;
    std::optional<qint64> m_unansweredSince;
    std::optional<qint64> m_failedAnswers;
    std::optional<qint64> m_lastStatus;
};

// Writes the store file as the previous release left it after the server answered 503 to each of
// these sales: schema version 21, every record class of that release, the orders and their
// entries in the queue.
void writeVersion21Store(const QString& path, const std::vector<Order>& sales)
{
    objectdb::Config config = Realms::configuration(path);
    config.schemaVersion = 21;
    config.migration = nullptr;
    const objectdb::ClassInfo* current = &SyncQueue::schema();
    std::replace(config.classes.begin(), config.classes.end(), current,
                 static_cast<const objectdb::ClassInfo*>(&SyncQueueV21::schema()));
    const auto db = objectdb::Database::open(config);
    db->write([&] {
        for (const Order& sale : sales) {
            db->add(sale);
            OrderDao::keepNumbers(*db, sale);
            db->add(SyncQueueV21(objectdb::ObjectId::generate(), QStringLiteral("ORDER"), sale.id().toHex(), 0, 503));
        }
    });
}

} // namespace

// Without the ports the start-up installs, the session says so instead of quietly skipping the
// server, the store or the open order.
TEST_F(PrivatesTest, AMissingPortIsAnErrorNotASilentSkip)
{
    Privates::setPorts({});
    EXPECT_THROW(Privates::trackingUrl(QStringLiteral("AB12")), std::logic_error);
    api::SessionService::install();
    EXPECT_TRUE(Privates::trackingUrl(QStringLiteral("AB12")).endsWith(QStringLiteral("/share/AB12")));
}

TEST_F(PrivatesTest, SignInStoresTheResponseAndKeepsWhatItLacks)
{
    Preferences::setInt(PreferenceKey::COMPANY_ID, 77);
    Preferences::setString(PreferenceKey::WEB_ORDER_BASE_PATH, QStringLiteral("https://old"));
    QCoro::waitFor(Privates::signIn(25, QStringLiteral("tok"),
                                    response(R"({"email":"a@b.c","name":"Budi","code":"K1","phoneNumber":"0812",
                                                 "address":"Jl. Mawar","rounding":true,"currency":"",
                                                 "currencyDecimalPlace":2})")));
    EXPECT_EQ(Preferences::getString(PreferenceKey::SESSION_ID), "tok");
    EXPECT_EQ(Preferences::getString(PreferenceKey::EMAIL), "a@b.c");
    EXPECT_EQ(Preferences::getString(PreferenceKey::USERNAME), "Budi");
    EXPECT_EQ(Preferences::getString(PreferenceKey::USERCODE), "K1");
    EXPECT_EQ(Preferences::getString(PreferenceKey::PHONE), "0812");
    EXPECT_EQ(Preferences::getString(PreferenceKey::ADDRESS), "Jl. Mawar");
    EXPECT_EQ(Preferences::getBool(PreferenceKey::COMPANY_ROUNDING), true);
    EXPECT_EQ(Preferences::getBool(PreferenceKey::SESSION_EXPIRED), false);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::DEVICE), 25);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::COMPANY_ID), 77);
    EXPECT_EQ(Preferences::getString(PreferenceKey::WEB_ORDER_BASE_PATH), "https://old");
    EXPECT_EQ(Preferences::getString(PreferenceKey::CURRENCY), "Rp");
    EXPECT_EQ(Preferences::getInt(PreferenceKey::CURRENCY_DECIMAL_PLACE), 2);
    EXPECT_TRUE(Privates::authenticated());

    QCoro::waitFor(Privates::signIn(25, QStringLiteral("tok"), response(R"({"rounding":false,"currency":"IDR"})")));
    EXPECT_EQ(Preferences::getString(PreferenceKey::CURRENCY), "IDR");
    EXPECT_EQ(Preferences::getString(PreferenceKey::EMAIL), "a@b.c");
}

TEST_F(PrivatesTest, AuthenticatedLoadsTheStoredOutlet)
{
    EXPECT_FALSE(Privates::authenticated());
    EXPECT_FALSE(Privates::hasCurrentOutlet());
    EXPECT_THROW(Privates::currentOutlet(), NoCurrentOutletError);

    Preferences::setString(PreferenceKey::OUTLET,
                           QString::fromStdString(outletJson(12, QStringLiteral("Owner")).dump()));
    EXPECT_FALSE(Privates::authenticated()); // outlet data alone is no session
    EXPECT_EQ(Privates::currentOutlet().id, 12);
    Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("t"));
    EXPECT_TRUE(Privates::authenticated());

    Preferences::setString(PreferenceKey::OUTLET, QStringLiteral("not json"));
    EXPECT_ANY_THROW(Privates::authenticated());
}

TEST_F(PrivatesTest, SelectOutletClearsTheDatabaseOnlyForAnotherOutlet)
{
    auto facilities = [] { return Realms::get().count<Facility>(); };
    auto putFacility = [] {
        Realms::get().write([] { Realms::get().add(Facility(1, 2, false, 0, 0, 1), objectdb::Update::Modified); });
    };

    // A fresh install has no last outlet: cleared.
    putFacility();
    QCoro::waitFor(Privates::selectOutlet(12));
    EXPECT_EQ(facilities(), 0);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 12);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::CASH_RECAPITULATION_START), clock->nowMs());

    // The outlet of the last sign-out: kept.
    Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, 12);
    putFacility();
    clock->advance(60'000);
    QCoro::waitFor(Privates::selectOutlet(12));
    EXPECT_EQ(facilities(), 1);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::CASH_RECAPITULATION_START), clock->nowMs());

    // Another outlet: cleared.
    QCoro::waitFor(Privates::selectOutlet(13));
    EXPECT_EQ(facilities(), 0);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 13);
}

TEST_F(PrivatesTest, ForcedSignOutOfflineEndsTheSessionEvenWithoutALoadedOutlet)
{
    signedInWithData();
    auto router = showRouter();
    ASSERT_FALSE(Privates::hasCurrentOutlet());

    QCoro::waitFor(Privates::signOut(true));

    for (PreferenceKey key :
         {PreferenceKey::SESSION_ID, PreferenceKey::DEVICE, PreferenceKey::USERNAME, PreferenceKey::PHONE,
          PreferenceKey::ADDRESS, PreferenceKey::EMAIL, PreferenceKey::COMPANY_ROUNDING, PreferenceKey::USERCODE,
          PreferenceKey::CURRENCY, PreferenceKey::OUTLET_PHONE, PreferenceKey::OUTLET, PreferenceKey::TOKEN_FCM}) {
        SCOPED_TRACE(enumName(key).toStdString());
        EXPECT_FALSE(Preferences::contain(key));
    }
    EXPECT_EQ(Preferences::getInt(PreferenceKey::LAST_OUTLET_ID), 12);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 12);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::COMPANY_ID), 3);
    EXPECT_EQ(versionKeys(), QStringList{"ITM"});
    EXPECT_EQ(Realms::get().count<CashRecapitulation>(), 0);
    EXPECT_EQ(Realms::get().count<CashInOut>(), 1);
    EXPECT_EQ(Orders::getInstance().currentOrder(), nullptr);
    EXPECT_FALSE(Privates::hasCurrentOutlet());
    EXPECT_FALSE(Privates::authenticated());
    EXPECT_EQ(router->location(), "/sign-in");
    EXPECT_EQ(loader->shows, 1);
    EXPECT_FALSE(loader->visible());
}

TEST_F(PrivatesTest, TwoForcedSignOutsAtOnceRunOnce)
{
    signedInWithData();
    Privates::authenticated();
    auto router = showRouter();
    auto first = Privates::signOut(true);
    auto second = Privates::signOut(true);
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(loader->shows, 1);
    EXPECT_EQ(loader->hides, 1);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::LAST_OUTLET_ID), 12);
    EXPECT_EQ(router->location(), "/sign-in");
}

TEST_F(PrivatesTest, ForcedSignOutWhileTheServerIsAskedEndsTheSessionOnce)
{
    useFakeServer();
    server.setBehavior("GET", QStringLiteral("/apis/v1/sign-out"), fakeserver::FakeServer::Behavior::stall());
    signedInWithData();
    Privates::authenticated();
    auto router = showRouter();

    auto asked = Privates::signOut(); // waits for the stalled server
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(Privates::authenticated());
    QCoro::waitFor(Privates::signOut(true)); // a refused request meanwhile
    EXPECT_FALSE(Privates::authenticated());
    EXPECT_EQ(router->location(), "/sign-in");
    server.stop(); // the asked sign-out now fails and leaves things as they are
    QCoro::waitFor(std::move(asked));
    EXPECT_FALSE(Privates::authenticated());
    EXPECT_FALSE(loader->visible());
}

TEST_F(PrivatesTest, SignOutWithoutForceNeedsTheServersConfirmation)
{
    signedInWithData();
    Privates::authenticated();
    QCoro::waitFor(Privates::signOut()); // nothing listens: no network
    EXPECT_TRUE(Privates::authenticated());
    EXPECT_EQ(versionKeys(), (QStringList{"CRP", "ITM", "OTL"}));
    EXPECT_NE(Orders::getInstance().currentOrder(), nullptr);
    EXPECT_TRUE(Privates::hasCurrentOutlet());

    useFakeServer();
    server.setBehavior("GET", QStringLiteral("/apis/v1/sign-out"), fakeserver::FakeServer::Behavior::status(500));
    QCoro::waitFor(Privates::signOut());
    EXPECT_TRUE(Privates::authenticated());

    server.clearBehaviors();
    server.setBehavior("GET", QStringLiteral("/apis/v1/sign-out"), fakeserver::FakeServer::Behavior::status(200, "{}"));
    QCoro::waitFor(Privates::signOut());
    EXPECT_FALSE(Privates::authenticated());
    EXPECT_EQ(Preferences::getInt(PreferenceKey::LAST_OUTLET_ID), 12);
    EXPECT_EQ(versionKeys(), QStringList{"ITM"});
}

TEST_F(PrivatesTest, QueueNumberRestartsEachDayInVirtualTime)
{
    EXPECT_THROW(runAndRethrow(Privates::queueNumber()), NoCurrentOutletError);

    Privates::setCurrentOutlet(outlet(12, std::nullopt, false));
    EXPECT_EQ(QCoro::waitFor(Privates::queueNumber()), std::nullopt);
    EXPECT_FALSE(Preferences::contain(PreferenceKey::QUEUE_NUMBER));

    clock = std::make_shared<bloc::VirtualClock>(QDateTime(QDate(2024, 3, 1), QTime(23, 58)));
    bloc::Clock::setInstance(clock);
    Privates::setCurrentOutlet(outlet(12, std::nullopt, true));
    EXPECT_EQ(QCoro::waitFor(Privates::queueNumber()), 1); // nothing stored yet
    clock->advance(60'000);                                // 23:59
    EXPECT_EQ(QCoro::waitFor(Privates::queueNumber()), 2);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::LAST_TAKEN_QUEUE_NUMBER), clock->nowMs());
    clock->advance(2 * 60'000); // 00:01 the next day
    EXPECT_EQ(QCoro::waitFor(Privates::queueNumber()), 1);
    clock->advance(10 * 3'600'000);
    EXPECT_EQ(QCoro::waitFor(Privates::queueNumber()), 2);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::QUEUE_NUMBER), 2);
}

TEST_F(PrivatesTest, UniqueIdsCarryTheDeviceAndStayWithin64Bits)
{
    Preferences::setInt(PreferenceKey::DEVICE, 25);
    for (int i = 0; i < 100; ++i) {
        const QString digits = QString::number(Privates::uniqueId());
        ASSERT_EQ(digits.size(), 10) << digits.toStdString();
        ASSERT_TRUE(digits.startsWith(QLatin1String("25")));
    }

    Preferences::remove(PreferenceKey::DEVICE);
    EXPECT_EQ(QString::number(Privates::uniqueId()).size(), 16);

    // Device ids long enough to overflow the plain concatenation still give a positive number
    // that ends in eight random digits.
    for (qint64 device : {99'999'999'999LL, 92'233'720'369LL, 1'234'567'890'123'456'789LL}) {
        SCOPED_TRACE(device);
        Preferences::setInt(PreferenceKey::DEVICE, device);
        const qint64 id = Privates::uniqueId();
        EXPECT_GT(id, 0);
        EXPECT_GE(id % 100'000'000, 10'000'000);
    }
}

TEST_F(PrivatesTest, UniqueIdsAreNeverRepeatedOrTakenFromStoredOrders)
{
    Preferences::setInt(PreferenceKey::DEVICE, 5);
    const qint64 base = 5LL * 100'000'000;
    auto hex = [](qint64 n) { return QStringLiteral("TRX-") + QString::number(n, 16).toUpper(); };

    // The first candidates are carried by stored orders: a sale made here (its number, a
    // payment's and a line's id) and an order downloaded from the server (its number and a line).
    Order order = Orders::getInstance().create();
    order.setNumber(hex(base + 10'000'000));
    order.payments() = {OrderPayment(base + 10'000'001, 1, QStringLiteral("Tunai"), D(0), D(0), D(0), D(0))};
    OrderDetail line = someLine();
    line.setTemporaryId(base + 10'000'002);
    order.details() = {line};
    Realms::get().write([&] { OrderDao::save(order); });
    Order downloaded = Orders::getInstance().create();
    downloaded.setNumber(hex(base + 10'000'003));
    line.setTemporaryId(base + 10'000'004);
    downloaded.details() = {line};
    VersionDao::all();
    OrderDao::insertOrUpdate({downloaded}, VersionKey::ORDER);

    const QList<qint64> carried{10'000'000, 10'000'001, 10'000'002, 10'000'003, 10'000'004};
    QList<qint64> draws = carried + QList<qint64>{10'000'005, 10'000'005, 10'000'006};
    Privates::setRandomSourceForTests([&draws] { return draws.takeFirst(); });
    EXPECT_EQ(Privates::uniqueId(), base + 10'000'005);
    EXPECT_EQ(Privates::uniqueId(), base + 10'000'006); // the repeated draw is skipped
    EXPECT_TRUE(draws.isEmpty());

    // A restart, and a switch to another outlet that empties the store: the numbers those orders
    // carried were sent and stay taken.
    Realms::reset();
    Privates::resetForTests();
    Realms::clear();
    ASSERT_EQ(Realms::get().count<Order>(), 0);
    draws = carried + QList<qint64>{10'000'007};
    Privates::setRandomSourceForTests([&draws] { return draws.takeFirst(); });
    EXPECT_EQ(Privates::uniqueId(), base + 10'000'007);
    EXPECT_TRUE(draws.isEmpty());

    // With the system generator: no repeats over many draws.
    Privates::setRandomSourceForTests({});
    QSet<qint64> seen;
    for (int i = 0; i < 20'000; ++i) {
        const qint64 id = Privates::uniqueId();
        ASSERT_FALSE(seen.contains(id));
        seen.insert(id);
    }
}

TEST_F(PrivatesTest, UniqueIdsIgnoreTheCounterAnEarlierVersionLeftInThePreferences)
{
    // Earlier versions took the last eight digits from a counter kept in the preferences, the
    // same on every installation. A file that still holds it changes nothing.
    BasePreferences::getInstance().setInt(QStringLiteral("UNIQUE_ID_RESERVED"), 512);
    Preferences::setInt(PreferenceKey::DEVICE, 201);
    QSet<qint64> seen;
    for (int i = 0; i < 50; ++i) {
        const qint64 id = Privates::uniqueId();
        EXPECT_EQ(id / 100'000'000, 201);
        EXPECT_GE(id % 100'000'000, 10'000'000);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50);
    EXPECT_EQ(BasePreferences::getInstance().getInt(QStringLiteral("UNIQUE_ID_RESERVED")), 512);
}

TEST_F(PrivatesTest, TrackingUrlFollowsTheFailover)
{
    AppSettings::setTrackingEndpoint(false, QStringLiteral("https://track.example/"));
    AppSettings::setTrackingEndpoint(true, QStringLiteral("https://track2.example"));
    EXPECT_EQ(Privates::trackingUrl(QStringLiteral("AB12")), "https://track.example/share/AB12");
    for (int i = 0; i < ConnectionManager::kSwitchAfterFailures; ++i)
        QCoro::waitFor(ConnectionManager::getInstance().reportFailure());
    ASSERT_TRUE(ConnectionManager::getInstance().isUsingBackup());
    EXPECT_EQ(Privates::trackingUrl(QStringLiteral("AB12")), "https://track2.example/share/AB12");
    // The server kinds switch at once as well.
    EXPECT_EQ(SERVER_2(), ServerSettings::endpoint(ServerKind::Sale, true));
    EXPECT_EQ(SERVER_1(), ServerSettings::endpoint(ServerKind::Api, true));
}

TEST_F(PrivatesTest, FacilityLabelAndCancelAccess)
{
    i18n::Translator::instance().setLocale(QStringLiteral("id"));
    EXPECT_EQ(Privates::facilityLabel(), i18n::tr("table"));
    Preferences::setString(PreferenceKey::DYNAMIC_CAPTION, QStringLiteral("Kamar"));
    EXPECT_EQ(Privates::facilityLabel(), "Kamar");

    struct Case {
        std::optional<QString> role;
        bool access;
    };
    const Case cases[] = {
        {QStringLiteral("Supervisor"), true},  {QStringLiteral("Supervisor 2"), true}, {QStringLiteral("Owner"), true},
        {QStringLiteral("supervisor"), false}, {QStringLiteral("Cashier"), false},     {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role.value_or(QStringLiteral("<none>")).toStdString());
        Privates::setCurrentOutlet(outlet(1, c.role));
        EXPECT_EQ(RoleGroup::hasCancelAccess(), c.access);
    }
    Privates::setCurrentOutlet(std::nullopt);
    EXPECT_THROW(RoleGroup::hasCancelAccess(), NoCurrentOutletError);
}

TEST_F(PrivatesTest, ValidateSnAcceptsOnlyStatus200AndAlwaysHidesTheLoader)
{
    EXPECT_FALSE(QCoro::waitFor(Privates::validateSn(QStringLiteral("SN-1"), nullptr, 4))); // no network
    EXPECT_EQ(loader->shows, 1);
    EXPECT_FALSE(loader->visible());

    useFakeServer();
    const QString path = QStringLiteral("/rest/api/v8/orders/validate-sn");
    server.setBehavior("POST", path, fakeserver::FakeServer::Behavior::status(400, R"({"error":"dipakai"})"));
    EXPECT_FALSE(QCoro::waitFor(Privates::validateSn(QStringLiteral("SN-1"), nullptr, 4)));
    EXPECT_FALSE(loader->visible());

    server.clearBehaviors();
    server.setBehavior("POST", path, fakeserver::FakeServer::Behavior::status(200, "{}"));
    EXPECT_TRUE(QCoro::waitFor(Privates::validateSn(QStringLiteral("SN-2"), nullptr, 4)));
    EXPECT_FALSE(loader->visible());
    const auto sent = server.requests("POST", path);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().queryValue(QStringLiteral("code")), "SN-2");
    EXPECT_EQ(sent.last().queryValue(QStringLiteral("itemId")), "4");
}

// Unsent sales live only in the local store, which another outlet clears: the switch is refused
// while any upload waits, whichever road asks for it, and nothing is changed or deleted.
TEST_F(PrivatesTest, AnotherOutletIsRefusedWhileUploadsWait)
{
    const std::vector<std::pair<const char*, std::function<QCoro::Task<void>(qint64)>>> roads = {
        {"outlet choice", [](qint64 id) { return Privates::selectOutlet(id); }},
        {"sign-in",
         [](qint64 id) {
             return Privates::openSession(30, QStringLiteral("new-token"),
                                          response(R"({"email":"b@c.d","rounding":false})"), id);
         }},
    };
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        // A paid order not yet uploaded, then the server refused the session.
        signedInWithData();
        Order order(objectdb::ObjectId::generate(), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0),
                    D(1000), D(0), D(0), 0);
        order.setNumber(QStringLiteral("TRX-UNSENT"));
        Realms::get().write([&] {
            Realms::get().add(order);
            Realms::get().add(SyncQueue(objectdb::ObjectId::generate(), QStringLiteral("ORDER"), order.id().toHex()));
        });
        QCoro::waitFor(Privates::signOut(true));
        ASSERT_EQ(Preferences::getInt(PreferenceKey::LAST_OUTLET_ID), 12);

        try {
            runAndRethrow(road(13));
            ADD_FAILURE() << "the switch was not refused";
        } catch (const PendingUploadsError& e) {
            EXPECT_EQ(e.count(), 1);
        }
        EXPECT_EQ(Realms::get().count<SyncQueue>(), 1);
        EXPECT_TRUE(Realms::get().find<Order>(order.id()));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
        EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 12);

        // The outlet they belong to is still open to the cashier, so they can be sent first.
        QCoro::waitFor(road(12));
        EXPECT_EQ(Realms::get().count<SyncQueue>(), 1);
        EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 12);
        Realms::get().write([] {
            Realms::get().removeAll<SyncQueue>();
            Realms::get().removeAll<Order>();
            Realms::get().removeAll<Version>();
        });
    }
}

// The preference file is lost while the store keeps an unsent sale: the store itself tells the
// sale's outlet. Signing in to that outlet after the restart keeps the sale and sends it; signing
// in to another one is refused as before, and the sale stays.
TEST_F(PrivatesTest, AnUnsentSaleOutlivesALostPreferenceFileOnItsOwnOutlet)
{
    struct Case {
        const char* name;
        qint64 outlet;
        bool kept;
    };
    const Case cases[] = {{"its own outlet", 12, true}, {"another outlet", 13, false}};
    useFakeServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const QString folder = testsupport::freshDir(QStringLiteral("installation"));
        const QString prefsFile = folder + QStringLiteral("/preferences.json");
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(prefsFile);
        Realms::reset();
        Realms::setPath(folder + QStringLiteral("/default.odb"));
        Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("old-token"));
        Preferences::setInt(PreferenceKey::OUTLET_ID, 12);
        Order order(objectdb::ObjectId::generate(), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0),
                    D(1000), D(0), D(0), 0);
        order.setNumber(QStringLiteral("TRX-LOST-PREFS"));
        order.setStatus(QStringLiteral("CLOSED"));
        Realms::get().write([&] {
            OrderDao::save(order);
            SyncQueueDao::add(order.id().toHex(), SyncQueueType::ORDER);
        });

        // The program ends, and starts again without its preference file.
        Realms::reset();
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        ASSERT_TRUE(QFile::remove(prefsFile));
        BasePreferences::getInstance().init(prefsFile);
        ASSERT_FALSE(Preferences::contain(PreferenceKey::LAST_OUTLET_ID));

        const QString token = server.dataset().sessionToken;
        auto signIn = Privates::openSession(25, token, response(R"({"email":"a@b.c","rounding":false})"), c.outlet);
        if (!c.kept) {
            EXPECT_THROW(runAndRethrow(std::move(signIn)), PendingUploadsError);
            EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
            EXPECT_EQ(Realms::get().count<SyncQueue>(), 1);
            EXPECT_TRUE(Realms::get().find<Order>(order.id()));
            continue;
        }
        runAndRethrow(std::move(signIn));
        EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 12);
        ASSERT_TRUE(Realms::get().find<Order>(order.id()));
        ASSERT_EQ(Realms::get().count<SyncQueue>(), 1);

        QCoro::waitFor(BackgroundService::getInstance().sendPendingData());
        BackgroundService::resetInstance();
        const auto posts = server.requests("POST", QStringLiteral("/apis/v1/orders"));
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts.first().json().value("number", std::string()), "TRX-LOST-PREFS");
        EXPECT_EQ(posts.first().header("X-Quorvel-Outlet-Id").value_or(""), "12");
        EXPECT_EQ(Realms::get().count<SyncQueue>(), 0);
    }
}

// A till upgraded from the previous release, whose queue entries name no outlet, loses its
// preference file after the upgrade: the upgrade wrote the outlet the preferences told (the chosen
// one, else the last one) into the entries, so signing in to it sends each unsent sale once and
// another outlet is still refused. Where the preferences told none, no outlet is guessed and
// every outlet is refused.
TEST_F(PrivatesTest, UnsentSalesOfAnUpgradedStoreOutliveALostPreferenceFile)
{
    struct Case {
        const char* name;
        std::optional<qint64> chosen; // OUTLET_ID when the upgrade ran
        std::optional<qint64> last;   // LAST_OUTLET_ID when the upgrade ran
        std::optional<qint64> named;  // what the entries name afterwards
    };
    const Case cases[] = {
        {"signed in to 12 after leaving 7", 12, 7, 12},
        {"only the last outlet known", std::nullopt, 12, 12},
        {"no outlet known", std::nullopt, std::nullopt, std::nullopt},
    };
    useFakeServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const QString folder = testsupport::freshDir(QStringLiteral("upgraded"));
        const QString prefsFile = folder + QStringLiteral("/preferences.json");
        const QString storeFile = folder + QStringLiteral("/default.odb");
        // Numbers of their own: the server asks after the sales of an earlier case by them.
        const QString round = QString::number(&c - cases + 1);
        const QStringList numbers
            = {QStringLiteral("TRX-V21-%1A").arg(round), QStringLiteral("TRX-V21-%1B").arg(round)};
        std::vector<Order> sales;
        for (const QString& number : numbers) {
            Order sale(objectdb::ObjectId::generate(), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0),
                       D(1000), D(0), D(0), 0);
            sale.setNumber(number);
            sale.setStatus(QStringLiteral("CLOSED"));
            sales.push_back(sale);
        }
        writeVersion21Store(storeFile, sales);

        // The upgraded program starts on the old store while its preferences are still there.
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(prefsFile);
        if (c.chosen)
            Preferences::setInt(PreferenceKey::OUTLET_ID, *c.chosen);
        if (c.last)
            Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, *c.last);
        Realms::reset();
        Realms::setPath(storeFile);
        ASSERT_EQ(Realms::get().schemaVersion(), 22u);
        const std::vector<SyncQueue> entries = Realms::get().list<SyncQueue>();
        ASSERT_EQ(entries.size(), 2u);
        for (const SyncQueue& entry : entries)
            EXPECT_EQ(entry.outletId(), c.named);

        // The program ends, and starts again without its preference file.
        Realms::reset();
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        ASSERT_TRUE(!QFile::exists(prefsFile) || QFile::remove(prefsFile));
        BasePreferences::getInstance().init(prefsFile);

        const QString token = server.dataset().sessionToken;
        const auto signIn = [&](qint64 outletId) {
            return Privates::openSession(25, token, response(R"({"email":"a@b.c","rounding":false})"), outletId);
        };
        EXPECT_THROW(runAndRethrow(signIn(7)), PendingUploadsError);
        if (!c.named) {
            EXPECT_THROW(runAndRethrow(signIn(12)), PendingUploadsError);
            EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
            EXPECT_EQ(Realms::get().count<SyncQueue>(), 2);
            continue;
        }
        EXPECT_EQ(Realms::get().count<SyncQueue>(), 2);
        runAndRethrow(signIn(*c.named));
        EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), c.named);

        // Two passes: the first sends both sales, the second finds nothing left to send.
        for (int pass = 0; pass < 2; ++pass)
            QCoro::waitFor(BackgroundService::getInstance().sendPendingData());
        BackgroundService::resetInstance();
        QStringList sent;
        for (const auto& post : server.requests("POST", QStringLiteral("/apis/v1/orders"))) {
            sent << QString::fromStdString(post.json().value("number", std::string()));
            EXPECT_EQ(post.header("X-Quorvel-Outlet-Id").value_or(""), QByteArray::number(*c.named));
        }
        sent.sort();
        EXPECT_EQ(sent, numbers);
        EXPECT_EQ(Realms::get().count<SyncQueue>(), 0);
    }
}

// Only what the server refused for good may be left behind, and only with the cashier's consent:
// the refusal names each such upload with the server's words; anything that may still go up
// keeps blocking the switch. What the last answer was is read from the store, as a restart
// leaves it.
TEST_F(PrivatesTest, RefusedUploadsAreLeftBehindOnlyWithConsent)
{
    struct Case {
        const char* name;
        std::optional<int> lastStatus; // of the one queued order; none: never answered
        bool refusedForGood;
    };
    const Case cases[] = {
        {"never answered", std::nullopt, false},
        {"bad request", 400, true},
        {"unprocessable", 422, true},
        {"session refused", 401, false},
        {"time-out", 408, false},
        {"too many requests", 429, false},
        {"server error", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signedInWithData();
        Order order(objectdb::ObjectId::generate(), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0),
                    D(1000), D(0), D(0), 0);
        order.setNumber(QStringLiteral("TRX-REFUSED"));
        Realms::get().write([&] {
            Realms::get().add(order);
            Realms::get().add(
                SyncQueue(objectdb::ObjectId::generate(), QStringLiteral("ORDER"), order.id().toHex(),
                          {.errorMessage = QStringLiteral("Stok tidak cukup"),
                           .lastStatus = c.lastStatus ? std::optional<qint64>(*c.lastStatus) : std::nullopt}));
        });
        QCoro::waitFor(Privates::signOut(true));
        Realms::reset(); // as after a restart

        if (!c.refusedForGood) {
            EXPECT_THROW(runAndRethrow(Privates::selectOutlet(13, true)), PendingUploadsError)
                << "consent never lets an upload that may still go up be dropped";
            EXPECT_EQ(Realms::get().count<SyncQueue>(), 1);
        } else {
            try {
                runAndRethrow(Privates::selectOutlet(13));
                ADD_FAILURE() << "the switch went on without consent";
            } catch (const RefusedUploadsError& e) {
                ASSERT_EQ(e.uploads().size(), 1u);
                EXPECT_EQ(e.uploads()[0].what, QStringLiteral("TRX-REFUSED"));
                EXPECT_EQ(e.uploads()[0].message, QStringLiteral("Stok tidak cukup"));
            }
            EXPECT_EQ(Realms::get().count<SyncQueue>(), 1);
            EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 12);

            QCoro::waitFor(Privates::selectOutlet(13, true));
            EXPECT_EQ(Realms::get().count<SyncQueue>(), 0);
            EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 13);
        }
        Realms::get().write([] {
            Realms::get().removeAll<SyncQueue>();
            Realms::get().removeAll<Order>();
            Realms::get().removeAll<Version>();
        });
        Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, 12);
    }
}

// A preference file that cannot be written fails the session's writes to their caller, and none
// of their values is kept: memory goes back to what the file still holds.
TEST_F(PrivatesTest, SessionWritesThatCannotBePersistedFailAndKeepNothing)
{
    const std::vector<std::pair<const char*, std::function<QCoro::Task<void>()>>> writes = {
        {"sign-in",
         [] { return Privates::signIn(30, QStringLiteral("tok"), response(R"({"email":"b@c.d","rounding":false})")); }},
        {"outlet choice", [] { return Privates::selectOutlet(12); }},
        {"both",
         [] {
             return Privates::openSession(30, QStringLiteral("tok"), response(R"({"email":"b@c.d","rounding":false})"),
                                          12);
         }},
    };
    Preferences::setString(PreferenceKey::EMAIL, QStringLiteral("earlier@x.y"));
    Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, 12);
    // A folder in the file's place: every later write fails, as on a full or read-only disk.
    const QString file = prefs::Store::instance().filePath();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));

    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        EXPECT_THROW(runAndRethrow(write()), PreferenceWriteError);
        EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::DEVICE));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::OUTLET_ID));
        EXPECT_FALSE(Preferences::contain(PreferenceKey::CASH_RECAPITULATION_START));
        EXPECT_EQ(Preferences::getString(PreferenceKey::EMAIL), QStringLiteral("earlier@x.y"));
    }
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList());
}

TEST_F(PrivatesTest, AForcedSignOutTellsTheCashierWhy)
{
    signedInWithData();
    auto router = showRouter();
    QCoro::waitFor(Privates::signOut(true));
    EXPECT_EQ(router->location(), "/sign-in");
    router::RouteHandle top = router->rootNavigator()->top();
    ASSERT_TRUE(top && top->widget());
    EXPECT_EQ(top->widget()->objectName(), QStringLiteral("infoOverlay"));
    auto* message = top->widget()->findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), i18n::tr(QStringLiteral("session_ended_sign_in_again")));
}

namespace {
const char* const kInstallationFolder = "QUORVEL_INSTALLATION_FOLDER";
}

// One start of an installation whose data folder the parent test names: signed in to device
// 201, it saves one order with two lines and writes down the numbers they got.
TEST_F(PrivatesTest, DISABLED_OneStartOfAnInstallationSavesAnOrder)
{
    const QString folder = qEnvironmentVariable(kInstallationFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by TwoInstallationsOnOneDeviceMakeDifferentNumbers";
    prefs::Store::resetInstance();
    BasePreferences::resetInstance();
    BasePreferences::getInstance().init(folder + QStringLiteral("/preferences.json"));
    Realms::reset();
    Realms::setPath(folder + QStringLiteral("/default.odb"));
    Preferences::setInt(PreferenceKey::DEVICE, 201);
    Privates::setCurrentOutlet(outlet(12));

    Order order = Orders::getInstance().create();
    order.details() = {someLine(), someLine()};
    ASSERT_EQ(QCoro::waitFor(Orders::getInstance().save(order)).status, StoreResult::Status::Stored);

    const std::optional<Order> stored = OrderDao::find(order.id());
    ASSERT_TRUE(stored && stored->number());
    QStringList made{stored->number()->mid(4)};
    for (const OrderDetail& line : stored->details())
        made.append(QString::number(line.temporaryId().value_or(0), 16).toUpper());
    QFile out(folder + QStringLiteral("/made.txt"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(made.join(QLatin1Char('\n')).toUtf8());
}

// A reinstall or a second computer signed in to the same device id is another program with
// another data folder: the order numbers and line ids it makes are not the first one's, and a
// restart of the first makes new ones again.
TEST(UniqueIdInstallations, TwoInstallationsOnOneDeviceMakeDifferentNumbers)
{
    const QString first = testsupport::freshDir(QStringLiteral("installation"));
    const QString second = testsupport::freshDir(QStringLiteral("installation"));
    QSet<QString> seen;
    for (const QString& folder : {first, second, first}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kInstallationFolder), folder);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PrivatesTest.DISABLED_OneStartOfAnInstallationSavesAnOrder"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60'000));
        const QByteArray log = child.readAll();
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << log.toStdString();
        ASSERT_EQ(child.exitCode(), 0) << log.toStdString();
        ASSERT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.toStdString();

        QFile made(folder + QStringLiteral("/made.txt"));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        const QStringList numbers = QString::fromUtf8(made.readAll()).split(QLatin1Char('\n'));
        ASSERT_EQ(numbers.size(), 3); // the order number and two line ids
        for (const QString& hex : numbers) {
            bool ok = false;
            EXPECT_EQ(hex.toLongLong(&ok, 16) / 100'000'000, 201) << hex.toStdString();
            EXPECT_FALSE(seen.contains(hex)) << hex.toStdString() << " made twice";
            seen.insert(hex);
        }
    }
}

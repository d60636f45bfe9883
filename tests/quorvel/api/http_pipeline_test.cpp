// The request pipeline against the fake server: headers, query folding, answer decoding, the
// reactions to error statuses and the API log.

#include "tests/quorvel/api/api_fixture.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/save_customer/save_customer_request.h"
#include "quorvel/api/endpoint/sign_in/sign_in_request.h"
#include "quorvel/api/endpoint/void_authentication/void_authentication_request.h"
#include "quorvel/api/interceptor/base_encoding_interceptor.h"

#include <QLoggingCategory>

using namespace api;
using fakeserver::FakeServer;

using PipelineTest = ApiFixture;

// With a default host (no token, outlet, email or device), the identity headers are left out
// entirely rather than sent empty.
TEST_F(PipelineTest, FreshInstallationSendsOnlyTheDeviceHeaders)
{
    const ApiResponse r = run(ApiManager::district());
    EXPECT_EQ(r.statusCode, 200);
    ASSERT_EQ(server.requests().size(), 1);
    const auto& req = server.requests().first();
    EXPECT_EQ(req.path, QStringLiteral("/rest/api/general/districts")); // no serverIndex: the API server
    EXPECT_FALSE(req.header("Authorization"));
    EXPECT_FALSE(req.header("X-Quorvel-Outlet-Id"));
    EXPECT_FALSE(req.header("X-Quorvel-User-Id"));
    EXPECT_FALSE(req.header("X-Quorvel-Mobile-Id"));
    // value_or("") makes a missing header fail the comparison instead of throwing.
    EXPECT_EQ(req.header("Dobrel-Platform-Type").value_or(""), "windows");
    // The device header carries the host's installation value and the version header its
    // appVersion, both supplied by TestApiHost coroutines.
    EXPECT_EQ(req.header("X-Quorvel-Device-Id").value_or(""), "3f1c2a9e-1111-4222-8333-944455556666");
    EXPECT_EQ(req.header("X-Quorvel-Version").value_or(""), "3.1.21");
    EXPECT_EQ(req.header("Accept-Language").value_or(""), "id");
}

TEST_F(PipelineTest, SignedInRequestCarriesTheSessionAndTheHeadersFollowSignOut)
{
    host->token = QStringLiteral("tok-123");
    // Outlet and device are numbers on the host and reach the headers as decimal text.
    host->outlet = 10;
    host->email = QStringLiteral("kasir@demo.test");
    host->device = 100;
    run(ApiManager::versioningItem(0));
    auto req = server.requests().last();
    EXPECT_EQ(req.header("Authorization").value_or(""), "Bearer tok-123");
    EXPECT_EQ(req.header("X-Quorvel-Outlet-Id").value_or(""), "10");
    EXPECT_EQ(req.header("X-Quorvel-User-Id").value_or(""), "kasir@demo.test");
    EXPECT_EQ(req.header("X-Quorvel-Mobile-Id").value_or(""), "100");
    // The internal-api headers and X-Disable-Error-Message come from the operation, not the host;
    // checkStock below sends one without the other.
    EXPECT_EQ(req.header("X-Internal-Api-Name").value_or(""), "Get item");
    EXPECT_EQ(req.header("X-Internal-Api-Type").value_or(""), "IN");
    EXPECT_EQ(req.header("X-Disable-Error-Message").value_or(""), "true");

    // Sign-out keeps OUTLET_ID: only the outlet header stays.
    host->token.reset();
    host->email.reset();
    host->device.reset();
    run(ApiManager::versioningItem(0));
    req = server.requests().last();
    // Each header is dropped as soon as its host value is empty, checked again on every request.
    EXPECT_FALSE(req.header("Authorization"));
    EXPECT_FALSE(req.header("X-Quorvel-User-Id"));
    EXPECT_FALSE(req.header("X-Quorvel-Mobile-Id"));
    EXPECT_EQ(req.header("X-Quorvel-Outlet-Id").value_or(""), "10");
}

TEST_F(PipelineTest, QueryIsFoldedIntoThePathWithATrailingAmpersand)
{
    run(ApiManager::versioningItem(0));
    // Every query ends with a trailing '&', even a single pair.
    EXPECT_EQ(server.requests().last().target, QStringLiteral("/apis/v1/items?version=0&"));

    // The '+' and '@' are percent-encoded in the target, and the server's decoded value gives back
    // the original address.
    run(ApiManager::forgetPassword(QStringLiteral("a.b+c@toko.id")));
    EXPECT_EQ(server.requests().last().target,
              QStringLiteral("/apis/v1/forget-password?emailAddress=a.b%2Bc%40toko.id&"));
    EXPECT_EQ(server.requests().last().queryValue(QStringLiteral("emailAddress")).value_or(QString()),
              QStringLiteral("a.b+c@toko.id"));

    // A nullopt beginUsed is still sent, as the literal null, unlike the optional parameters that
    // the next test shows being left out.
    run(ApiManager::updateFacilityStatus(std::nullopt, 7, true));
    EXPECT_EQ(server.requests().last().target, QStringLiteral("/apis/v1/tables/7?status=true&beginUsed=null&"));

    // The integer 15000 goes out as 15000.0, the space in the number as '+', and an empty method
    // as an empty pair rather than being dropped.
    run(ApiManager::payWithQris(15000, QString(), QStringLiteral("ORD 1")));
    EXPECT_EQ(server.requests().last().target,
              QStringLiteral("/rest/api/v8/orders/pay-with-qris?number=ORD+1&amount=15000.0&method=&"));

    // A path that already has a query gets the pairs after "&".
    EXPECT_EQ(
        BaseEncodingInterceptor::getNormalizedUrl(
            QStringLiteral("/v1/x?a=1"), BaseEncodingInterceptor::getQueryParams({{QStringLiteral("version"), 0}})),
        QStringLiteral("/v1/x?a=1&version=0&"));
}

TEST_F(PipelineTest, OptionalQueryParametersAreLeftOut)
{
    // With nullopt the deviceId pair is dropped; with 100 it follows id.
    run(ApiManager::selectOutlet(std::nullopt, 10));
    EXPECT_EQ(server.requests().last().rawQuery, QStringLiteral("id=10&"));
    run(ApiManager::selectOutlet(100, 10));
    EXPECT_EQ(server.requests().last().rawQuery, QStringLiteral("id=10&deviceId=100&"));
    // A nullopt customer id and an empty type string are both left out, leaving only the two dates
    // in yyyy-MM-dd form.
    run(ApiManager::depositMutationReport(QDate(2026, 1, 1), QDate(2026, 1, 31), std::nullopt, QString()));
    EXPECT_EQ(server.requests().last().rawQuery, QStringLiteral("begin=2026-01-01&until=2026-01-31&"));
    run(ApiManager::depositMutationReport(QDate(2026, 1, 1), QDate(2026, 1, 31), 5, QStringLiteral("TOPUP")));
    EXPECT_EQ(server.requests().last().rawQuery,
              QStringLiteral("begin=2026-01-01&until=2026-01-31&customerId=5&type=TOPUP&"));
}

TEST_F(PipelineTest, MethodsBodiesAndPathsOfOperations)
{
    SaveCustomerRequest customer;
    // Without a customer id the save is a POST to the other id (77); with 5001 it becomes a PUT to
    // that id.
    run(ApiManager::saveCustomer(customer, std::nullopt, 77));
    EXPECT_EQ(server.requests().last().method, "POST");
    EXPECT_EQ(server.requests().last().path, QStringLiteral("/rest/api/v4/customers/77"));
    run(ApiManager::saveCustomer(customer, 5001, 77));
    EXPECT_EQ(server.requests().last().method, "PUT");
    EXPECT_EQ(server.requests().last().path, QStringLiteral("/rest/api/v4/customers/5001"));
    // value() returns the "x" default only when the key is missing, so this shows birthDate is
    // present and null.
    EXPECT_EQ(server.requests().last().json().value("birthDate", Json("x")), Json());

    run(ApiManager::validateCoupon(QStringLiteral("HEMAT 10/x")));
    // Path segments are percent-encoded, the space as %20 and '/' as %2F, unlike the '+' used for
    // a space in queries.
    EXPECT_EQ(server.requests().last().target, QStringLiteral("/rest/api/v8/orders/validate-coupon/HEMAT%2010%2Fx"));
    EXPECT_TRUE(server.requests().last().body.isEmpty());

    run(ApiManager::resendOtp(QStringLiteral("a@b.id"), QStringLiteral("0812"), 1));
    EXPECT_EQ(server.requests().last().rawQuery, QStringLiteral("type=1&"));
    // Comparing the whole dump also checks the key order and that the type went to the query
    // rather than the body.
    EXPECT_EQ(server.requests().last().json().dump(), R"({"phoneNumber":"0812","emailAddress":"a@b.id"})");

    run(ApiManager::cashRecapitulationDetail());
    EXPECT_EQ(server.requests().last().method, "PUT");
    // A PUT without a payload sends an empty body, not an empty JSON document.
    EXPECT_TRUE(server.requests().last().body.isEmpty());

    const ApiResponse stock = run(ApiManager::checkStock(25));
    // A bare number in the answer is still decoded as JSON.
    EXPECT_EQ(stock.bodyKind, ApiResponse::BodyKind::Json);
    EXPECT_TRUE(stock.json.is_number());
    EXPECT_EQ(server.requests().last().header("X-Disable-Error-Message").value_or(""), "true");
    EXPECT_FALSE(server.requests().last().header("X-Internal-Api-Name"));
}

TEST_F(PipelineTest, AnswersAreDecodedByStatus)
{
    // The count of 1 limits the 400 to the next sign-in request only.
    server.setBehavior("POST", "/apis/v1/sign-in", FakeServer::Behavior::status(400, R"({"error":"Email salah"})"), 1);
    ApiResponse r = run(ApiManager::signIn(SignInRequest{}));
    EXPECT_EQ(r.statusCode, 400);
    ASSERT_EQ(r.bodyKind, ApiResponse::BodyKind::Json);
    EXPECT_EQ(r.json["error"], "Email salah");
    // A 400 JSON body is decoded, and its error field is the message the overlay shows.
    EXPECT_EQ(host->overlays, QStringList{QStringLiteral("Email salah")});

    // A 404 with an HTML page reaches the caller as {"error": the page}, as text.
    server.setBehavior("DELETE", "/rest/api/v7/delete-merchant",
                       FakeServer::Behavior::status(404, "<html><body>Not Found</body></html>"), 1);
    // The 404 still reaches the overlay, with the raw HTML page as its message.
    r = run(ApiManager::deleteMerchant());
    EXPECT_EQ(r.statusCode, 404);
    ASSERT_EQ(r.bodyKind, ApiResponse::BodyKind::Text);
    EXPECT_EQ(Json::parse(r.text.toStdString())["error"], "<html><body>Not Found</body></html>");
    EXPECT_EQ(host->overlays.last(), QStringLiteral("<html><body>Not Found</body></html>"));

    // Any other status with a JSON body is wrapped too.
    server.setBehavior("GET", "/rest/api/general/districts", FakeServer::Behavior::status(500, R"({"error":"rusak"})"),
                       1);
    // A 500 JSON body is not decoded: the whole body text becomes the error value, so
    // json["error"] holds the original JSON as a string.
    r = run(ApiManager::district());
    ASSERT_EQ(r.bodyKind, ApiResponse::BodyKind::Json);
    EXPECT_EQ(r.json["error"], R"({"error":"rusak"})");
}

// The body of a failing answer is wrapped as {"error": <body>}; when that body is itself
// {"error": "..."}, the cashier reads the message, not the JSON around it.
TEST_F(PipelineTest, AWrappedErrorBodyReachesTheOverlayAsItsMessage)
{
    server.setBehavior("GET", "/rest/api/v1/stock-opnames",
                       FakeServer::Behavior::status(500, R"({"error": "Stok sedang dihitung"})"), 1);
    const ApiResponse r = run(ApiManager::getStockOpnameList());
    // spellErrorFromResponse unwraps the nested error string, and the overlay receives the same
    // text.
    EXPECT_EQ(spellErrorFromResponse(r), QStringLiteral("Stok sedang dihitung"));
    EXPECT_EQ(host->overlays, QStringList{QStringLiteral("Stok sedang dihitung")});
}

TEST_F(PipelineTest, ErrorOverlayIsSuppressedByTheHeaderAndEmptyTexts)
{
    // With no count, every items request fails; the items download sends X-Disable-Error-Message,
    // so nothing reaches the overlay.
    server.setBehavior("GET", "/apis/v1/items", FakeServer::Behavior::status(500, "gagal"));
    const ApiResponse quiet = run(ApiManager::versioningItem(0));
    EXPECT_EQ(quiet.statusCode, 500);
    EXPECT_TRUE(host->overlays.isEmpty());

    server.setBehavior("GET", "/rest/api/v1/stock-opnames", FakeServer::Behavior::status(500, "gagal"));
    // The stock-opname list sends no such header, so its plain text body is shown.
    run(ApiManager::getStockOpnameList());
    EXPECT_EQ(host->overlays, QStringList{QStringLiteral("gagal")});

    server.setBehavior("GET", "/rest/api/v1/productions", FakeServer::Behavior::status(400, ""));
    // An empty 400 body shows nothing, so the count stays at one, and a 400 does not sign out.
    run(ApiManager::getProductionList(false));
    EXPECT_EQ(host->overlays.size(), 1);
    EXPECT_EQ(host->signOuts, 0);
}

TEST_F(PipelineTest, UnauthorisedAnswersSignOutExceptTheSupervisorsRefusal)
{
    host->token = QStringLiteral("tok");
    // A 401 signs out even on a quiet call, and the quiet header still keeps the overlay empty.
    server.setBehavior("GET", "/apis/v1/customers", FakeServer::Behavior::status(401, R"({"error":"expired"})"));
    run(ApiManager::versioningCustomer(0)); // a quiet background download
    EXPECT_EQ(host->signOuts, 1);
    EXPECT_TRUE(host->overlays.isEmpty());

    host->token = QStringLiteral("tok");
    server.setBehavior("GET", "/apis/v1/users", FakeServer::Behavior::status(403, ""));
    // A 403 with an empty body signs out as well.
    run(ApiManager::versioningUser(0));
    EXPECT_EQ(host->signOuts, 2);

    // A wrong supervisor password is the supervisor's refusal, not the end of the cashier's session.
    host->token = QStringLiteral("tok");
    VoidAuthenticationRequest wrong;
    wrong.email = QStringLiteral("spv@demo.test");
    wrong.password = QStringLiteral("salah");
    // The fake server refuses this supervisor password with a 401.
    const ApiResponse r = run(ApiManager::voidAuthentication(wrong));
    EXPECT_EQ(r.statusCode, 401);
    EXPECT_EQ(host->signOuts, 2);
    // forceSignOut was not called, so the token set above is still there.
    EXPECT_TRUE(host->token.has_value());
    // Statuses other than 200 and 400 reach the overlay as the wrapped body text.
    ASSERT_EQ(host->overlays.size(), 1);
    // Only part of the text is matched because the overlay holds the wrapped body rather than a
    // bare message.
    EXPECT_TRUE(host->overlays[0].contains(QStringLiteral("Otorisasi ditolak")));
}

TEST_F(PipelineTest, TaggedCallsAreLoggedAndOthersAreNot)
{
    // News is tagged and districts is not; the save order is tagged and is logged even though it
    // fails.
    run(ApiManager::versioningNews(0));
    run(ApiManager::district());
    server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::status(400, R"({"error":"x"})"));
    run(ApiManager::saveOrder(Json{{"number", "A1"}}));
    ASSERT_EQ(host->history.size(), 2);
    EXPECT_EQ(host->history[0].name.value_or(QString()), QStringLiteral("Get news"));
    EXPECT_EQ(host->history[0].type.value_or(QString()), QStringLiteral("IN"));
    EXPECT_EQ(host->history[0].status.value_or(QString()), QStringLiteral("200 OK"));
    // The first row's id is the virtual clock's start instant in milliseconds since epoch.
    EXPECT_EQ(host->history[0].id, QDateTime(QDate(2026, 3, 2), QTime(10, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(host->history[1].name.value_or(QString()), QStringLiteral("Save order"));
    EXPECT_EQ(host->history[1].type.value_or(QString()), QStringLiteral("OUT"));
    EXPECT_EQ(host->history[1].status.value_or(QString()), QStringLiteral("400 Bad Request"));
    EXPECT_GT(host->history[1].id, host->history[0].id); // same second, still two rows

    // No answer, no row.
    server.setDown(FakeServer::Role::Primary, true);
    server.setDown(FakeServer::Role::Backup, true);
    // With both listeners down no answer arrives, so the call fails and no row is added.
    EXPECT_TRUE(failureOf(ApiManager::versioningNews(0)));
    EXPECT_EQ(host->history.size(), 2);
}

TEST_F(PipelineTest, LogLinesCarryNoTokenPasswordOrBody)
{
    // Static so the capture-less lambda can reach it, since qInstallMessageHandler takes a plain
    // function pointer.
    static QStringList lines;
    lines.clear();
    // Turns on every one of the program's logging categories so the request lines are actually
    // written.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*=true"));
    const auto previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines << msg; });
    host->token = QStringLiteral("SECRET-TOKEN-42");
    SignInRequest signIn;
    signIn.email = QStringLiteral("kasir@demo.test");
    signIn.password = QStringLiteral("rahasia123");
    run(ApiManager::signIn(signIn));
    VoidAuthenticationRequest spv;
    spv.email = QStringLiteral("spv@demo.test");
    spv.password = QStringLiteral("spv-rahasia");
    run(ApiManager::voidAuthentication(spv));
    // The previous handler and the filter rules are restored before the checks, so later tests log
    // as before.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("/v1/sign-in"))); // the lines are there
    // Checking "Bearer" and "fake-session-token" as well means no Authorization value and no
    // session token may appear in any line.
    for (const char* secret : {"SECRET-TOKEN-42", "rahasia123", "spv-rahasia", "Bearer", "fake-session-token"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
}

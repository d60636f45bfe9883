#include "quorvel/api/api_manager.h"

#include "quorvel/api/endpoint/cash_recapitulation/cash_recapitulation_payloads.h"
#include "quorvel/api/endpoint/change_password/change_password_request.h"
#include "quorvel/api/endpoint/production/production.h"
#include "quorvel/api/endpoint/register/register_request.h"
#include "quorvel/api/endpoint/save_customer/save_customer_request.h"
#include "quorvel/api/endpoint/select_device/select_device_request.h"
#include "quorvel/api/endpoint/sign_in/sign_in_request.h"
#include "quorvel/api/endpoint/stock_opname/stock_opname.h"
#include "quorvel/api/endpoint/void_authentication/void_authentication_request.h"
#include "quorvel/api/interceptor/authorization_interceptor.h"
#include "quorvel/api/interceptor/base_encoding_interceptor.h"
#include "quorvel/api/interceptor/base_http_overrides.h"
#include "quorvel/api/interceptor/base_log_interceptor.h"
#include "quorvel/api/interceptor/log_saver_interceptor.h"
#include "quorvel/api/interceptor/persistent_failover_interceptor.h"

namespace api {
namespace {

std::shared_ptr<HttpClient>& clientSlot()
{
    static std::shared_ptr<HttpClient> client;
    return client;
}

enum class Server { Api = 1, Sale = 2, BackOffice = 3 };

ApiRequest request(const char* method, Server server, QString path)
{
    ApiRequest r;
    r.method = method;
    r.serverIndex = int(server);
    r.path = std::move(path);
    return r;
}

// Downloads: quiet, logged as "IN".
void downloadSet(ApiRequest& r, const char* logName)
{
    r.setHeader("X-Disable-Error-Message", "true");
    r.setHeader("X-Internal-Api-Name", logName);
    r.setHeader("X-Internal-Api-Type", "IN");
}

// Uploads: quiet unless told otherwise, logged as "OUT".
void uploadSet(ApiRequest& r, const char* logName, bool quiet = true)
{
    r.setHeader("X-Disable-Error-Message", quiet ? "true" : "false");
    r.setHeader("X-Internal-Api-Name", logName);
    r.setHeader("X-Internal-Api-Type", "OUT");
}

QString segment(const QString& text)
{
    return BaseEncodingInterceptor::encodePathSegment(text);
}

QCoro::Task<ApiResponse> versioned(const char* path, const char* logName, qint64 version)
{
    ApiRequest r = request("GET", Server::Sale, QString::fromLatin1(path));
    r.query = {{QStringLiteral("version"), version}};
    r.keepJsonBytes = true;
    downloadSet(r, logName);
    co_return co_await ApiManager::send(std::move(r));
}

Json body2(const char* k1, const QString& v1, const char* k2, const QString& v2)
{
    Json j = Json::object();
    j[k1] = v1.toStdString();
    j[k2] = v2.toStdString();
    return j;
}

} // namespace

HttpClient& ApiManager::client()
{
    auto& slot = clientSlot();
    if (!slot) {
        slot = std::make_shared<HttpClient>(BaseHttpOverrides::createHttpClient());
        slot->addInterceptor(std::make_unique<PersistentFailoverInterceptor>(*slot));
        slot->addInterceptor(std::make_unique<BaseEncodingInterceptor>());
        slot->addInterceptor(std::make_unique<AuthorizationInterceptor>());
        slot->addInterceptor(std::make_unique<BaseLogInterceptor>());
        slot->addInterceptor(std::make_unique<LogSaverInterceptor>());
    }
    return *slot;
}

void ApiManager::resetClient()
{
    clientSlot().reset();
}

QCoro::Task<ApiResponse> ApiManager::send(ApiRequest request)
{
    co_return co_await client().fetch(std::move(request));
}

// --- versioned downloads -----------------------------------------------------------------

QCoro::Task<ApiResponse> ApiManager::versioningPromotion(qint64 v)
{
    return versioned("/v1/promotions", "Get promotion", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningPaymentType(qint64 v)
{
    return versioned("/v1/payment-types", "Get payment type", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningLoyaltyProgram(qint64 v)
{
    return versioned("/v1/loyalty-programs", "Get loyalty program", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningOrder(qint64 v)
{
    return versioned("/v1/orders", "Get order", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningPriceGroup(qint64 v)
{
    return versioned("/v1/price-groups", "Get price group", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningUser(qint64 v)
{
    return versioned("/v1/users", "Get staff", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningTable(qint64 v)
{
    return versioned("/v1/tables", "Get facility", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningCustomer(qint64 v)
{
    return versioned("/v1/customers", "Get customer", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningCashRecapitulation(qint64 v)
{
    return versioned("/v1/cash-recapitulations", "Get cash recapitulation", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningItem(qint64 v)
{
    return versioned("/v1/items", "Get item", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningNews(qint64 v)
{
    return versioned("/v1/news", "Get news", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningTutorialVideo(qint64 v)
{
    return versioned("/v1/tutorial-videos", "Get video article", v);
}
QCoro::Task<ApiResponse> ApiManager::versioningRunningText(qint64 v)
{
    return versioned("/v1/running-texts", "Get running text", v);
}

QCoro::Task<ApiResponse> ApiManager::versioningOutlet(qint64 outletId)
{
    ApiRequest r = request("GET", Server::Sale, QStringLiteral("/v1/outlets/") + QString::number(outletId));
    downloadSet(r, "Get outlet");
    co_return co_await send(std::move(r));
}

// --- version check and uploads -----------------------------------------------------------------

QCoro::Task<ApiResponse> ApiManager::checkVersion(const Json& versions)
{
    ApiRequest r = request("POST", Server::Sale, QStringLiteral("/v2/check-version"));
    r.body = versions;
    uploadSet(r, "Check version");
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::saveOrder(const Json& orderJson, bool online)
{
    ApiRequest r = request("POST", Server::Sale, QStringLiteral("/v1/orders"));
    r.body = orderJson;
    uploadSet(r, "Save order", !online);
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::saveCustomer(const SaveCustomerRequest& body, std::optional<qint64> serverId,
                                                  qint64 temporaryId)
{
    ApiRequest r
        = request(serverId ? "PUT" : "POST", Server::Api,
                  QStringLiteral("/rest/api/v4/customers/") + QString::number(serverId ? *serverId : temporaryId));
    r.body = body.toJson();
    uploadSet(r, "Save customer");
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::updateFacilityStatus(const std::optional<QDateTime>& beginUsed, qint64 facilityId,
                                                          bool used)
{
    ApiRequest r = request("PUT", Server::Sale, QStringLiteral("/v1/tables/") + QString::number(facilityId));
    const Json begin = json::dateTimeValue(beginUsed);
    r.query = {{QStringLiteral("status"), used},
               {QStringLiteral("beginUsed"),
                begin.is_null() ? QueryValue() : QueryValue(QString::fromStdString(begin.get<std::string>()))}};
    uploadSet(r, "Update facility status");
    co_return co_await send(std::move(r));
}

// --- session, outlet and device ------------------------------------------------------------------

QCoro::Task<ApiResponse> ApiManager::signIn(const SignInRequest& body)
{
    ApiRequest r = request("POST", Server::Sale, QStringLiteral("/v1/sign-in"));
    r.body = body.toJson();
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::signOut()
{
    co_return co_await send(request("GET", Server::Sale, QStringLiteral("/v1/sign-out")));
}

QCoro::Task<ApiResponse> ApiManager::closeSession(const SessionHeaders& session)
{
    ApiRequest r = request("GET", Server::Sale, QStringLiteral("/v1/sign-out"));
    r.session = session;
    r.authFailureSignsOut = false;
    // The cashier reads why the switch was refused; a failed close must not cover it. The server
    // gets a plain sign-out, with the session's headers alone.
    r.showsErrorMessage = false;
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::outlet(const QString& userId)
{
    ApiRequest r = request("GET", Server::Sale, QStringLiteral("/v1/outlets"));
    r.query = {{QStringLiteral("userId"), userId}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::selectOutlet(std::optional<qint64> deviceId, qint64 outletId)
{
    ApiRequest r = request("GET", Server::Sale, QStringLiteral("/v1/select-outlet"));
    r.query = {{QStringLiteral("id"), outletId}};
    if (deviceId)
        r.query.push_back({QStringLiteral("deviceId"), *deviceId});
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::device(qint64 outletId)
{
    ApiRequest r = request("GET", Server::Sale, QStringLiteral("/v1/devices"));
    r.query = {{QStringLiteral("outletId"), outletId}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::selectDevice(const SelectDeviceRequest& body)
{
    ApiRequest r = request("PUT", Server::Sale, QStringLiteral("/v1/select-device"));
    r.body = body.toJson();
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::changePassword(const ChangePasswordRequest& body)
{
    ApiRequest r = request("PUT", Server::Sale, QStringLiteral("/v1/change-password"));
    r.body = body.toJson();
    co_return co_await send(std::move(r));
}

// --- registration, verification and password recovery ----------------------------------------------

QCoro::Task<ApiResponse> ApiManager::registerMerchant(const RegisterRequest& body)
{
    ApiRequest r = request("POST", Server::BackOffice, QStringLiteral("/v1/register"));
    r.body = body.toJson();
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::checkAccount(const QString& emailAddress, const QString& phoneNumber)
{
    ApiRequest r = request("POST", Server::BackOffice, QStringLiteral("/v1/check-account"));
    r.body = body2("phoneNumber", phoneNumber, "emailAddress", emailAddress);
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::selectVerificationMethod(const QString& emailAddress, const QString& method,
                                                              const QString& phoneNumber, int verificationType)
{
    ApiRequest r = request("POST", Server::BackOffice, QStringLiteral("/v1/select-verification-method"));
    r.query = {{QStringLiteral("type"), verificationType}, {QStringLiteral("method"), method}};
    r.body = body2("phoneNumber", phoneNumber, "emailAddress", emailAddress);
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::verifyWhatsApp(const QString& emailAddress, const QString& phoneNumber,
                                                    int verificationType)
{
    ApiRequest r = request("GET", Server::BackOffice, QStringLiteral("/v1/verify-whatsapp"));
    r.query = {{QStringLiteral("type"), verificationType},
               {QStringLiteral("phoneNumber"), phoneNumber},
               {QStringLiteral("emailAddress"), emailAddress}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::resendOtp(const QString& emailAddress, const QString& phoneNumber,
                                               int verificationType)
{
    ApiRequest r = request("POST", Server::BackOffice, QStringLiteral("/v1/resend-otp"));
    r.query = {{QStringLiteral("type"), verificationType}};
    r.body = body2("phoneNumber", phoneNumber, "emailAddress", emailAddress);
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::verifyOtp(const QString& emailAddress, const QString& otp,
                                               const QString& phoneNumber, int verificationType)
{
    ApiRequest r = request("POST", Server::BackOffice, QStringLiteral("/v1/verify-otp"));
    Json j = Json::object();
    j["type"] = verificationType;
    j["emailAddress"] = emailAddress.toStdString();
    j["phoneNumber"] = phoneNumber.toStdString();
    j["otp"] = otp.toStdString();
    r.body = std::move(j);
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::forgetPassword(const QString& emailAddress)
{
    ApiRequest r = request("GET", Server::BackOffice, QStringLiteral("/v1/forget-password"));
    r.query = {{QStringLiteral("emailAddress"), emailAddress}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::resetPassword(const QString& emailAddress, const QString& newPassword,
                                                   const QString& phoneNumber)
{
    ApiRequest r = request("POST", Server::BackOffice, QStringLiteral("/v1/reset-password"));
    Json j = Json::object();
    j["phoneNumber"] = phoneNumber.toStdString();
    j["emailAddress"] = emailAddress.toStdString();
    j["password"] = newPassword.toStdString();
    r.body = std::move(j);
    co_return co_await send(std::move(r));
}

// --- general and account ---------------------------------------------------------------------------

QCoro::Task<ApiResponse> ApiManager::district()
{
    co_return co_await send(request("GET", Server::Api, QStringLiteral("/rest/api/general/districts")));
}

QCoro::Task<ApiResponse> ApiManager::deleteMerchant()
{
    co_return co_await send(request("DELETE", Server::Api, QStringLiteral("/rest/api/v7/delete-merchant")));
}

QCoro::Task<ApiResponse> ApiManager::voidAuthentication(const VoidAuthenticationRequest& body)
{
    ApiRequest r = request("POST", Server::Api, QStringLiteral("/rest/api/v7/authenticate-void"));
    r.body = body.toJson();
    r.authFailureSignsOut = false;
    co_return co_await send(std::move(r));
}

// --- at the counter ----------------------------------------------------------------------------------

QCoro::Task<ApiResponse> ApiManager::payWithQris(double amount, const QString& method, const QString& orderNumber)
{
    ApiRequest r = request("GET", Server::Api, QStringLiteral("/rest/api/v8/orders/pay-with-qris"));
    r.query = {{QStringLiteral("number"), orderNumber},
               {QStringLiteral("amount"), amount},
               {QStringLiteral("method"), method}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::verifyQris(double amount, const QString& method, const QString& orderNumber)
{
    ApiRequest r = request("GET", Server::Api, QStringLiteral("/rest/api/v8/orders/verify-qris"));
    r.query = {{QStringLiteral("number"), orderNumber},
               {QStringLiteral("amount"), amount},
               {QStringLiteral("method"), method}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::validateCoupon(const QString& couponCode)
{
    co_return co_await send(
        request("POST", Server::Api, QStringLiteral("/rest/api/v8/orders/validate-coupon/") + segment(couponCode)));
}

QCoro::Task<ApiResponse> ApiManager::validateSn(const QString& serialNumber, qint64 itemId)
{
    ApiRequest r = request("POST", Server::Api, QStringLiteral("/rest/api/v8/orders/validate-sn"));
    r.query = {{QStringLiteral("itemId"), itemId}, {QStringLiteral("code"), serialNumber}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::sendReceiptByEmail(const QString& emailAddress, const QString& orderNumber)
{
    ApiRequest r = request("POST", Server::Api, QStringLiteral("/rest/api/v8/orders/send-receipt-by-email"));
    r.query = {{QStringLiteral("number"), orderNumber}, {QStringLiteral("emailAddress"), emailAddress}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::scanEkioskOrder(const QString& code)
{
    ApiRequest r = request("POST", Server::Api, QStringLiteral("/rest/api/v8/orders/scan-ekiosk-order"));
    r.body = Json{{"code", code.toStdString()}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::scanSelfServiceOrder(const QString& code)
{
    ApiRequest r = request("POST", Server::Api, QStringLiteral("/rest/api/v8/orders/scan-self-service-order"));
    r.body = Json{{"code", code.toStdString()}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::customerCheckPointAndDeposit(qint64 customerServerId)
{
    co_return co_await send(
        request("GET", Server::Sale, QStringLiteral("/v1/customers/%1/check-point-and-deposit").arg(customerServerId)));
}

QCoro::Task<ApiResponse> ApiManager::checkStock(qint64 itemId)
{
    ApiRequest r = request("GET", Server::Sale, QStringLiteral("/v1/items/%1/check-stock").arg(itemId));
    r.setHeader("X-Disable-Error-Message", "true");
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::orderFulfillment(const QString& orderNumber, const QString& status,
                                                      const QString& note)
{
    ApiRequest r = request("PUT", Server::Sale,
                           QStringLiteral("/v1/orders/") + segment(orderNumber) + QStringLiteral("/fulfillment"));
    r.body = body2("status", status, "note", note);
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::depositMutationReport(const QDate& begin, const QDate& end,
                                                           std::optional<qint64> customerId,
                                                           const std::optional<QString>& mutationType)
{
    ApiRequest r = request("GET", Server::Sale, QStringLiteral("/v1/deposit-mutation-reports"));
    r.query = {{QStringLiteral("begin"), begin.toString(QStringLiteral("yyyy-MM-dd"))},
               {QStringLiteral("until"), end.toString(QStringLiteral("yyyy-MM-dd"))}};
    if (customerId)
        r.query.push_back({QStringLiteral("customerId"), *customerId});
    if (mutationType && !mutationType->isEmpty())
        r.query.push_back({QStringLiteral("type"), *mutationType});
    co_return co_await send(std::move(r));
}

// --- stock opname and production -------------------------------------------------------------------

QCoro::Task<ApiResponse> ApiManager::getStockOpnameList()
{
    co_return co_await send(request("GET", Server::Api, QStringLiteral("/rest/api/v1/stock-opnames")));
}

QCoro::Task<ApiResponse> ApiManager::getStockOpnameItem()
{
    co_return co_await send(request("GET", Server::Api, QStringLiteral("/rest/api/v1/stock-opnames/items")));
}

QCoro::Task<ApiResponse> ApiManager::viewStockOpname(const QString& stockOpnameId)
{
    co_return co_await send(
        request("GET", Server::Api, QStringLiteral("/rest/api/v1/stock-opnames/") + segment(stockOpnameId)));
}

QCoro::Task<ApiResponse> ApiManager::createStockOpname(const StockOpname& stockOpname)
{
    ApiRequest r = request("POST", Server::Api, QStringLiteral("/rest/api/v1/stock-opnames"));
    r.body = stockOpname.toJson();
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::getProductionList(bool unkitting)
{
    ApiRequest r = request("GET", Server::Api, QStringLiteral("/rest/api/v1/productions"));
    r.query = {{QStringLiteral("unkitting"), unkitting}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::getItemProduction()
{
    co_return co_await send(request("GET", Server::Api, QStringLiteral("/rest/api/v1/productions/items")));
}

QCoro::Task<ApiResponse> ApiManager::getProductionProcess(const QString& itemId, double quantity, bool unkitting)
{
    ApiRequest r = request("GET", Server::Api, QStringLiteral("/rest/api/v1/productions/process"));
    r.query = {{QStringLiteral("id"), itemId},
               {QStringLiteral("quantity"), static_cast<long long>(quantity)},
               {QStringLiteral("unkitting"), unkitting}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::getViewProduction(const QString& productionId, bool unkitting)
{
    ApiRequest r = request("GET", Server::Api, QStringLiteral("/rest/api/v1/productions/") + segment(productionId));
    r.query = {{QStringLiteral("unkitting"), unkitting}};
    co_return co_await send(std::move(r));
}

QCoro::Task<ApiResponse> ApiManager::postProduction(const Production& production)
{
    ApiRequest r = request("POST", Server::Api, QStringLiteral("/rest/api/v1/productions"));
    r.body = production.toJson();
    co_return co_await send(std::move(r));
}

// --- cash recapitulation -----------------------------------------------------------------------------

QCoro::Task<ApiResponse> ApiManager::cashRecapitulationDetail()
{
    co_return co_await send(request("PUT", Server::Sale, QStringLiteral("/v1/cash-recapitulations")));
}

QCoro::Task<ApiResponse> ApiManager::addCashRecapitulation(const AddCashRecapitulationRequest& body)
{
    ApiRequest r = request("POST", Server::Sale, QStringLiteral("/v1/cash-recapitulations"));
    r.body = body.toJson();
    co_return co_await send(std::move(r));
}

} // namespace api

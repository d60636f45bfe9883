#pragma once
// One asynchronous operation per server endpoint. Each builds its request and hands it to the
// shared client, which picks the server, adds the session headers, reacts to error statuses and
// logs tagged calls. Every operation returns the answer unchanged, whatever its status; only a
// missing answer (refused, timed out) fails, with api::ApiError.

#include "quorvel/api/client/http_client.h"
#include "quorvel/api/endpoint/api_types.h"

#include <QDate>
#include <QDateTime>

#include <QCoroTask>

namespace api {

class ChangePasswordRequest;
class RegisterRequest;
class SelectDeviceRequest;
class SignInRequest;
class VoidAuthenticationRequest;
class SaveCustomerRequest;
class StockOpname;
class Production;
class AddCashRecapitulationRequest;

class ApiManager {
public:
    // The one shared client with its five interceptors, created on first use.
    static HttpClient& client();
    // Drops the shared client (tests; the next call creates a new one from BaseHttpOverrides).
    // Requests already on the wire end on the client that started them.
    static void resetClient();

    // --- versioned downloads (sale server, GET, quiet and logged as downloads) -------------
    // A 200 JSON answer comes as its bytes (BodyKind::JsonBytes), for the streaming page readers;
    // the outlet is the exception: it is small and comes decoded.
    static QCoro::Task<ApiResponse> versioningPromotion(qint64 version);
    static QCoro::Task<ApiResponse> versioningPaymentType(qint64 version);
    static QCoro::Task<ApiResponse> versioningLoyaltyProgram(qint64 version);
    static QCoro::Task<ApiResponse> versioningOrder(qint64 version);
    static QCoro::Task<ApiResponse> versioningPriceGroup(qint64 version);
    static QCoro::Task<ApiResponse> versioningUser(qint64 version);
    static QCoro::Task<ApiResponse> versioningTable(qint64 version);
    static QCoro::Task<ApiResponse> versioningCustomer(qint64 version);
    static QCoro::Task<ApiResponse> versioningCashRecapitulation(qint64 version);
    static QCoro::Task<ApiResponse> versioningItem(qint64 version);
    static QCoro::Task<ApiResponse> versioningOutlet(qint64 outletId);
    static QCoro::Task<ApiResponse> versioningNews(qint64 version);
    static QCoro::Task<ApiResponse> versioningTutorialVideo(qint64 version);
    static QCoro::Task<ApiResponse> versioningRunningText(qint64 version);

    // --- version check and uploads of the sync queue ---------------------------------------
    // versions: code → version, sent unchanged as the body.
    static QCoro::Task<ApiResponse> checkVersion(const Json& versions);
    // The order's server JSON (OrderJ.toJson of the order). online: errors show the overlay.
    static QCoro::Task<ApiResponse> saveOrder(const Json& orderJson, bool online = false);
    static QCoro::Task<ApiResponse> saveCustomer(const SaveCustomerRequest& request, std::optional<qint64> serverId,
                                                 qint64 temporaryId);
    static QCoro::Task<ApiResponse> updateFacilityStatus(const std::optional<QDateTime>& beginUsed, qint64 facilityId,
                                                         bool used);

    // --- session, outlet and device (sale server) ------------------------------------------
    static QCoro::Task<ApiResponse> signIn(const SignInRequest& request);
    static QCoro::Task<ApiResponse> signOut();
    // The same sign-out for a session this device did not keep, under that session's token,
    // outlet, user and device: its failure shows no error message and its refusal signs nothing
    // out here.
    static QCoro::Task<ApiResponse> closeSession(const SessionHeaders& session);
    static QCoro::Task<ApiResponse> outlet(const QString& userId);
    static QCoro::Task<ApiResponse> selectOutlet(std::optional<qint64> deviceId, qint64 outletId);
    static QCoro::Task<ApiResponse> device(qint64 outletId);
    static QCoro::Task<ApiResponse> selectDevice(const SelectDeviceRequest& request);
    static QCoro::Task<ApiResponse> changePassword(const ChangePasswordRequest& request);

    // --- registration, verification and password recovery (back-office server) -------------
    static QCoro::Task<ApiResponse> registerMerchant(const RegisterRequest& request); // "register"
    static QCoro::Task<ApiResponse> checkAccount(const QString& emailAddress, const QString& phoneNumber);
    static QCoro::Task<ApiResponse> selectVerificationMethod(const QString& emailAddress, const QString& method,
                                                             const QString& phoneNumber, int verificationType);
    static QCoro::Task<ApiResponse> verifyWhatsApp(const QString& emailAddress, const QString& phoneNumber,
                                                   int verificationType);
    static QCoro::Task<ApiResponse> resendOtp(const QString& emailAddress, const QString& phoneNumber,
                                              int verificationType);
    static QCoro::Task<ApiResponse> verifyOtp(const QString& emailAddress, const QString& otp,
                                              const QString& phoneNumber, int verificationType);
    static QCoro::Task<ApiResponse> forgetPassword(const QString& emailAddress);
    static QCoro::Task<ApiResponse> resetPassword(const QString& emailAddress, const QString& newPassword,
                                                  const QString& phoneNumber);

    // --- general and account (API server) --------------------------------------------------
    static QCoro::Task<ApiResponse> district();
    static QCoro::Task<ApiResponse> deleteMerchant();
    // A 401/403 answer here is the supervisor's refusal: it does not end the cashier's session.
    static QCoro::Task<ApiResponse> voidAuthentication(const VoidAuthenticationRequest& request);

    // --- at the counter ---------------------------------------------------------------------
    static QCoro::Task<ApiResponse> payWithQris(double amount, const QString& method, const QString& orderNumber);
    static QCoro::Task<ApiResponse> verifyQris(double amount, const QString& method, const QString& orderNumber);
    static QCoro::Task<ApiResponse> validateCoupon(const QString& couponCode);
    static QCoro::Task<ApiResponse> validateSn(const QString& serialNumber, qint64 itemId);
    static QCoro::Task<ApiResponse> sendReceiptByEmail(const QString& emailAddress, const QString& orderNumber);
    static QCoro::Task<ApiResponse> scanEkioskOrder(const QString& code);
    static QCoro::Task<ApiResponse> scanSelfServiceOrder(const QString& code);
    static QCoro::Task<ApiResponse> customerCheckPointAndDeposit(qint64 customerServerId);
    static QCoro::Task<ApiResponse> checkStock(qint64 itemId);
    static QCoro::Task<ApiResponse> orderFulfillment(const QString& orderNumber, const QString& status,
                                                     const QString& note);
    static QCoro::Task<ApiResponse> depositMutationReport(const QDate& begin, const QDate& end,
                                                          std::optional<qint64> customerId,
                                                          const std::optional<QString>& mutationType);

    // --- stock opname and production (API server) -------------------------------------------
    static QCoro::Task<ApiResponse> getStockOpnameList();
    static QCoro::Task<ApiResponse> getStockOpnameItem();
    static QCoro::Task<ApiResponse> viewStockOpname(const QString& stockOpnameId);
    static QCoro::Task<ApiResponse> createStockOpname(const StockOpname& stockOpname);
    static QCoro::Task<ApiResponse> getProductionList(bool unkitting);
    static QCoro::Task<ApiResponse> getItemProduction();
    static QCoro::Task<ApiResponse> getProductionProcess(const QString& itemId, double quantity, bool unkitting);
    static QCoro::Task<ApiResponse> getViewProduction(const QString& productionId, bool unkitting);
    static QCoro::Task<ApiResponse> postProduction(const Production& production);

    // --- cash recapitulation (sale server) ---------------------------------------------------
    static QCoro::Task<ApiResponse> cashRecapitulationDetail();
    static QCoro::Task<ApiResponse> addCashRecapitulation(const AddCashRecapitulationRequest& request);

    // Sends one request through the shared client.
    static QCoro::Task<ApiResponse> send(ApiRequest request);
};

} // namespace api

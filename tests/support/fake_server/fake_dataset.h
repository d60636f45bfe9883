#pragma once
// What the fake server knows of one merchant: the account, outlets and devices, the versioned
// master data (one table per data set, every row carrying its version), and what the device
// uploaded (orders, customers, table status). Tests fill it directly; makeDemoOutlet() fills it
// with a small outlet that a person can use.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fakeserver {

using Json = nlohmann::ordered_json;

// One versioned data set as served by GET <path>?version=N.
struct VersionedTable {
    QString code;           // "ITM", "CST", ...
    QString path;           // "/v1/items"
    QString listKey;        // "details" ("priceGroups" for price groups)
    bool arrayBody = false; // cash recapitulations and orders answer a bare array
    std::vector<Json> rows;
    std::vector<Json> deleteds;

    qint64 latestVersion() const;
    // Changed rows and deletions newer than `since`, in the table's answer form.
    Json page(qint64 since) const;
};

class FakeDataset {
public:
    FakeDataset();

    // --- account and session -------------------------------------------------------------
    QString email = QStringLiteral("kasir@demo.test");
    QString password = QStringLiteral("rahasia123");
    QString supervisorEmail = QStringLiteral("spv@demo.test");
    QString supervisorPassword = QStringLiteral("spv-rahasia");
    QString sessionToken = QStringLiteral("fake-session-token-0001");
    Json signInResponse;       // body of a successful sign-in
    std::vector<Json> outlets; // outlet list of the outlet choice
    std::vector<Json> devices; // device list of the device choice
    Json outlet;               // the current outlet (GET /v1/outlets/<id>), with "version"

    // --- registration, verification and recovery (back-office server) ----------------------
    QString phoneNumber = QStringLiteral("+6281200000001");   // the account's phone number
    QStringList registeredEmails;                             // besides `email`: taken addresses
    QString otpCode = QStringLiteral("246810");               // the code in force
    QStringList expiredOtpCodes;                              // codes replaced by a resend
    int nextOtpCode = 135790;                                 // the code the next resend issues
    QString whatsAppNumber = QStringLiteral("6281100000000"); // where the user's message goes
    int whatsAppChecksBeforeVerified = 0;                     // checks answered "not yet" first
    int whatsAppChecks = 0;                                   // checks received
    std::vector<Json> registrations;                          // bodies of accepted registrations
    bool merchantDeleted = false;

    // --- version check -------------------------------------------------------------------
    std::optional<QByteArray> forceUpdateHeader;    // "X-Quorvel-Force-Update"
    std::optional<QByteArray> multipleDeviceHeader; // "X-Quorvel-Multiple-Device"
    // Answer to check-version for the given local versions: codes whose server version is newer.
    Json checkVersion(const Json& localVersions) const;

    // --- versioned tables ----------------------------------------------------------------
    VersionedTable& table(const QString& code);
    const VersionedTable* tableByPath(const QString& path) const;
    std::vector<QString> codes() const;
    // Adds or replaces (by "id") a row; it gets the next version of its table unless it has one.
    void upsert(const QString& code, Json row);
    void remove(const QString& code, const Json& id);

    // --- what the device sent ------------------------------------------------------------
    std::vector<Json> receivedOrders;
    std::map<qint64, Json> customersByServerId;
    std::map<qint64, qint64> serverIdByTemporaryId;
    qint64 nextCustomerServerId = 5001;
    // Lists an uploaded customer (customersByServerId) in the customer download under a new
    // version, with the device's temporary id when it came with one, as the server does.
    void listCustomer(qint64 serverId, std::optional<qint64> temporaryId);
    std::map<qint64, Json> facilityStatus; // table id → {"status", "beginUsed"}
    // The open shift's figures (PUT /v1/cash-recapitulations): "autos", "topupDeposits", "payments".
    // Tests set them; the live demo answers openShiftFigures() instead.
    Json openShift = Json{{"autos", Json::array()}, {"topupDeposits", Json::array()}, {"payments", Json::array()}};
    // receivedOrders before this index were uploaded before the last shift closing.
    std::size_t ordersBeforeLastClosing = 0;
    // What the server answers for the open shift: `openShift`, or in the live demo the sales
    // uploaded since the last closing (the last upload of each number, if it is "CLOSED"): each
    // sale's number, total and date, and per payment type what was received and given back.
    Json openShiftFigures() const;
    // Shift closings recorded (POST /v1/cash-recapitulations): every closing received is recorded,
    // a resend of one too, as the server's contract knows no way to tell them apart.
    std::vector<Json> receivedRecapitulations;
    qint64 nextRecapitulationId = 7001;

    // --- counter services ----------------------------------------------------------------
    // The text of the QRIS code issued for an order.
    static QString qrisText(const QString& orderNumber);
    std::map<QString, Json> coupons;             // code → ValidateCouponResponse body
    std::map<qint64, QStringList> serialNumbers; // item id → valid serial numbers
    QStringList paidQris;                        // order numbers whose QRIS was paid
    std::map<QString, int> qrisPaidOnCheck;      // order number → the check (1st, 2nd…) that finds it paid
    std::map<QString, int> qrisChecks;           // order number → checks received
    std::map<QString, qint64> qrisIssuedAt;      // order number → when its latest code was issued (demo.now)
    double customerPoints = 120;                 // the point balance of every member
    std::map<qint64, double> stock;              // item id → stock (check-stock)
    // Orders placed on the web (self-service) and at an e-kiosk, by the code of their QR code
    // (server order JSON); a code listed as stale was already taken or has expired.
    std::map<QString, Json> selfServiceOrders;
    std::map<QString, Json> ekioskOrders;
    QStringList staleOrderCodes;

    // --- stock opname (documents live on the server only) ----------------------------------
    Json stockOpnameItems = Json::array(); // countable items: "id", "name", "uom", "stock", "serialized"
    Json stockOpnames = Json::array();     // stored documents, newest last, each with its "details"
    int nextStockOpname = 1;

    // --- production (documents live on the server only) ------------------------------------
    Json productionItems = Json::array(); // producible items: "id", "name", "uom", "stock", "serialized"
    // item id → its materials per unit: "id", "name", "uom", "quantity", "stock", "serialized"
    std::map<std::string, Json> productionRecipes;
    Json productions = Json::array(); // stored documents with "unkitting" and their rows
    int nextProduction = 1;

    // --- deposit-mutation report (GET /v1/deposit-mutation-reports) ------------------------
    // The movements the report answers from, in the server's order: each as the report sends it
    // ("number", "type", "outlet", "customer", "note", "beginning", "mutation", "ending", "date")
    // plus "customerId", the member's server id the filter matches.
    std::vector<Json> depositMutations;
    // The query of every report request received, in order.
    std::vector<QList<QPair<QString, QString>>> depositMutationQueries;
    // The next this many report requests are answered 500 (after their query is recorded).
    int depositMutationFailures = 0;

    // --- the live demo -------------------------------------------------------------------
    // Tests set the answers they need. Behind the demo (fake_server --demo) nobody sets them, so
    // there the outlet answers as a live one would: a customer pays a QRIS code some seconds
    // after it was issued, and the open shift holds the sales uploaded since the last closing.
    struct Demo {
        bool live = false;
        qint64 qrisPaymentDelayMs = 5000;                                                 // the customer's time to pay
        std::function<qint64()> now = [] { return QDateTime::currentMSecsSinceEpoch(); }; // ms since the epoch
    };
    Demo demo;

    // --- demo data -----------------------------------------------------------------------
    // A small outlet: a few categories, `items` items with modifiers and channel prices,
    // customers, staff, tables, payment types, one promotion, a loyalty programme and home content.
    void makeDemoOutlet(int items = 100, int customers = 20);
    // A table row ("OTT") for four persons, vacant unless it has been in use since `beginUsed`.
    static Json tableRow(qint64 id, const QString& name, const Json& group = "Indoor", const Json& beginUsed = nullptr);

private:
    std::map<QString, VersionedTable> m_tables;
};

} // namespace fakeserver

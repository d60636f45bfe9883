/*
 * Shapes of a closed-shift page. Each VersioningCashRecapitulation carries its period, amount,
 * staff, outlet, terminal and version, plus automatic sales entries with their item lines, manual
 * cash movements, per-method payments and top-up deposits. Amounts are Number and nested lists
 * default to empty. readList streams the raw body, while parseList takes Json that is already
 * parsed and feeds it back through the same path, so both entry points apply the same checks.
 */
#pragma once
// Closed shifts: the page is a bare JSON array of closings, with no deletions.
#include "quorvel/api/endpoint/versioning/versioning_page.h"

namespace api {

class VersioningCashRecapitulationAutoItem {
public:
    std::optional<QString> item;
    Number quantity;
    Number price;
    Number amount;
    VersioningCashRecapitulationAutoItem& parse(const Json& json);
};

class VersioningCashRecapitulationAuto {
public:
    std::optional<QDateTime> date;
    Number amount;
    std::optional<QString> number;
    std::optional<QString> customer;
    std::optional<QString> tableNumber;
    std::optional<QString> note;
    Number subTotal;
    Number discount;
    Number beforeTaxPointRedeem;
    Number beforeTaxCoupon;
    Number serviceCharge;
    Number tax;
    Number afterTaxPointRedeem;
    Number afterTaxCoupon;
    Number rounding;
    Number total;
    std::vector<VersioningCashRecapitulationAutoItem> items;
    VersioningCashRecapitulationAuto& parse(const Json& json);
};

class VersioningCashRecapitulationManual {
public:
    // Kept as raw text; nothing here checks it against the two values.
    std::optional<QString> type; // "MASUK" or "KELUAR"
    Number amount;
    std::optional<QString> note;
    std::optional<QDateTime> date;
    VersioningCashRecapitulationManual& parse(const Json& json);
};

class VersioningCashRecapitulationPayment {
public:
    std::optional<QString> name;
    Number received;
    Number returned;
    Number total;
    VersioningCashRecapitulationPayment& parse(const Json& json);
};

class VersioningCashRecapitulationTopupDeposit {
public:
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> phoneNumber;
    std::optional<QString> number;
    std::optional<QString> description;
    Number amount;
    Number paymentAmount;
    std::optional<QDateTime> date;
    VersioningCashRecapitulationTopupDeposit& parse(const Json& json);
};

// One closing. parse replaces each nested vector wholesale by assignment, so parsing into a reused
// object does not append to old lists.
class VersioningCashRecapitulation {
public:
    qint64 id = 0;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    Number amount;
    std::optional<QString> staff;
    std::optional<QString> outlet;
    std::optional<QString> terminalId;
    qint64 version = 0;
    std::vector<VersioningCashRecapitulationAuto> autos;
    std::vector<VersioningCashRecapitulationManual> manuals;
    std::vector<VersioningCashRecapitulationPayment> payments;
    std::vector<VersioningCashRecapitulationTopupDeposit> topupDeposits;
    VersioningCashRecapitulation& parse(const Json& json);

    // The page: every element of the array read in order; an object body or an element that is
    // not an object fails.
    static std::vector<VersioningCashRecapitulation> readList(QByteArrayView body);
    // Dumps the Json back to text and streams it. This costs an extra serialize pass but keeps a
    // single reading path with the same element checks as readList.
    static std::vector<VersioningCashRecapitulation> parseList(const Json& json)
    {
        return readList(QByteArray::fromStdString(json.dump()));
    }
};

} // namespace api

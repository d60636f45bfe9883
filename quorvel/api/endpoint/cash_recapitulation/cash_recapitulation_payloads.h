#pragma once
// The shift closing: the figures of the open shift, and the closing sent to the server.

#include "quorvel/api/endpoint/json_reader.h"

namespace api {

class AddCashRecapitulationDetail {
public:
    QString type; // "MASUK" or "KELUAR"
    Number amount;
    std::optional<QString> note; // sent as "" when none
    std::optional<QDateTime> date;
    Json toJson() const;
    // Reads what toJson wrote.
    AddCashRecapitulationDetail& parse(const Json& json);
};

class AddCashRecapitulationRequest {
public:
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::vector<AddCashRecapitulationDetail> details;
    Json toJson() const;
    // Reads what toJson wrote (a closing kept on the device to be sent again as it was).
    AddCashRecapitulationRequest& parse(const Json& json);
};

class CashRecapitulationDetailSales {
public:
    std::optional<QDateTime> date;
    Number amount;
    std::optional<QString> number;
    CashRecapitulationDetailSales& parse(const Json& json);
};

class CashRecapitulationDetailPayment {
public:
    std::optional<QString> name;
    Number received;
    Number returned;
    CashRecapitulationDetailPayment& parse(const Json& json);
};

class CashRecapitulationDetailTopupDeposit {
public:
    std::optional<QString> name;
    std::optional<QString> phoneNumber;
    std::optional<QString> number;
    Number paymentAmount;
    std::optional<QDateTime> date;
    CashRecapitulationDetailTopupDeposit& parse(const Json& json);
};

class CashRecapitulationDetailResponse {
public:
    std::vector<CashRecapitulationDetailSales> autos;
    std::vector<CashRecapitulationDetailPayment> payments;
    std::vector<CashRecapitulationDetailTopupDeposit> topupDeposits;
    CashRecapitulationDetailResponse& parse(const Json& json);
};

} // namespace api

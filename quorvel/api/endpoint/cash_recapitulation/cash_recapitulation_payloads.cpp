#include "quorvel/api/endpoint/cash_recapitulation/cash_recapitulation_payloads.h"

namespace api {

// Date-times of the closing keep their fraction: milliseconds, microseconds when present.
static Json preciseDateTime(const std::optional<QDateTime>& value)
{
    return json::dateTimeValue(value);
}

Json AddCashRecapitulationDetail::toJson() const
{
    Json j = Json::object();
    j["type"] = type.toStdString();
    j["amount"] = amount.toJson();
    j["note"] = note.value_or(QString()).toStdString();
    // Local text without zone, as start and end: the server reads every date of the closing in
    // the outlet's own time.
    j["date"] = preciseDateTime(date);
    return j;
}

AddCashRecapitulationDetail& AddCashRecapitulationDetail::parse(const Json& j)
{
    type = json::requiredText(j, "type");
    amount = json::number(j, "amount");
    note = json::text(j, "note");
    date = json::dateTime(j, "date");
    return *this;
}

Json AddCashRecapitulationRequest::toJson() const
{
    Json j = Json::object();
    j["start"] = preciseDateTime(start);
    j["end"] = preciseDateTime(end);
    Json list = Json::array();
    for (const auto& d : details)
        list.push_back(d.toJson());
    j["details"] = std::move(list);
    return j;
}

AddCashRecapitulationRequest& AddCashRecapitulationRequest::parse(const Json& j)
{
    json::requireObject(j, "closing");
    start = json::dateTime(j, "start");
    end = json::dateTime(j, "end");
    details = json::list<AddCashRecapitulationDetail>(j, "details");
    return *this;
}

CashRecapitulationDetailSales& CashRecapitulationDetailSales::parse(const Json& j)
{
    date = json::dateTime(j, "date");
    amount = json::number(j, "amount");
    number = json::text(j, "number");
    (void)json::text(j, "customer");
    (void)json::text(j, "tableNumber");
    (void)json::text(j, "note");
    return *this;
}

CashRecapitulationDetailPayment& CashRecapitulationDetailPayment::parse(const Json& j)
{
    name = json::text(j, "name");
    received = json::number(j, "received");
    returned = json::number(j, "returned");
    (void)json::number(j, "total");
    return *this;
}

CashRecapitulationDetailTopupDeposit& CashRecapitulationDetailTopupDeposit::parse(const Json& j)
{
    (void)json::text(j, "id");
    name = json::text(j, "name");
    phoneNumber = json::text(j, "phoneNumber");
    number = json::text(j, "number");
    (void)json::text(j, "description");
    (void)json::number(j, "amount");
    paymentAmount = json::number(j, "paymentAmount");
    date = json::dateTime(j, "date");
    return *this;
}

CashRecapitulationDetailResponse& CashRecapitulationDetailResponse::parse(const Json& j)
{
    json::requireObject(j, "shift figures");
    autos = json::list<CashRecapitulationDetailSales>(j, "autos");
    payments = json::list<CashRecapitulationDetailPayment>(j, "payments");
    topupDeposits = json::list<CashRecapitulationDetailTopupDeposit>(j, "topupDeposits");
    return *this;
}

} // namespace api

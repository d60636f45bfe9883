/*
 * Reads closed-shift pages. readList streams the bare JSON array one element at a time and parses
 * each element as a VersioningCashRecapitulation. That parse fills the closing's header fields and
 * then its four nested lists (automatic entries with their item lines, manual movements, payments
 * and top-up deposits) through json::list and each type's parse. Only the array elements are
 * checked to be objects here; the nested parse methods make no object check of their own.
 */
#include "quorvel/api/endpoint/versioning/versioning_cash_recapitulation.h"

namespace api {

VersioningCashRecapitulationAutoItem& VersioningCashRecapitulationAutoItem::parse(const Json& j)
{
    item = json::text(j, "item");
    quantity = json::number(j, "quantity");
    price = json::number(j, "price");
    amount = json::number(j, "amount");
    return *this;
}

VersioningCashRecapitulationAuto& VersioningCashRecapitulationAuto::parse(const Json& j)
{
    date = json::dateTime(j, "date");
    amount = json::number(j, "amount");
    number = json::text(j, "number");
    customer = json::text(j, "customer");
    tableNumber = json::text(j, "tableNumber");
    note = json::text(j, "note");
    subTotal = json::number(j, "subTotal");
    discount = json::number(j, "discount");
    beforeTaxPointRedeem = json::number(j, "beforeTaxPointRedeem");
    beforeTaxCoupon = json::number(j, "beforeTaxCoupon");
    serviceCharge = json::number(j, "serviceCharge");
    tax = json::number(j, "tax");
    afterTaxPointRedeem = json::number(j, "afterTaxPointRedeem");
    afterTaxCoupon = json::number(j, "afterTaxCoupon");
    rounding = json::number(j, "rounding");
    total = json::number(j, "total");
    items = json::list<VersioningCashRecapitulationAutoItem>(j, "items");
    return *this;
}

VersioningCashRecapitulationManual& VersioningCashRecapitulationManual::parse(const Json& j)
{
    type = json::text(j, "type");
    amount = json::number(j, "amount");
    note = json::text(j, "note");
    date = json::dateTime(j, "date");
    return *this;
}

VersioningCashRecapitulationPayment& VersioningCashRecapitulationPayment::parse(const Json& j)
{
    name = json::text(j, "name");
    received = json::number(j, "received");
    returned = json::number(j, "returned");
    total = json::number(j, "total");
    return *this;
}

VersioningCashRecapitulationTopupDeposit& VersioningCashRecapitulationTopupDeposit::parse(const Json& j)
{
    id = json::text(j, "id");
    name = json::text(j, "name");
    phoneNumber = json::text(j, "phoneNumber");
    number = json::text(j, "number");
    description = json::text(j, "description");
    amount = json::number(j, "amount");
    paymentAmount = json::number(j, "paymentAmount");
    date = json::dateTime(j, "date");
    return *this;
}

VersioningCashRecapitulation& VersioningCashRecapitulation::parse(const Json& j)
{
    // id and version are the only members here read with requiredInt; the other ids and counts
    // elsewhere in this file use optionalInt or text.
    id = json::requiredInt(j, "id");
    start = json::dateTime(j, "start");
    end = json::dateTime(j, "end");
    amount = json::number(j, "amount");
    staff = json::text(j, "staff");
    outlet = json::text(j, "outlet");
    terminalId = json::text(j, "terminalId");
    version = json::requiredInt(j, "version");
    autos = json::list<VersioningCashRecapitulationAuto>(j, "autos");
    manuals = json::list<VersioningCashRecapitulationManual>(j, "manuals");
    payments = json::list<VersioningCashRecapitulationPayment>(j, "payments");
    topupDeposits = json::list<VersioningCashRecapitulationTopupDeposit>(j, "topupDeposits");
    return *this;
}

std::vector<VersioningCashRecapitulation> VersioningCashRecapitulation::readList(QByteArrayView body)
{
    std::vector<VersioningCashRecapitulation> out;
    // The first callback empties out; the second gets each array element in order, so out holds
    // only the elements of the streamed array.
    json::streamArray(
        body, "the cash recapitulation page is not a list", [&] { out.clear(); },
        [&](const Json& e) {
            // The object check is made here because parse itself does none. A number or string in
            // the array ends the whole page with PayloadError, not just that element.
            if (!e.is_object())
                throw PayloadError("a cash recapitulation is not an object");
            VersioningCashRecapitulation c;
            c.parse(e);
            // Moving avoids copying the four nested vectors of each closing.
            out.push_back(std::move(c));
        });
    return out;
}

} // namespace api

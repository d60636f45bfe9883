/*
 * Converts stock-count documents between server JSON and these structs. The document and its lines
 * both parse and serialize, while the countable-item and list answers only parse.
 * StockOpname::toJson refuses a missing or invalid date. It then sends only the date, the note and
 * each detail's own toJson, so number and status never go back to the server.
 */
#include "quorvel/api/endpoint/stock_opname/stock_opname.h"

namespace api {

// Always yields an array. A missing list becomes [] rather than null, so the server gets the same
// shape for serialized and plain items.
static Json serialList(const std::optional<QStringList>& list)
{
    Json a = Json::array();
    if (list)
        for (const QString& s : *list)
            a.push_back(s.toStdString());
    return a;
}

// itemId is not read here, so a parsed detail keeps its "null" default until the caller sets it
// before toJson.
StockOpnameDetail& StockOpnameDetail::parse(const Json& j)
{
    name = json::text(j, "name");
    quantityExpected = json::number(j, "quantityExpected");
    quantityActual = json::number(j, "quantityActual");
    uom = json::text(j, "uom");
    serialNumbers = json::textList(j, "serialNumbers");
    return *this;
}

// Sends the item id, both quantities and the serials. The name and uom shown in the form are not
// sent.
Json StockOpnameDetail::toJson() const
{
    Json j = Json::object();
    j["itemId"] = itemId.toStdString();
    j["quantityActual"] = quantityActual.toJson();
    j["quantityExpected"] = quantityExpected.toJson();
    j["serialNumbers"] = serialList(serialNumbers);
    return j;
}

StockOpname& StockOpname::parse(const Json& j)
{
    json::requireObject(j, "stock opname");
    date = json::dateTime(j, "date");
    number = json::text(j, "number");
    note = json::text(j, "note");
    status = json::text(j, "status");
    (void)json::text(j, "name");
    details = json::list<StockOpnameDetail>(j, "details");
    return *this;
}

Json StockOpname::toJson() const
{
    if (!date || !date->isValid())
        throw PayloadError("the stock opname has no date");
    Json j = Json::object();
    // The instant is moved to local time before its day is taken, so a time late in the UTC day
    // can go out as the next local day.
    j["date"] = json::dateValue(date->toLocalTime().date());
    j["note"] = json::textValue(note);
    Json list = Json::array();
    for (const auto& d : details)
        list.push_back(d.toJson());
    j["details"] = std::move(list);
    return j;
}

StockOpnameItem& StockOpnameItem::parse(const Json& j)
{
    id = json::identifier(j, "id");
    name = json::text(j, "name");
    uom = json::text(j, "uom");
    stock = json::number(j, "stock");
    serialized = json::looseFlag(j, "serialized");
    return *this;
}

// Checks that the whole answer is an object before reading its "details" array.
std::vector<StockOpnameItem> StockOpnameItem::parseDetails(const Json& j)
{
    json::requireObject(j, "item list");
    return json::list<StockOpnameItem>(j, "details");
}

StockOpnameListItem& StockOpnameListItem::parse(const Json& j)
{
    id = json::identifier(j, "id");
    date = json::dateTime(j, "date");
    number = json::text(j, "number");
    note = json::text(j, "note");
    status = json::text(j, "status");
    return *this;
}

StockOpnameListResponse& StockOpnameListResponse::parse(const Json& j)
{
    json::requireObject(j, "stock opname list");
    details = json::list<StockOpnameListItem>(j, "details");
    return *this;
}

} // namespace api

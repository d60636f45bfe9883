/*
 * Reads productions, their details, the process and producible item lists and the production list,
 * and writes a production request. Ids are kept as text whatever their JSON type.
 * Production::toJson needs a valid date and the unkitting choice, and it signs each detail's
 * quantity by its position.
 */
#include "quorvel/api/endpoint/production/production.h"

namespace api {

ProductionDetail& ProductionDetail::parse(const Json& j)
{
    // The id is kept as text whatever its JSON type; absent or null becomes "null".
    id = json::identifier(j, "id");
    name = json::text(j, "name");
    quantity = json::number(j, "quantity");
    uom = json::text(j, "uom");
    serialNumbers = json::textList(j, "serialNumbers");
    return *this;
}

// Negating keeps the kind, so integer 3 becomes -3 and 2.5 becomes -2.5. A missing quantity
// becomes 0 when negated but null otherwise.
Json ProductionDetail::toJson(bool negate) const
{
    Json j = Json::object();
    j["id"] = id.toStdString();
    if (negate) {
        const Number q = quantity.value_or(Number());
        j["quantity"] = q.isInteger() ? Json(-q.toInteger()) : Json(-q.toDouble());
    } else {
        j["quantity"] = quantity ? quantity->toJson() : Json(nullptr);
    }
    // Always sent as an array, empty when there are no serial numbers.
    Json serials = Json::array();
    if (serialNumbers)
        for (const QString& s : *serialNumbers)
            serials.push_back(s.toStdString());
    j["serialNumbers"] = std::move(serials);
    return j;
}

Production& Production::parse(const Json& j)
{
    json::requireObject(j, "production");
    (void)json::member(j, "id");
    date = json::dateTime(j, "date");
    number = json::text(j, "number");
    note = json::text(j, "note");
    productionViewResponseDetails = json::list<ProductionDetail>(j, "productionViewResponseDetails");
    return *this;
}

Json Production::toJson() const
{
    // Both checks throw before anything is built, so a half-filled request is never returned.
    if (!date || !date->isValid())
        throw PayloadError("the production has no date");
    if (!unkitting)
        throw PayloadError("the production does not say whether it is an unkitting");
    Json j = Json::object();
    // The date is converted to local time first, and only its calendar day is sent.
    j["date"] = json::dateValue(date->toLocalTime().date());
    j["note"] = json::textValue(note);
    j["unkitting"] = *unkitting;
    Json details = Json::array();
    for (std::size_t i = 0; i < productionViewResponseDetails.size(); ++i) {
        // The first detail is negated exactly when unkitting, and every other detail the opposite
        // way. With quantities [1, 2] and unkitting false, the result is [1, -2]; with unkitting
        // true, it is [-1, 2].
        const bool first = i == 0;
        details.push_back(productionViewResponseDetails[i].toJson(first ? *unkitting : !*unkitting));
    }
    j["productionRequestDetails"] = std::move(details);
    return j;
}

ProductionProcessItem& ProductionProcessItem::parse(const Json& j)
{
    id = json::identifier(j, "id");
    name = json::text(j, "name");
    uom = json::text(j, "uom");
    quantity = json::number(j, "quantity");
    // Like quantity, stock accepts numeric texts and is 0 when absent.
    stock = json::number(j, "stock");
    serialized = json::looseFlag(j, "serialized");
    return *this;
}

ProductionProcessResponse& ProductionProcessResponse::parse(const Json& j)
{
    json::requireObject(j, "production process");
    productionProcessResponseDetails = json::list<ProductionProcessItem>(j, "productionProcessResponseDetails");
    return *this;
}

ProductionItem& ProductionItem::parse(const Json& j)
{
    id = json::identifier(j, "id");
    name = json::text(j, "name");
    uom = json::text(j, "uom");
    stock = json::number(j, "stock");
    serialized = json::looseFlag(j, "serialized");
    return *this;
}

// The body must be an object; the list is returned directly rather than stored in an answer
// object.
std::vector<ProductionItem> ProductionItem::parseDetails(const Json& j)
{
    json::requireObject(j, "producible items");
    return json::list<ProductionItem>(j, "productionItemResponseDetails");
}

ProductionListItem& ProductionListItem::parse(const Json& j)
{
    // Unlike Production::parse, a list item does not check that it is an object; json::list has
    // already done so.
    id = json::identifier(j, "id");
    date = json::dateTime(j, "date");
    number = json::text(j, "number");
    note = json::text(j, "note");
    description = json::text(j, "description");
    return *this;
}

ProductionListResponse& ProductionListResponse::parse(const Json& j)
{
    json::requireObject(j, "production list");
    productionListResponseDetails = json::list<ProductionListItem>(j, "productionListResponseDetails");
    return *this;
}

} // namespace api

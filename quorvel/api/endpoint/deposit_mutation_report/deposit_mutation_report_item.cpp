#include "quorvel/api/endpoint/deposit_mutation_report/deposit_mutation_report_item.h"

namespace api::deposit_mutation_report {

Item& Item::parse(const Json& j)
{
    json::requireObject(j, "report row");
    number = json::text(j, "number");
    type = json::text(j, "type");
    outlet = json::text(j, "outlet");
    customer = json::text(j, "customer");
    beginning = json::number(j, "beginning");
    mutation = json::number(j, "mutation");
    ending = json::number(j, "ending");
    note = json::text(j, "note");
    date = json::dateTime(j, "date");
    return *this;
}

std::vector<Item> Item::parseList(const Json& j)
{
    if (!j.is_array())
        throw PayloadError("the report is not a list");
    std::vector<Item> out;
    for (const Json& e : j) {
        Item i;
        i.parse(e);
        out.push_back(std::move(i));
    }
    return out;
}

} // namespace api::deposit_mutation_report

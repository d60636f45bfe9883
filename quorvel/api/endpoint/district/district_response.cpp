/*
 * Reads a district list answer: the body must be an object, and each element of its "details" list
 * yields optional district and province texts.
 */
#include "quorvel/api/endpoint/district/district_response.h"

namespace api {

DistrictItem& DistrictItem::parse(const Json& j)
{
    // Absent or null reads as none; a member that is present but not a text fails with
    // PayloadError.
    district = json::text(j, "district");
    province = json::text(j, "province");
    return *this;
}

DistrictResponse& DistrictResponse::parse(const Json& j)
{
    json::requireObject(j, "district list");
    details = json::list<DistrictItem>(j, "details");
    return *this;
}

} // namespace api

/*
 * Holds one district row with optional names, and the list answer built from such rows; each parse
 * fills its object in place.
 */
#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

class DistrictItem {
public:
    std::optional<QString> district;
    std::optional<QString> province;
    DistrictItem& parse(const Json& json);
};

class DistrictResponse {
public:
    std::vector<DistrictItem> details;
    DistrictResponse& parse(const Json& json);
};

} // namespace api

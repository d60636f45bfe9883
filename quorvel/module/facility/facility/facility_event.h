#pragma once
// What the facility board asks of its controller.

#include <variant>

// Downloads the facilities changed on the server since the stored version.
struct FacilityLoad {};

using FacilityEvent = std::variant<FacilityLoad>;

#pragma once
// What the facility board's controller tells the board. The downloaded facilities reach the board
// through its live result set, not through a state.

#include <variant>

struct FacilityInitial {};
struct FacilityLoadLoading {};
struct FacilityLoadFinished {};

using FacilityState = std::variant<FacilityInitial, FacilityLoadLoading, FacilityLoadFinished>;

#pragma once
// What the staff-list controller tells its screen: the download has no success state.

#include <variant>

struct StaffInitial {};
struct StaffLoadLoading {};
struct StaffLoadFinished {};

using StaffState = std::variant<StaffInitial, StaffLoadLoading, StaffLoadFinished>;

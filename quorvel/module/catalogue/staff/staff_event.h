#pragma once
// What the staff list asks of its controller.

#include <variant>

// Downloads the staff changed since the stored version (pull-to-refresh).
struct StaffLoad {};

using StaffEvent = std::variant<StaffLoad>;

#pragma once
// The home controller takes no events: the dashboard computes its figures on every build.

#include <variant>

using HomeEvent = std::variant<std::monostate>;

#pragma once
// What the customers list asks of its controller.

#include <variant>

// Downloads the customers changed since the stored version (pull-to-refresh).
struct CustomerListLoad {};

using CustomerListEvent = std::variant<CustomerListLoad>;

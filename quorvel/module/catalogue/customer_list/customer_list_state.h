#pragma once
// What the customers-list controller tells its screen: the download has no success state.

#include <variant>

struct CustomerListInitial {};
struct CustomerListLoadLoading {};
struct CustomerListLoadFinished {};

using CustomerListState = std::variant<CustomerListInitial, CustomerListLoadLoading, CustomerListLoadFinished>;

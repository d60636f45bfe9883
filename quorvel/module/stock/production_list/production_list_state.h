#pragma once
// What the production list controller tells its screen.

#include "quorvel/api/endpoint/production/production.h"

#include <variant>

struct ProductionListInitial {};
struct ProductionListLoadLoading {};
struct ProductionListLoadSuccess {
    api::ProductionListResponse response;
};
struct ProductionListLoadFinished {};

using ProductionListState = std::variant<ProductionListInitial, ProductionListLoadLoading, ProductionListLoadSuccess,
                                         ProductionListLoadFinished>;

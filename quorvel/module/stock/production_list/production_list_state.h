#pragma once
// What the production list controller tells its screen.

#include "quorvel/api/endpoint/production/production.h"

#include <variant>

// Every step of a load names the kind it fetches: the page follows only the tab it shows, so an
// answer that arrives after the cashier changed tabs never fills the other tab.
struct ProductionListInitial {};
struct ProductionListLoadLoading {
    bool unkitting = false;
};
struct ProductionListLoadSuccess {
    api::ProductionListResponse response;
    bool unkitting = false;
};
struct ProductionListLoadFinished {
    bool unkitting = false;
};

using ProductionListState = std::variant<ProductionListInitial, ProductionListLoadLoading, ProductionListLoadSuccess,
                                         ProductionListLoadFinished>;

/*
 * Before the first fetch the state is Initial. Each fetch then gives Loading, a Success with the
 * parsed list when it worked, and Finished.
 */
#pragma once
// What the stock-opname list controller tells its screen.

#include "quorvel/api/endpoint/stock_opname/stock_opname.h"

#include <variant>

struct StockOpnameListInitial {};
struct StockOpnameListLoadLoading {};
struct StockOpnameListLoadSuccess {
    api::StockOpnameListResponse response;
};
struct StockOpnameListLoadFinished {};

using StockOpnameListState = std::variant<StockOpnameListInitial, StockOpnameListLoadLoading,
                                          StockOpnameListLoadSuccess, StockOpnameListLoadFinished>;

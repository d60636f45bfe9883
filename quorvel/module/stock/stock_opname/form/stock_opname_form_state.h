/*
 * Before any request the state is Initial. Each request then gives Loading, a Success only when it
 * worked, and Finished. Load carries the countable items, View the stored document, and Save
 * nothing beyond its outcome.
 */
#pragma once
// What the stock-opname form controller tells its screen.

#include "quorvel/api/endpoint/stock_opname/stock_opname.h"

#include <variant>
#include <vector>

struct StockOpnameFormInitial {};
struct StockOpnameFormLoadLoading {};
struct StockOpnameFormLoadSuccess {
    std::vector<api::StockOpnameItem> items;
};
struct StockOpnameFormLoadFinished {};
struct StockOpnameFormViewLoading {};
struct StockOpnameFormViewSuccess {
    api::StockOpname stockOpname;
};
struct StockOpnameFormViewFinished {};
struct StockOpnameFormSaveLoading {};
struct StockOpnameFormSaveSuccess {};
struct StockOpnameFormSaveFinished {};

using StockOpnameFormState
    = std::variant<StockOpnameFormInitial, StockOpnameFormLoadLoading, StockOpnameFormLoadSuccess,
                   StockOpnameFormLoadFinished, StockOpnameFormViewLoading, StockOpnameFormViewSuccess,
                   StockOpnameFormViewFinished, StockOpnameFormSaveLoading, StockOpnameFormSaveSuccess,
                   StockOpnameFormSaveFinished>;

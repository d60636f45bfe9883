#pragma once
// What the shift-closing controller tells its screen.

#include <variant>

struct CashRecapitulationAddInitial {};
struct CashRecapitulationAddSaveLoading {};
// The server recorded the closing; its entries are deleted and the next shift has begun.
struct CashRecapitulationAddSaveSuccess {};
struct CashRecapitulationAddSaveFinished {};

using CashRecapitulationAddState = std::variant<CashRecapitulationAddInitial, CashRecapitulationAddSaveLoading,
                                                CashRecapitulationAddSaveSuccess, CashRecapitulationAddSaveFinished>;

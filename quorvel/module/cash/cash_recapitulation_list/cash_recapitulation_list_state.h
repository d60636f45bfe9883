/*
 * The controller's states. Load and Detail each bracket their work with a Loading and a Finished
 * state. Detail alone can emit Success between the two, carrying the server's figures for the open
 * shift.
 */
#pragma once
// What the cash-recapitulation list controller tells its screen.

#include "quorvel/api/endpoint/cash_recapitulation/cash_recapitulation_payloads.h"

#include <variant>

struct CashRecapitulationListInitial {};
struct CashRecapitulationListLoadLoading {};
struct CashRecapitulationListLoadFinished {};
struct CashRecapitulationListDetailLoading {};
// Emitted only on a 200 reply; its response is passed to the create route as the route's extra.
struct CashRecapitulationListDetailSuccess {
    api::CashRecapitulationDetailResponse response;
};
struct CashRecapitulationListDetailFinished {};

using CashRecapitulationListState
    = std::variant<CashRecapitulationListInitial, CashRecapitulationListLoadLoading, CashRecapitulationListLoadFinished,
                   CashRecapitulationListDetailLoading, CashRecapitulationListDetailSuccess,
                   CashRecapitulationListDetailFinished>;

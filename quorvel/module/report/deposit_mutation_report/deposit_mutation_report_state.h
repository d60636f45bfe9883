#pragma once
// What the deposit-mutation report controller tells its screen.

#include "quorvel/api/endpoint/deposit_mutation_report/deposit_mutation_report_item.h"

#include <variant>
#include <vector>

struct DepositMutationReportInitial {};
struct DepositMutationReportLoadLoading {};
// The rows in the server's order.
struct DepositMutationReportLoadSuccess {
    std::vector<api::deposit_mutation_report::Item> rows;
};
struct DepositMutationReportLoadFinished {};

using DepositMutationReportState = std::variant<DepositMutationReportInitial, DepositMutationReportLoadLoading,
                                                DepositMutationReportLoadSuccess, DepositMutationReportLoadFinished>;

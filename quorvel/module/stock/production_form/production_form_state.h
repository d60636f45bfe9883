/*
 * The states the production form controller emits, one variant for all four requests. Each request
 * goes from a Loading state to a Success state and then a Finished state; every Success except
 * save carries the parsed answer. ProductionFormInitial is the state before any event.
 */
#pragma once
// What the production form controller tells its screen.

#include "quorvel/api/endpoint/production/production.h"

#include <variant>
#include <vector>

struct ProductionFormInitial {};
struct ProductionFormLoadLoading {};
struct ProductionFormLoadSuccess {
    std::vector<api::ProductionItem> items;
};
struct ProductionFormLoadFinished {};
struct ProductionFormProcessLoading {};
// The material rows that the page appends after the source row.
struct ProductionFormProcessSuccess {
    api::ProductionProcessResponse response;
};
struct ProductionFormProcessFinished {};
struct ProductionFormViewLoading {};
struct ProductionFormViewSuccess {
    api::Production production;
};
struct ProductionFormViewFinished {};
struct ProductionFormSaveLoading {};
// Empty, because the save answer is not read.
struct ProductionFormSaveSuccess {};
struct ProductionFormSaveFinished {};

using ProductionFormState
    = std::variant<ProductionFormInitial, ProductionFormLoadLoading, ProductionFormLoadSuccess,
                   ProductionFormLoadFinished, ProductionFormProcessLoading, ProductionFormProcessSuccess,
                   ProductionFormProcessFinished, ProductionFormViewLoading, ProductionFormViewSuccess,
                   ProductionFormViewFinished, ProductionFormSaveLoading, ProductionFormSaveSuccess,
                   ProductionFormSaveFinished>;

/*
 * States of the deletion request: initial, loading, success and finished, the same as the
 * password-change ones.
 */
#pragma once

#include <variant>

struct DeleteMerchantInitial {};
struct DeleteMerchantSaveLoading {};
struct DeleteMerchantSaveSuccess {};
struct DeleteMerchantSaveFinished {};

using DeleteMerchantState = std::variant<DeleteMerchantInitial, DeleteMerchantSaveLoading, DeleteMerchantSaveSuccess,
                                         DeleteMerchantSaveFinished>;

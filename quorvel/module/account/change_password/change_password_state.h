/*
 * The controller's states: initial, loading during the request, success, and finished.
 */
#pragma once

#include <variant>

struct ChangePasswordInitial {};
struct ChangePasswordSaveLoading {};
struct ChangePasswordSaveSuccess {};
struct ChangePasswordSaveFinished {};

using ChangePasswordState = std::variant<ChangePasswordInitial, ChangePasswordSaveLoading, ChangePasswordSaveSuccess,
                                         ChangePasswordSaveFinished>;

/*
 * SaveSuccess drives navigation; SaveLoading and SaveFinished bound the page's request view.
 */
#pragma once

#include <variant>

struct ResetPasswordInitial {};
struct ResetPasswordSaveLoading {};
struct ResetPasswordSaveSuccess {};
struct ResetPasswordSaveFinished {};

using ResetPasswordState
    = std::variant<ResetPasswordInitial, ResetPasswordSaveLoading, ResetPasswordSaveSuccess, ResetPasswordSaveFinished>;

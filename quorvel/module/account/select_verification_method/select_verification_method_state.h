/*
 * States of the verification-method controller: loading and finished bound each submission, and
 * success carries the parsed server answer from which the page picks the next screen.
 */
#pragma once

#include "quorvel/api/endpoint/select_verification_method/select_verification_method_response.h"

#include <variant>

struct SelectVerificationMethodInitial {};
struct SelectVerificationMethodSubmitLoading {};
struct SelectVerificationMethodSubmitSuccess {
    api::SelectVerificationMethodResponse response;
};
struct SelectVerificationMethodSubmitFinished {};

using SelectVerificationMethodState
    = std::variant<SelectVerificationMethodInitial, SelectVerificationMethodSubmitLoading,
                   SelectVerificationMethodSubmitSuccess, SelectVerificationMethodSubmitFinished>;

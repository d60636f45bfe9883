#pragma once
// What the sign-in controller tells its screen.

#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

#include <variant>

struct SignInInitial {};
struct SignInSubmitLoading {};
// The server accepted the credentials. When its answer brought a session token, the session is
// stored by now; otherwise the outlet or device choice finishes the sign-in with this answer.
struct SignInSubmitSuccess {
    api::SignInResponse response;
};
struct SignInSubmitFinished {};

using SignInState = std::variant<SignInInitial, SignInSubmitLoading, SignInSubmitSuccess, SignInSubmitFinished>;

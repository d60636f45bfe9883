#pragma once
// How the sign-in answer travels along the sign-in road: the outlet and device choice are
// pushed with it under the route extra "signInResponse". It travels as a shared pointer, so the
// outlet choice writes the chosen outlet into the very object it hands on to the device choice.

#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

#include "platform/router/extra.h"

#include <memory>

class SignInRoute {
public:
    static QString extraKey() { return QStringLiteral("signInResponse"); }

    // The extra of a push along the road.
    static router::Extra extraOf(std::shared_ptr<api::SignInResponse> response);

    // The answer in an extra: a shared pointer as the road pushes it, or a plain value (copied
    // into a new object); an empty answer when the extra has none.
    static std::shared_ptr<api::SignInResponse> responseOf(const router::Extra& extra);
};

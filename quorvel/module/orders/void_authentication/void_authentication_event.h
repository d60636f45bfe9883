#pragma once
// What the void-authorisation sheet asks of its controller.

#include "quorvel/api/endpoint/void_authentication/void_authentication_request.h"

#include <variant>

// The authorising user's credentials, exactly as typed.
struct VoidAuthenticationSubmit {
    api::VoidAuthenticationRequest request;
};

using VoidAuthenticationEvent = std::variant<VoidAuthenticationSubmit>;

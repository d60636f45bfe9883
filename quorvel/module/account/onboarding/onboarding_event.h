/*
 * Onboarding events: load the district list, or send a registration.
 */
#pragma once

#include "quorvel/api/endpoint/register/register_request.h"

#include <variant>

struct OnboardingLoad {};
struct OnboardingSave {
    api::RegisterRequest request; // carries the password: never logged
};

using OnboardingEvent = std::variant<OnboardingLoad, OnboardingSave>;

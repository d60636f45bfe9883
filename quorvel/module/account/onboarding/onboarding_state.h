/*
 * Onboarding request states. The district load and the registration send each have their own
 * loading, success and finished markers, so reactions can tell the two requests apart.
 */
#pragma once

#include "quorvel/api/endpoint/district/district_response.h"

#include <variant>

struct OnboardingInitial {};
struct OnboardingLoadLoading {};
struct OnboardingLoadSuccess {
    api::DistrictResponse districts;
};
struct OnboardingLoadFinished {};
struct OnboardingSaveLoading {};
struct OnboardingSaveSuccess {};
struct OnboardingSaveFinished {};

using OnboardingState
    = std::variant<OnboardingInitial, OnboardingLoadLoading, OnboardingLoadSuccess, OnboardingLoadFinished,
                   OnboardingSaveLoading, OnboardingSaveSuccess, OnboardingSaveFinished>;

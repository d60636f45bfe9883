#pragma once
// Helpers on stored records that read them only.

#include "quorvel/realm/schemas_master.h"

struct FacilityExtension {
    // Whether the facility's current use has run out: false without beginUsed or with a
    // durationInMinutes of 0 or less; otherwise true when durationInMinutes × 60 minus the whole
    // seconds elapsed since beginUsed (fractions dropped) is below 1. Reads the application clock.
    static bool timeUp(const Facility& facility);
    // durationInMinutes × 60 minus the whole seconds elapsed since beginUsed; none without
    // beginUsed.
    static std::optional<qint64> remainingSeconds(const Facility& facility);
    // Whether the facility is the one on the cart (Orders::currentOrder); false without a cart.
    static bool selected(const Facility& facility);
};

/*
 * Read-only checks on a Facility: the time left comes from beginUsed, durationInMinutes and the
 * application clock, timeUp builds on it, and selected compares ids with the cart's facility.
 */
#include "quorvel/order/realm_extensions.h"

#include "quorvel/order/orders.h"

#include "platform/bloc/clock.h"

std::optional<qint64> FacilityExtension::remainingSeconds(const Facility& facility)
{
    if (!facility.beginUsed())
        return std::nullopt;
    // Milliseconds are scaled to microseconds to match beginUsed; e.g. 30 minutes with 90.5 s
    // elapsed gives 1800 − 90 = 1710.
    const qint64 nowMicros = bloc::Clock::instance().nowMs() * 1000;
    const qint64 elapsedSeconds = (nowMicros - facility.beginUsed()->micros()) / 1'000'000; // towards zero
    return facility.durationInMinutes() * 60 - elapsedSeconds;
}

bool FacilityExtension::timeUp(const Facility& facility)
{
    if (!facility.beginUsed() || facility.durationInMinutes() <= 0)
        return false;
    return *remainingSeconds(facility) < 1;
}

bool FacilityExtension::selected(const Facility& facility)
{
    const Order* cart = Orders::getInstance().currentOrder();
    return cart && cart->facility() && cart->facility()->id() == facility.id();
}

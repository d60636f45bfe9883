/*
 * Holds the process-wide LocationService in a static slot. lastPosition() asks it in a fixed
 * order: enabled, then permission (requested once when not granted), then fake-location detection,
 * then the current or last known position. Each failed step throws LocationError with a translated
 * message.
 */
#include "quorvel/helper/device/locations.h"

#include "platform/i18n/translator.h"

namespace {
std::shared_ptr<LocationService>& locationSlot()
{
    static std::shared_ptr<LocationService> service;
    return service;
}
} // namespace

LocationService& LocationService::instance()
{
    if (!locationSlot())
        locationSlot() = std::make_shared<DesktopLocationService>();
    return *locationSlot();
}

void LocationService::setInstance(std::shared_ptr<LocationService> service)
{
    locationSlot() = std::move(service);
}

void LocationService::resetInstance()
{
    locationSlot().reset();
}

QCoro::Task<LongLat> Locations::lastPosition()
{
    // Called only to fill an empty slot, so the copy below is never null.
    LocationService::instance();
    const auto service = locationSlot(); // kept alive across the awaits
    if (!co_await service->isServiceEnabled())
        throw LocationError(i18n::tr("gps_is_inactive"));

    auto permission = co_await service->checkPermission();
    if (permission != LocationService::Permission::granted) {
        permission = co_await service->requestPermission();
        if (permission != LocationService::Permission::granted)
            throw LocationError(i18n::tr("location_permission_is_denied"));
    }

    if (co_await service->isFakeLocationDetected())
        throw LocationError(i18n::tr("fake_location_is_detected"));

    auto position = co_await service->currentPosition();
    if (!position)
        position = co_await service->lastKnownPosition();
    if (!position)
        throw LocationError(i18n::tr("location_is_unavailable"));
    // A position from either source is still rejected when it is marked mocked.
    if (position->mocked)
        throw LocationError(i18n::tr("fake_location_is_detected"));
    co_return LongLat{position->latitude, position->longitude};
}

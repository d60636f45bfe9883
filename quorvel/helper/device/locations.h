#pragma once
// The device's position, sent with the sign-in request. Goes through a LocationService port; the
// desktop has no position source, so its stand-in reports none and lastPosition() fails (the
// sign-in then sends no coordinates).

#include <QString>

#include <qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

struct LongLat {
    double latitude = 0;
    double longitude = 0;
};

// A failure of lastPosition(); message() is the translated text shown to the user.
class LocationError : public std::runtime_error {
public:
    explicit LocationError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class LocationService {
public:
    enum class Permission { granted, denied, deniedForever };
    struct Position {
        double latitude = 0;
        double longitude = 0;
        bool mocked = false;
    };

    virtual ~LocationService() = default;
    virtual QCoro::Task<bool> isServiceEnabled() = 0;
    virtual QCoro::Task<Permission> checkPermission() = 0;
    virtual QCoro::Task<Permission> requestPermission() = 0;
    virtual QCoro::Task<bool> isFakeLocationDetected() = 0;
    // None when no position can be had.
    virtual QCoro::Task<std::optional<Position>> currentPosition() = 0;
    virtual QCoro::Task<std::optional<Position>> lastKnownPosition() = 0;

    static LocationService& instance();
    static void setInstance(std::shared_ptr<LocationService> service);
    static void resetInstance();
};

// The desktop: location on and allowed, but no position.
class DesktopLocationService : public LocationService {
public:
    QCoro::Task<bool> isServiceEnabled() override { co_return true; }
    QCoro::Task<Permission> checkPermission() override { co_return Permission::granted; }
    QCoro::Task<Permission> requestPermission() override { co_return Permission::granted; }
    QCoro::Task<bool> isFakeLocationDetected() override { co_return false; }
    QCoro::Task<std::optional<Position>> currentPosition() override { co_return std::nullopt; }
    QCoro::Task<std::optional<Position>> lastKnownPosition() override { co_return std::nullopt; }
};

class Locations {
public:
    // The current position, else the last known one. Throws LocationError with the translation of
    // "gps_is_inactive" when the location service is off, "location_permission_is_denied" when
    // the permission is still denied after asking once, "fake_location_is_detected" for a fake or
    // mocked position, and "location_is_unavailable" when there is no position at all.
    static QCoro::Task<LongLat> lastPosition();
};

#pragma once
// Bluetooth Low Energy printers: the connection state of a device, connecting, writing a
// stream in small slices, disconnecting.

#include "platform/bloc/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <map>
#include <memory>

namespace devices {

enum class BleConnectionState { Connected, Disconnected, Connecting, Disconnecting };

// What the printing code needs of a BLE printer. Devices are known by their Bluetooth address.
class BlePrinterPort {
public:
    virtual ~BlePrinterPort() = default;

    virtual BleConnectionState state(const QString& address) const = 0;
    // True when the device reports itself connected within the connect time-out.
    virtual QCoro::Task<bool> connectDevice(QString address, QString name) = 0;
    // Writes one slice to the printer's writable characteristic and waits until it is taken.
    // False when the device has no writable characteristic or the write fails.
    virtual QCoro::Task<bool> writeSlice(QString address, QByteArray slice) = 0;
    virtual QCoro::Task<> disconnectDevice(QString address) = 0;
};

inline constexpr int kBleSliceBytes = 47;
inline constexpr std::chrono::milliseconds kBleSliceGap{10};
inline constexpr std::chrono::milliseconds kBleConnectTimeout{10000};

// Writes the stream in slices of kBleSliceBytes (the last one shorter), each awaited and
// followed by a pause of kBleSliceGap. Stops at the first slice that fails; returns whether
// every slice was written.
QCoro::Task<bool> writeInSlices(BlePrinterPort& port, QString address, QByteArray bytes, bloc::Clock& clock);

// The BLE port over QtBluetooth (BlueZ on Linux). A device stays connected until told
// otherwise; its writable characteristic is looked up once per connection: among the services
// in the order the device reports them, the first writable characteristic of the last service
// that has one. Its waits run on the application's clock.
class QtBlePrinterPort : public BlePrinterPort {
public:
    QtBlePrinterPort();
    ~QtBlePrinterPort() override;

    BleConnectionState state(const QString& address) const override;
    QCoro::Task<bool> connectDevice(QString address, QString name) override;
    QCoro::Task<bool> writeSlice(QString address, QByteArray slice) override;
    QCoro::Task<> disconnectDevice(QString address) override;

    class Device;

private:
    std::map<QString, std::unique_ptr<Device>> m_devices;
};

} // namespace devices

#include "platform/devices/ble_printer.h"

#include "platform/devices/completion.h"
#include "platform/devices/scoped_timer.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>

namespace devices {

namespace {

// A write that the device never confirms must not hold the print for ever.
constexpr std::chrono::milliseconds kWriteTimeout{5000};
constexpr std::chrono::milliseconds kDiscoveryTimeout{10000};

bool writable(const QLowEnergyCharacteristic& c)
{
    return c.properties() & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse);
}

} // namespace

QCoro::Task<bool> writeInSlices(BlePrinterPort& port, QString address, QByteArray bytes, bloc::Clock& clock)
{
    for (qsizetype at = 0; at < bytes.size(); at += kBleSliceBytes) {
        if (!co_await port.writeSlice(address, bytes.mid(at, kBleSliceBytes)))
            co_return false;
        co_await clock.delay(kBleSliceGap.count());
    }
    co_return true;
}

class QtBlePrinterPort::Device : public QObject {
public:
    Device(const QString& address, const QString& name)
    {
        const QBluetoothDeviceInfo info(QBluetoothAddress(address), name, 0);
        m_controller.reset(QLowEnergyController::createCentral(info));
        connect(m_controller.get(), &QLowEnergyController::disconnected, this, [this] { forgetServices(); });
    }

    BleConnectionState state() const
    {
        switch (m_controller->state()) {
        case QLowEnergyController::UnconnectedState:
        case QLowEnergyController::AdvertisingState:
            return BleConnectionState::Disconnected;
        case QLowEnergyController::ConnectingState:
            return BleConnectionState::Connecting;
        case QLowEnergyController::ClosingState:
            return BleConnectionState::Disconnecting;
        case QLowEnergyController::ConnectedState:
        case QLowEnergyController::DiscoveringState:
        case QLowEnergyController::DiscoveredState:
            return BleConnectionState::Connected;
        }
        return BleConnectionState::Disconnected;
    }

    QCoro::Task<bool> connectDevice()
    {
        Completion<bool> done;
        QMetaObject::Connection ok
            = connect(m_controller.get(), &QLowEnergyController::connected, this, [done] { done.set(true); });
        QMetaObject::Connection err = connect(m_controller.get(), &QLowEnergyController::errorOccurred, this,
                                              [done](QLowEnergyController::Error) { done.set(false); });
        ScopedTimer timer(bloc::Clock::instance().singleShot(kBleConnectTimeout.count(), [done] { done.set(false); }));
        m_controller->connectToDevice();
        const bool connected = co_await done;
        disconnect(ok);
        disconnect(err);
        if (!connected)
            m_controller->disconnectFromDevice();
        co_return connected;
    }

    QCoro::Task<bool> write(QByteArray slice)
    {
        if (!m_service && !co_await findCharacteristic())
            co_return false;
        QLowEnergyService* service = m_service.get();
        const bool withResponse = m_characteristic.properties() & QLowEnergyCharacteristic::Write;
        if (!withResponse) {
            service->writeCharacteristic(m_characteristic, slice, QLowEnergyService::WriteWithoutResponse);
            co_return service->error() == QLowEnergyService::NoError;
        }
        Completion<bool> done;
        auto ok = connect(service, &QLowEnergyService::characteristicWritten, this,
                          [done](const QLowEnergyCharacteristic&, const QByteArray&) { done.set(true); });
        auto err = connect(service, &QLowEnergyService::errorOccurred, this,
                           [done](QLowEnergyService::ServiceError) { done.set(false); });
        ScopedTimer timer(bloc::Clock::instance().singleShot(kWriteTimeout.count(), [done] { done.set(false); }));
        service->writeCharacteristic(m_characteristic, slice, QLowEnergyService::WriteWithResponse);
        const bool written = co_await done;
        disconnect(ok);
        disconnect(err);
        co_return written;
    }

    void disconnectDevice()
    {
        forgetServices();
        m_controller->disconnectFromDevice();
    }

private:
    void forgetServices()
    {
        m_service.reset();
        m_characteristic = {};
    }

    QCoro::Task<bool> findCharacteristic()
    {
        if (m_controller->state() == QLowEnergyController::ConnectedState) {
            Completion<bool> discovered;
            auto fin = connect(m_controller.get(), &QLowEnergyController::discoveryFinished, this,
                               [discovered] { discovered.set(true); });
            auto err = connect(m_controller.get(), &QLowEnergyController::errorOccurred, this,
                               [discovered](QLowEnergyController::Error) { discovered.set(false); });
            ScopedTimer timer(
                bloc::Clock::instance().singleShot(kDiscoveryTimeout.count(), [discovered] { discovered.set(false); }));
            m_controller->discoverServices();
            const bool ok = co_await discovered;
            disconnect(fin);
            disconnect(err);
            if (!ok)
                co_return false;
        }
        if (m_controller->state() != QLowEnergyController::DiscoveredState)
            co_return false;

        // The last service with a writable characteristic is the printer's data service on
        // the devices seen; its first writable characteristic takes the stream.
        for (const QBluetoothUuid& uuid : m_controller->services()) {
            std::unique_ptr<QLowEnergyService> service(m_controller->createServiceObject(uuid));
            if (!service)
                continue;
            if (service->state() == QLowEnergyService::RemoteService) {
                Completion<bool> details;
                QLowEnergyService* s = service.get();
                auto st = connect(s, &QLowEnergyService::stateChanged, this,
                                  [details](QLowEnergyService::ServiceState state) {
                                      if (state == QLowEnergyService::RemoteServiceDiscovered)
                                          details.set(true);
                                  });
                auto err = connect(s, &QLowEnergyService::errorOccurred, this,
                                   [details](QLowEnergyService::ServiceError) { details.set(false); });
                ScopedTimer timer(
                    bloc::Clock::instance().singleShot(kDiscoveryTimeout.count(), [details] { details.set(false); }));
                s->discoverDetails();
                const bool ok = co_await details;
                disconnect(st);
                disconnect(err);
                if (!ok)
                    continue;
            }
            for (const QLowEnergyCharacteristic& c : service->characteristics()) {
                if (writable(c)) {
                    m_characteristic = c;
                    m_service = std::move(service);
                    break;
                }
            }
        }
        co_return m_service != nullptr;
    }

    std::unique_ptr<QLowEnergyController> m_controller;
    std::unique_ptr<QLowEnergyService> m_service;
    QLowEnergyCharacteristic m_characteristic;
};

QtBlePrinterPort::QtBlePrinterPort() = default;
QtBlePrinterPort::~QtBlePrinterPort() = default;

BleConnectionState QtBlePrinterPort::state(const QString& address) const
{
    const auto it = m_devices.find(address);
    return it == m_devices.end() ? BleConnectionState::Disconnected : it->second->state();
}

QCoro::Task<bool> QtBlePrinterPort::connectDevice(QString address, QString name)
{
    auto& device = m_devices[address];
    if (!device)
        device = std::make_unique<Device>(address, name);
    co_return co_await device->connectDevice();
}

QCoro::Task<bool> QtBlePrinterPort::writeSlice(QString address, QByteArray slice)
{
    const auto it = m_devices.find(address);
    if (it == m_devices.end() || it->second->state() != BleConnectionState::Connected)
        co_return false;
    co_return co_await it->second->write(slice);
}

QCoro::Task<> QtBlePrinterPort::disconnectDevice(QString address)
{
    const auto it = m_devices.find(address);
    if (it != m_devices.end())
        it->second->disconnectDevice();
    co_return;
}

} // namespace devices

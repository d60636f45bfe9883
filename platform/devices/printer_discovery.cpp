/*
 * Puts a process-wide discovery port over two sources and merges them into one list. The first is
 * a Bluetooth LE scan restarted round after round, its sightings kept in a BluetoothSightings. The
 * second is the CUPS printer list, polled every two seconds on a pool thread. Each change in
 * either source emits the whole list, Bluetooth printers first. The port is created on first use,
 * and tests can replace or drop it.
 */
#include "platform/devices/printer_discovery.h"

#include "platform/devices/bluetooth_sightings.h"
#include "platform/devices/cups_client.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace devices {
namespace {

constexpr int kPollMs = 2000;
// One round of the Bluetooth scan: a printer that stays silent for a whole round is gone.
constexpr int kScanRoundMs = 12000;

// The print system's printers by name; none when the scheduler cannot be reached (its answer is
// then an error, not an empty list).
struct CupsListing {
    bool reachable = false;
    QStringList names;
};

CupsListing listCups()
{
    CupsListing listing;
    const CupsClient* cups = CupsClient::get();
    if (!cups)
        return listing;
    cups_dest_t* dests = nullptr;
    const int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
    // A positive count proves the scheduler answered. With no printers, the last status tells an
    // empty list (a successful IPP status, at most OK_CONFLICTING) from a failed request.
    listing.reachable = count > 0 || cups->lastError() <= IPP_STATUS_OK_CONFLICTING;
    for (int i = 0; i < count; ++i)
        listing.names << QString::fromUtf8(dests[i].name);
    cups->freeDests(count, dests);
    return listing;
}

class SystemPrinterDiscovery : public PrinterDiscoveryPort {
public:
    SystemPrinterDiscovery()
    {
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, [this] { pollUsb(); });
    }

    bool available(Kind kind) const override
    {
        if (kind == Kind::BluetoothLowEnergy)
            return !QBluetoothLocalDevice::allDevices().isEmpty();
        // This is the reachability of the last poll. It starts true, so before any poll has
        // answered, the print system counts as available.
        return m_cupsReachable;
    }

    void start(Kind kind) override
    {
        // A USB search skips the availability check, because only a poll can update
        // m_cupsReachable; a failed poll would otherwise stop the search for good.
        if (kind == Kind::Usb) {
            pollUsb();
            m_poll.start();
            return;
        }
        if (!available(kind))
            return;
        // The agent and its connections are made once and reused by every later search.
        if (!m_agent) {
            m_agent = new QBluetoothDeviceDiscoveryAgent(this);
            m_agent->setLowEnergyDiscoveryTimeout(kScanRoundMs);
            connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                    [this](const QBluetoothDeviceInfo& info) { found(info); });
            connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                    [this](const QBluetoothDeviceInfo& info) { found(info); });
            connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { roundEnded(); });
        }
        // A new search starts from nothing: what an earlier one heard may be gone.
        m_scanning = false;
        // m_scanning was cleared first, so roundEnded does not restart the agent while it is being
        // stopped and emptied.
        m_agent->stop();
        m_sightings.clear();
        // With the sightings empty, this report carries only the USB printers, so listeners drop
        // the earlier Bluetooth ones at once.
        report();
        m_scanning = true;
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    void stop() override
    {
        m_poll.stop();
        m_scanning = false;
        if (m_agent)
            m_agent->stop();
    }

private:
    void found(const QBluetoothDeviceInfo& info)
    {
        // Devices that advertise no name are ignored.
        if (info.name().isEmpty())
            return;
        // When the system gives no device address, the device UUID text serves as the id.
        const QString address = info.address().isNull() ? info.deviceUuid().toString() : info.address().toString();
        // A report goes out only when heard returns true.
        if (m_sightings.heard({Kind::BluetoothLowEnergy, address, info.name(), false, {}, {}}))
            report();
    }

    // The round ended: drop the silent printers and scan on while the search lasts.
    void roundEnded()
    {
        // After stop(), the round that is ending does not start another.
        if (!m_scanning)
            return;
        if (m_sightings.endRound())
            report();
        // Each round ends after kScanRoundMs through the agent's LE timeout; restarting here keeps
        // the search going until stop().
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    void pollUsb()
    {
        // At most one listing runs at a time, so timer ticks during a slow scheduler call are
        // skipped.
        if (m_polling)
            return;
        m_polling = true;
        QPointer<SystemPrinterDiscovery> self(this);
        // The scheduler call blocks until it answers: off the event loop.
        QThreadPool::globalInstance()->start([self] {
            const CupsListing listing = listCups();
            // The result is queued to the application object's thread, so all members change only
            // there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, listing] {
                    // If the discovery was destroyed while the call ran (for example by
                    // resetInstance), the listing is dropped.
                    if (!self)
                        return;
                    self->m_polling = false;
                    self->m_cupsReachable = listing.reachable;
                    self->m_usb.clear();
                    for (const QString& name : listing.names)
                        self->m_usb.append({Kind::Usb, name, name, true, name, QStringLiteral("N/A")});
                    self->report();
                },
                Qt::QueuedConnection);
        });
    }

    void report() { emit devicesChanged(m_sightings.printers() + m_usb); }

    QTimer m_poll;
    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
    BluetoothSightings m_sightings;
    bool m_scanning = false;
    QList<DiscoveredPrinter> m_usb;
    bool m_polling = false;
    // Starts true, so available(Usb) is true until a poll finds the scheduler unreachable.
    bool m_cupsReachable = true;
};

std::unique_ptr<PrinterDiscoveryPort>& printerDiscoverySlot()
{
    static std::unique_ptr<PrinterDiscoveryPort> port;
    return port;
}

} // namespace

PrinterDiscoveryPort& PrinterDiscoveryPort::instance()
{
    if (!printerDiscoverySlot())
        printerDiscoverySlot() = std::make_unique<SystemPrinterDiscovery>();
    return *printerDiscoverySlot();
}

void PrinterDiscoveryPort::setInstance(std::unique_ptr<PrinterDiscoveryPort> port)
{
    // Replacing the port destroys the previous one.
    printerDiscoverySlot() = std::move(port);
}

void PrinterDiscoveryPort::resetInstance()
{
    printerDiscoverySlot().reset();
}

} // namespace devices

#pragma once
// Finding printers to set up: Bluetooth LE printers that advertise a name, and the printers the
// machine's print system (CUPS) knows, polled while a search runs. One instance for the process;
// tests put a double in its place. Each report carries the whole current list: a Bluetooth
// printer silent for a whole round of the scan, or heard only before a new search started, is
// no longer in it.

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace devices {

struct DiscoveredPrinter {
    enum class Kind { BluetoothLowEnergy, Usb };
    Kind kind = Kind::Usb;
    QString address; // the Bluetooth device id, or the print system's printer name
    QString name;
    bool connected = false;
    QString vendorId;
    QString productId;
    bool operator==(const DiscoveredPrinter&) const = default;
};

class PrinterDiscoveryPort : public QObject {
    Q_OBJECT
public:
    using Kind = DiscoveredPrinter::Kind;
    ~PrinterDiscoveryPort() override = default;

    // Whether this machine can look for printers of the kind at all (a Bluetooth adapter, a
    // reachable print system).
    virtual bool available(Kind kind) const = 0;
    // Starts (or restarts) a search; a search that cannot start reports nothing.
    virtual void start(Kind kind) = 0;
    virtual void stop() = 0;

    static PrinterDiscoveryPort& instance();
    static void setInstance(std::unique_ptr<PrinterDiscoveryPort> port);
    static void resetInstance();

signals:
    void devicesChanged(const QList<devices::DiscoveredPrinter>& devices);
};

} // namespace devices

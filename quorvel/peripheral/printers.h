#pragma once
// The one place where bytes leave the system for a printer, the printer constants stored in a
// printer's settings, and how a network printer's address is read.

#include "base/src/constant/enum_info.h"
#include "platform/devices/ble_printer.h"
#include "platform/devices/spooler.h"
#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_master.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

enum class PrinterInterface { ETHERNET, BLUETOOTH, USB };
QUORVEL_ENUM_INFO(PrinterInterface, "ETHERNET", "BLUETOOTH", "USB")

enum class PrinterMode { RECEIPT, LABEL_TSPL, LABEL_CPCL };
QUORVEL_ENUM_INFO(PrinterMode, "RECEIPT", "LABEL_TSPL", "LABEL_CPCL")

namespace PrinterInterfaces {
// The interfaces offered for a new choice; stored BLUETOOTH printers are still printed to.
QList<PrinterInterface> all();
} // namespace PrinterInterfaces
namespace PrinterModes {
QList<PrinterMode> all();
// "Receipt", "Label (TSPL)", "Label (CPCL)" in the current language.
QString spell(PrinterMode mode);
} // namespace PrinterModes

// Host and port of a network printer: the address is read as the authority of an http URI,
// and the http default (no port, or 80) means the raw printing port 9100.
namespace PrinterAddress {
QString hostname(const std::optional<QString>& address);
int port(const std::optional<QString>& address);
} // namespace PrinterAddress

// The network address parts of a stored printer.
struct PrinterExtension {
    static QString hostname(const Printer& printer) { return PrinterAddress::hostname(printer.address()); }
    static int port(const Printer& printer) { return PrinterAddress::port(printer.address()); }
};

enum class PrintOutcome {
    Printed,         // the whole stream was delivered
    UnableToConnect, // the printer could not be reached; the user has been told
    DeliveryFailed,  // reached, but the stream did not get through (broken link, stalled
                     // printer, spooler refusal)
    NotSent,         // the printer's interface is none of the known ones
};

class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The shared thermal-printer service: the ports the deliveries go through. Created on first
// use; tests put doubles in its place. Waits and pacing run on the application's clock
// (bloc::Clock::instance()).
class ThermalPrinterService {
public:
    static ThermalPrinterService& getInstance();
    static void resetInstance();

    devices::BlePrinterPort& ble();
    devices::SpoolerPort& spooler();
    // Shows the error overlay with the message and completes when it is closed.
    QCoro::Task<> showError(QString message) const;

    void setBle(std::unique_ptr<devices::BlePrinterPort> port) { m_ble = std::move(port); }
    void setSpooler(std::unique_ptr<devices::SpoolerPort> port) { m_spooler = std::move(port); }
    void setErrorPresenter(std::function<QCoro::Task<>(QString message)> presenter)
    {
        m_presentError = std::move(presenter);
    }

private:
    ThermalPrinterService() = default;

    std::unique_ptr<devices::BlePrinterPort> m_ble;
    std::unique_ptr<devices::SpoolerPort> m_spooler;
    std::function<QCoro::Task<>(QString message)> m_presentError;
};

class Printers {
public:
    // Drawer-kick commands offered by the printer form: display name and decimal byte values
    // separated by ";".
    static const QList<QPair<QString, QString>>& CASH_DRAWER_COMMANDS();

    static constexpr int kDefaultConnectTimeoutMs = 100;
    static constexpr int kRawPrintPort = 9100;
    static constexpr int kSelfServiceQrModuleSize = 8;
    static inline const QString kSpoolerDocumentName = QStringLiteral("ESC/POS Print Job");

    // Delivers a finished stream (ESC/POS, TSPL or CPCL) over the printer's interface.
    // A printer that cannot be reached shows "unable_to_connect" (translated) and completes once the user has
    // closed it. Throws PrinterError before sending anything for a Bluetooth printer without an
    // address and for a USB address without ":".
    static QCoro::Task<PrintOutcome> print(QByteArray bytes, Printer printer);

    // The sheet customers scan to order from their own phone: the outlet's name, address and
    // phone, the QR code of the web ordering page for the outlet (and the facility, when given),
    // and the facility's name and seats. Does nothing while no outlet is current.
    static QCoro::Task<void> printSelfServiceQrCode(std::optional<Facility> facility, Printer printer);
    // The bytes of that sheet for the printer.
    static QByteArray selfServiceQrSheet(const std::optional<Facility>& facility, const Printer& printer);

    // The test print of the printer form: the sample receipt in style 1 for mode "RECEIPT", the
    // sample labels otherwise, with the printer's current (possibly unsaved) settings.
    static QCoro::Task<PrintOutcome> test(Printer printer);
};

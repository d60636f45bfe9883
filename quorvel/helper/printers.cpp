/*
 * Sends raw print bytes to a thermal printer over the route named by the printer's interface
 * string. The three routes are TCP to a host and port parsed from the address, Bluetooth LE
 * through the service's port, and the system spooler. Printers::print turns the name into an enum
 * and dispatches. Each route maps its transport status to a PrintOutcome, and every connect
 * failure passes through unableToConnect so the error is shown first. ThermalPrinterService is a
 * lazily built process-wide instance that also builds its Bluetooth and spooler ports on first
 * use, and resetInstance drops it together with them.
 */
#include "quorvel/helper/printers.h"

#include "devices/tcp_printer_link.h"
#include "platform/bloc/clock.h"

#include <QDebug>
#include <QUrl>

namespace {

// getInstance and resetInstance share this one slot, and resetting it destroys the service along
// with any ports it created.
std::unique_ptr<ThermalPrinterService>& instanceSlot()
{
    static std::unique_ptr<ThermalPrinterService> instance;
    return instance;
}

// Common ending for every failed connect: showError receives the "unable_to_connect" key before
// UnableToConnect is returned.
QCoro::Task<PrintOutcome> unableToConnect()
{
    co_await ThermalPrinterService::getInstance().showError(QStringLiteral("unable_to_connect"));
    co_return PrintOutcome::UnableToConnect;
}

// bytes and printer are taken by value, so the coroutine frame owns them across the suspension in
// printOverTcp.
QCoro::Task<PrintOutcome> printOverNetwork(QByteArray bytes, Printer printer)
{
    const QString host = PrinterAddress::hostname(printer.address());
    const int port = PrinterAddress::port(printer.address());
    devices::TcpPrintOptions options;
    // When param1 is set it gives the connect timeout in milliseconds; otherwise
    // kDefaultConnectTimeoutMs applies.
    options.connectTimeout = std::chrono::milliseconds(printer.param1().value_or(Printers::kDefaultConnectTimeoutMs));
    const devices::TcpPrintStatus status = co_await devices::printOverTcp(
        host, quint16(port), bytes, options, bloc::Clock::instance());
    // Only Sent counts as success. A failed connect shows the error, while a write that breaks off
    // or stalls is only logged and reported as DeliveryFailed.
    switch (status) {
    case devices::TcpPrintStatus::Sent: co_return PrintOutcome::Printed;
    case devices::TcpPrintStatus::ConnectFailed: co_return co_await unableToConnect();
    case devices::TcpPrintStatus::WriteFailed:
        qWarning().noquote() << "printer" << host << port << "broke off the connection while printing";
        co_return PrintOutcome::DeliveryFailed;
    case devices::TcpPrintStatus::WriteTimedOut:
        qWarning().noquote() << "printer" << host << port << "stopped taking data; print abandoned";
        co_return PrintOutcome::DeliveryFailed;
    }
    co_return PrintOutcome::DeliveryFailed;
}

QCoro::Task<PrintOutcome> printOverBluetooth(QByteArray bytes, Printer printer)
{
    // A missing or empty address throws PrinterError instead of returning an outcome.
    if (!printer.address() || printer.address()->isEmpty())
        throw PrinterError("Bluetooth printer without an address");
    ThermalPrinterService& service = ThermalPrinterService::getInstance();
    devices::BlePrinterPort& ble = service.ble();
    const QString address = *printer.address();

    // A connected device is used as is, and a disconnected one is connected first under the
    // printer's name or an empty string. A device that is connecting or disconnecting counts as
    // unreachable and is not waited on.
    switch (ble.state(address)) {
    case devices::BleConnectionState::Connected: break;
    case devices::BleConnectionState::Disconnected:
        if (!co_await ble.connectDevice(address, printer.name().value_or(QString())))
            co_return co_await unableToConnect();
        break;
    case devices::BleConnectionState::Connecting:
    case devices::BleConnectionState::Disconnecting: co_return co_await unableToConnect();
    }

    const bool written = co_await devices::writeInSlices(ble, address, bytes, bloc::Clock::instance());
    // A param2 of 1 disconnects after every write. The disconnect happens before the result is
    // checked, so a failed write disconnects too.
    if (printer.param2() == 1)
        co_await ble.disconnectDevice(address);
    if (!written) {
        qWarning().noquote() << "Bluetooth printer" << address << "did not take the whole print";
        co_return PrintOutcome::DeliveryFailed;
    }
    co_return PrintOutcome::Printed;
}

QCoro::Task<PrintOutcome> printToSpooler(QByteArray bytes, Printer printer)
{
    const QString address = printer.address().value_or(QString());
    // Only the part before the first colon names the spooler printer, so "Counter:1234" prints to
    // "Counter". An address with no colon throws.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0)
        throw PrinterError("USB printer address without a product part");
    const QString printerName = address.left(colon);
    const devices::SpoolStatus status = co_await ThermalPrinterService::getInstance().spooler().printRaw(
        printerName, Printers::kSpoolerDocumentName, bytes);
    // Any status other than Printed is logged and becomes DeliveryFailed.
    if (status == devices::SpoolStatus::Printed)
        co_return PrintOutcome::Printed;
    qWarning().noquote() << "system printer" << printerName << "did not take the print job";
    co_return PrintOutcome::DeliveryFailed;
}

} // namespace

QString printerInterfaceName(PrinterInterface value)
{
    switch (value) {
    case PrinterInterface::ETHERNET: return QStringLiteral("ETHERNET");
    case PrinterInterface::BLUETOOTH: return QStringLiteral("BLUETOOTH");
    case PrinterInterface::USB: return QStringLiteral("USB");
    }
    // An unlisted value gives an empty string, which printerInterfaceFromName matches to no
    // interface.
    return {};
}

std::optional<PrinterInterface> printerInterfaceFromName(const QString& name)
{
    // The names are compared exactly and case-sensitively, so "usb" maps to nothing. All three
    // interfaces are accepted here, including BLUETOOTH, which PrinterInterfaces::all leaves out.
    for (PrinterInterface v : {PrinterInterface::ETHERNET, PrinterInterface::BLUETOOTH, PrinterInterface::USB})
        if (printerInterfaceName(v) == name)
            return v;
    return std::nullopt;
}

QString printerModeName(PrinterMode value)
{
    switch (value) {
    case PrinterMode::RECEIPT: return QStringLiteral("RECEIPT");
    case PrinterMode::LABEL_TSPL: return QStringLiteral("LABEL_TSPL");
    case PrinterMode::LABEL_CPCL: return QStringLiteral("LABEL_CPCL");
    }
    return {};
}

std::optional<PrinterMode> printerModeFromName(const QString& name)
{
    // A name matches only the modes that PrinterModes::all lists.
    for (PrinterMode v : PrinterModes::all())
        if (printerModeName(v) == name)
            return v;
    return std::nullopt;
}

QList<PrinterInterface> PrinterInterfaces::all()
{
    return {PrinterInterface::ETHERNET, PrinterInterface::USB};
}

QList<PrinterMode> PrinterModes::all()
{
    return {PrinterMode::RECEIPT, PrinterMode::LABEL_TSPL, PrinterMode::LABEL_CPCL};
}

namespace PrinterAddress {

namespace {
QUrl asUrl(const std::optional<QString>& address)
{
    return QUrl(QStringLiteral("http://") + address.value_or(QString()));
}
} // namespace

QString hostname(const std::optional<QString>& address)
{
    const QUrl url = asUrl(address);
    return url.isValid() ? url.host() : QString();
}

int port(const std::optional<QString>& address)
{
    const QUrl url = asUrl(address);
    // An address that QUrl rejects falls back to kRawPrintPort.
    if (!url.isValid())
        return Printers::kRawPrintPort;
    const int p = url.port(80);
    return p == 80 ? Printers::kRawPrintPort : p;
}

} // namespace PrinterAddress

ThermalPrinterService& ThermalPrinterService::getInstance()
{
    auto& slot = instanceSlot();
    // The service is built on the first call, and after resetInstance the next call builds a fresh
    // one.
    if (!slot)
        slot.reset(new ThermalPrinterService());
    return *slot;
}

void ThermalPrinterService::resetInstance()
{
    instanceSlot().reset();
}

devices::BlePrinterPort& ThermalPrinterService::ble()
{
    // The port is built on first use, so a service that never prints over Bluetooth never
    // constructs a QtBlePrinterPort.
    if (!m_ble)
        m_ble = std::make_unique<devices::QtBlePrinterPort>();
    return *m_ble;
}

devices::SpoolerPort& ThermalPrinterService::spooler()
{
    // The CUPS spooler follows the same lazy pattern.
    if (!m_spooler)
        m_spooler = std::make_unique<devices::CupsSpooler>();
    return *m_spooler;
}

QCoro::Task<> ThermalPrinterService::showError(QString key) const
{
    // An installed presenter shows the key; without one, the key is only logged as a warning.
    if (m_presentError) {
        co_await m_presentError(key);
        co_return;
    }
    qWarning().noquote() << "printing:" << key;
}

const QList<QPair<QString, QString>>& Printers::CASH_DRAWER_COMMANDS()
{
    // Built once, on the first call. Each pair holds a label and a semicolon-separated command
    // string.
    static const QList<QPair<QString, QString>> commands{
        {QStringLiteral("General"), QStringLiteral("27;112;0;60;255")},
        {QStringLiteral("Sunmi T1/T2"), QStringLiteral("16;20;0;0;0")},
    };
    return commands;
}

QCoro::Task<PrintOutcome> Printers::print(QByteArray bytes, Printer printer)
{
    // An absent or unrecognised interface name returns NotSent without touching any transport.
    const std::optional<PrinterInterface> via =
        printer.interface() ? printerInterfaceFromName(*printer.interface()) : std::nullopt;
    if (!via)
        co_return PrintOutcome::NotSent;
    switch (*via) {
    case PrinterInterface::ETHERNET: co_return co_await printOverNetwork(bytes, printer);
    case PrinterInterface::BLUETOOTH: co_return co_await printOverBluetooth(bytes, printer);
    case PrinterInterface::USB: co_return co_await printToSpooler(bytes, printer);
    }
    co_return PrintOutcome::NotSent;
}

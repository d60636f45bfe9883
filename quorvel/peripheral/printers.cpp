/*
 * Delivers finished print streams to printers over the network, Bluetooth or the system spooler,
 * and builds the self-service QR sheet and the printer test print. Printers::print picks a
 * delivery path from the stored interface name, and each path reports a PrintOutcome. A path that
 * cannot connect first shows the shared error and waits for it to be closed. The deliveries reach
 * their ports through the lazily created ThermalPrinterService singleton, whose Bluetooth port,
 * spooler and error presenter can be replaced before use. The network path reads host and port
 * through PrinterAddress.
 */
#include "quorvel/peripheral/printers.h"

#include "base/src/widget/base_overlays.h"
#include "platform/bloc/clock.h"
#include "platform/devices/tcp_printer_link.h"
#include "platform/i18n/translator.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/label_print_holder.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/other/custom_generator.h"
#include "quorvel/peripheral/print_dispatch.h"

#include <QDebug>
#include <QUrl>

namespace {

// Owner of the service singleton: a function-local static, so getInstance and resetInstance share
// one slot and it is only built on the first call.
std::unique_ptr<ThermalPrinterService>& printersSlot()
{
    static std::unique_ptr<ThermalPrinterService> instance;
    return instance;
}

// Shared ending of every failed connection: the translated message is shown and awaited, so the
// print call completes only after the user has closed it.
QCoro::Task<PrintOutcome> unableToConnect()
{
    co_await ThermalPrinterService::getInstance().showError(i18n::tr("unable_to_connect"));
    co_return PrintOutcome::UnableToConnect;
}

QCoro::Task<PrintOutcome> printOverNetwork(QByteArray bytes, Printer printer)
{
    const QString host = PrinterAddress::hostname(printer.address());
    const int port = PrinterAddress::port(printer.address());
    devices::TcpPrintOptions options;
    // param1 holds the connect timeout in milliseconds; when unset, 100 ms is used.
    options.connectTimeout = std::chrono::milliseconds(printer.param1().value_or(Printers::kDefaultConnectTimeoutMs));
    // Label printers speak TSPL or CPCL, where the ESC/POS status request would be printed.
    options.statusRequest
        = printer.mode() != QLatin1String("LABEL_TSPL") && printer.mode() != QLatin1String("LABEL_CPCL");
    const devices::TcpPrintStatus status
        = co_await devices::printOverTcp(host, quint16(port), bytes, options, bloc::Clock::instance());
    // Only Sent counts as printed, and ConnectFailed is the one status the user is shown;
    // WriteFailed and WriteTimedOut are logged, PrinterNotReady is not, and all three return
    // DeliveryFailed.
    switch (status) {
    case devices::TcpPrintStatus::Sent:
        co_return PrintOutcome::Printed;
    case devices::TcpPrintStatus::ConnectFailed:
        co_return co_await unableToConnect();
    case devices::TcpPrintStatus::WriteFailed:
        qWarning().noquote() << "printer" << host << port << "broke off the connection before taking the whole print";
        co_return PrintOutcome::DeliveryFailed;
    case devices::TcpPrintStatus::WriteTimedOut:
        qWarning().noquote() << "printer" << host << port << "stopped taking data; print abandoned";
        co_return PrintOutcome::DeliveryFailed;
    case devices::TcpPrintStatus::PrinterNotReady:
        co_return PrintOutcome::DeliveryFailed;
    }
    // Reached only for a status value outside the listed cases.
    co_return PrintOutcome::DeliveryFailed;
}

QCoro::Task<PrintOutcome> printOverBluetooth(QByteArray bytes, Printer printer)
{
    // Checked before any port is touched, so a printer without an address throws instead of
    // returning an outcome.
    if (!printer.address() || printer.address()->isEmpty())
        throw PrinterError("Bluetooth printer without an address");
    ThermalPrinterService& service = ThermalPrinterService::getInstance();
    devices::BlePrinterPort& ble = service.ble();
    const QString address = *printer.address();

    // A link that is still connecting or disconnecting is treated as unreachable rather than
    // waited on.
    switch (ble.state(address)) {
    case devices::BleConnectionState::Connected:
        break;
    case devices::BleConnectionState::Disconnected:
        // Connects on demand, passing the printer's name, or an empty one when it has none.
        if (!co_await ble.connectDevice(address, printer.name().value_or(QString())))
            co_return co_await unableToConnect();
        break;
    case devices::BleConnectionState::Connecting:
    case devices::BleConnectionState::Disconnecting:
        co_return co_await unableToConnect();
    }

    // The stream is written in slices paced on the application clock; the result is held until
    // after the optional disconnect.
    const bool written = co_await devices::writeInSlices(ble, address, bytes, bloc::Clock::instance());
    // With param2 equal to 1 the link is dropped after every print, whether or not the whole
    // stream went through.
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
    // A USB address is the spooler's printer name, a colon and a further part; only the text
    // before the first colon is used, so "Kitchen:1234" prints to "Kitchen".
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0)
        throw PrinterError("USB printer address without a product part");
    const QString printerName = address.left(colon);
    // Every job is submitted under the same fixed document name.
    const devices::SpoolStatus status = co_await ThermalPrinterService::getInstance().spooler().printRaw(
        printerName, Printers::kSpoolerDocumentName, bytes);
    if (status == devices::SpoolStatus::Printed)
        co_return PrintOutcome::Printed;
    qWarning().noquote() << "system printer" << printerName << "did not take the print job";
    co_return PrintOutcome::DeliveryFailed;
}

} // namespace

// BLUETOOTH is left out of the offered choices, yet Printers::print still delivers to stored
// Bluetooth printers.
QList<PrinterInterface> PrinterInterfaces::all()
{
    return {PrinterInterface::ETHERNET, PrinterInterface::USB};
}

QList<PrinterMode> PrinterModes::all()
{
    // Every declared mode, in enum order.
    return enumValues<PrinterMode>();
}

QString PrinterModes::spell(PrinterMode mode)
{
    switch (mode) {
    case PrinterMode::RECEIPT:
        return i18n::tr("receipt");
    case PrinterMode::LABEL_TSPL:
        return i18n::tr("label") + QStringLiteral(" (TSPL)");
    case PrinterMode::LABEL_CPCL:
        return i18n::tr("label") + QStringLiteral(" (CPCL)");
    }
    // Empty for a value outside the enum.
    return {};
}

namespace PrinterAddress {

namespace {
// Prefixing a scheme lets QUrl split host and port; an unset address becomes a bare scheme.
QUrl asUrl(const std::optional<QString>& address)
{
    return QUrl(QStringLiteral("http://") + address.value_or(QString()));
}
} // namespace

QString hostname(const std::optional<QString>& address)
{
    const QUrl url = asUrl(address);
    // An address that QUrl rejects yields an empty host.
    return url.isValid() ? url.host() : QString();
}

int port(const std::optional<QString>& address)
{
    const QUrl url = asUrl(address);
    if (!url.isValid())
        return Printers::kRawPrintPort;
    // Port 80 stands for "none given" because it is the http default, so an explicit ":80" also
    // maps to 9100.
    const int p = url.port(80);
    return p == 80 ? Printers::kRawPrintPort : p;
}

} // namespace PrinterAddress

ThermalPrinterService& ThermalPrinterService::getInstance()
{
    auto& slot = printersSlot();
    // Created on first use; after resetInstance the next call builds a fresh service, without any
    // ports or presenter that were set on the old one.
    if (!slot)
        slot.reset(new ThermalPrinterService());
    return *slot;
}

void ThermalPrinterService::resetInstance()
{
    printersSlot().reset();
}

devices::BlePrinterPort& ThermalPrinterService::ble()
{
    // The default port is built lazily, unless setBle put one in place first.
    if (!m_ble)
        m_ble = std::make_unique<devices::QtBlePrinterPort>();
    return *m_ble;
}

devices::SpoolerPort& ThermalPrinterService::spooler()
{
    if (!m_spooler)
        m_spooler = std::make_unique<devices::CupsSpooler>();
    return *m_spooler;
}

QCoro::Task<> ThermalPrinterService::showError(QString message) const
{
    // A presenter set through setErrorPresenter replaces the overlay.
    if (m_presentError)
        co_await m_presentError(message);
    else
        co_await BaseOverlays::error(message);
}

const QList<QPair<QString, QString>>& Printers::CASH_DRAWER_COMMANDS()
{
    // Built once on the first call and shared by every caller.
    static const QList<QPair<QString, QString>> commands{
        {QStringLiteral("General"), QStringLiteral("27;112;0;60;255")},
        {QStringLiteral("Sunmi T1/T2"), QStringLiteral("16;20;0;0;0")},
    };
    return commands;
}

QCoro::Task<PrintOutcome> Printers::print(QByteArray bytes, Printer printer)
{
    // The interface is stored as a name; a missing or unknown name yields NotSent without any
    // delivery.
    const std::optional<PrinterInterface> via
        = printer.interface() ? enumFromName<PrinterInterface>(*printer.interface()) : std::nullopt;
    if (!via)
        co_return PrintOutcome::NotSent;
    switch (*via) {
    case PrinterInterface::ETHERNET:
        co_return co_await printOverNetwork(bytes, printer);
    case PrinterInterface::BLUETOOTH:
        co_return co_await printOverBluetooth(bytes, printer);
    case PrinterInterface::USB:
        co_return co_await printToSpooler(bytes, printer);
    }
    co_return PrintOutcome::NotSent;
}

QByteArray Printers::selfServiceQrSheet(const std::optional<Facility>& facility, const Printer& printer)
{
    // Reads the current outlet directly; printSelfServiceQrCode checks that one exists before it
    // calls this.
    const api::OutletItem& outlet = Privates::currentOutlet();
    // The generator is sized from the printer's paper width, and open writes the preamble with its
    // font, line width and header feed; every designer call below writes through this same
    // generator.
    CustomGenerator g(CustomGenerator::paperSizeFor(int(printer.paperWidth())));
    QByteArray out = g.open(printer.fontType(), int(printer.maxCharactersInOneLine()), int(printer.lineFeedHeader()));
    out += ReceiptDesigners::oneColumn(outlet.name, {.customGenerator = &g}).bytes;
    out += ReceiptDesigners::oneColumn(outlet.address, {.customGenerator = &g}).bytes;
    out += ReceiptDesigners::oneColumn(outlet.phoneNumber, {.customGenerator = &g}).bytes;
    out += ReceiptDesigners::divider({.customGenerator = &g}).bytes;
    out += ReceiptDesigners::oneColumn(i18n::tr("scan_qr_code_below_to_order").toUpper(), {.customGenerator = &g})
               .bytes;
    out += ReceiptDesigners::space({.customGenerator = &g}).bytes;

    // The link is the stored base path plus the outlet code, and the table id when a facility is
    // given; for example, base B, code C and facility 5 give B?code=C&table=5.
    QString link = Preferences::getString(PreferenceKey::WEB_ORDER_BASE_PATH).value_or(QString())
        + QStringLiteral("?code=") + outlet.code.value_or(QString());
    if (facility)
        link += QStringLiteral("&table=") + QString::number(facility->id());
    out += g.qrcode(link, kSelfServiceQrModuleSize);

    if (facility) {
        out += ReceiptDesigners::space({.customGenerator = &g}).bytes;
        out += ReceiptDesigners::oneColumn(Privates::facilityLabel() + QStringLiteral(" : ")
                                               + facility->name().value_or(QString()),
                                           {.customGenerator = &g})
                   .bytes;
        // The seats line is printed only for a capacity of at least one.
        if (facility->capacity() >= 1)
            out += ReceiptDesigners::oneColumn(QStringLiteral("Pax : ") + Formats::spell(facility->capacity()),
                                               {.customGenerator = &g})
                       .bytes;
    }
    // The footer feed and then the cut end the sheet.
    out += g.feed(int(printer.lineFeedFooter()));
    out += g.cut();
    return out;
}

QCoro::Task<void> Printers::printSelfServiceQrCode(std::optional<Facility> facility, Printer printer)
{
    // Nothing is built or printed without a current outlet; the outcome of print is discarded.
    if (!Privates::hasCurrentOutlet())
        co_return;
    co_await print(selfServiceQrSheet(facility, printer), printer);
}

QCoro::Task<PrintOutcome> Printers::test(Printer printer)
{
    QByteArray bytes;
    // Compares the stored mode string, so any mode other than exactly RECEIPT gets the label
    // sample.
    if (printer.mode() == QLatin1String("RECEIPT"))
        bytes = co_await PrintDocuments::getInstance().sampleReceipt(printer);
    else
        bytes = co_await LabelPrintHolder::dummy().ticket(printer);
    co_return co_await print(bytes, printer);
}

// Delivery of finished streams to network, Bluetooth and system printers.
#include "quorvel/peripheral/printers.h"

#include "quorvel/helper/preference/preferences.h"
#include "quorvel/peripheral/print_dispatch.h"

#include "platform/bloc/virtual_clock.h"
#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Only the interface, the address and the two params vary; every other setting is fixed and the
// name is always "Kasir". The tests below show two uses of the params: param1 is the network
// connect time-out in milliseconds, and param2 equal to 1 makes a Bluetooth printer disconnect
// after printing.
Printer makePrinter(const QString& interface, std::optional<QString> address, std::optional<qint64> param1 = {},
                    std::optional<qint64> param2 = {})
{
    return Printer(objectdb::ObjectId::generate(), 80, 48, QStringLiteral("FONT_A"), false, 0, 0, true,
                   QStringLiteral("STYLE_1"), false, false, QStringLiteral("EACH_CATEGORY"), QStringLiteral("ALWAYS"),
                   false, 40, 30, 0, 0, 20,
                   Printer::Named{.name = QStringLiteral("Kasir"),
                                  .interface = interface,
                                  .address = address,
                                  .param1 = param1,
                                  .param2 = param2});
}

// A Bluetooth port that answers from its own fields. state() returns current whatever the address,
// and the counters and slices record what the service asked for.
class FakeBle : public devices::BlePrinterPort {
public:
    devices::BleConnectionState current = devices::BleConnectionState::Disconnected;
    bool connectSucceeds = true;
    int connects = 0;
    int disconnects = 0;
    QList<QByteArray> slices;

    devices::BleConnectionState state(const QString&) const override { return current; }
    // Only a successful connect moves current to Connected; a failed one leaves the state
    // unchanged.
    QCoro::Task<bool> connectDevice(QString, QString) override
    {
        ++connects;
        if (connectSucceeds)
            current = devices::BleConnectionState::Connected;
        co_return connectSucceeds;
    }
    QCoro::Task<bool> writeSlice(QString, QByteArray slice) override
    {
        slices.append(slice);
        co_return true;
    }
    QCoro::Task<> disconnectDevice(QString) override
    {
        ++disconnects;
        current = devices::BleConnectionState::Disconnected;
        co_return;
    }
};

// A system spooler that records every raw job and replies with answer, so a test can make the
// spooler refuse.
class FakeSpooler : public devices::SpoolerPort {
public:
    struct Job {
        QString printer;
        QString document;
        QByteArray bytes;
    };
    QList<Job> jobs;
    devices::SpoolStatus answer = devices::SpoolStatus::Printed;

    QCoro::Task<devices::SpoolStatus> printRaw(QString printerName, QString documentName, QByteArray bytes) override
    {
        jobs.append({printerName, documentName, bytes});
        co_return answer;
    }
};

class PrintersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service is a singleton. Resetting it first makes the fakes installed below the ones
        // every print in the test uses.
        ThermalPrinterService::resetInstance();
        auto& service = ThermalPrinterService::getInstance();
        auto ble = std::make_unique<FakeBle>();
        // Raw pointers are kept after ownership passes to the service. They stay valid until
        // TearDown resets it.
        m_ble = ble.get();
        service.setBle(std::move(ble));
        auto spooler = std::make_unique<FakeSpooler>();
        m_spooler = spooler.get();
        service.setSpooler(std::move(spooler));
        service.setErrorPresenter([this](QString key) -> QCoro::Task<> {
            m_errors.append(key);
            co_return;
        });
    }
    void TearDown() override
    {
        ThermalPrinterService::resetInstance();
        // Some tests install a virtual clock; resetting it here keeps that clock out of later
        // tests.
        bloc::Clock::resetInstance();
    }

    // Puts a virtual clock in place of the application's clock.
    bloc::VirtualClock& virtualClock()
    {
        // Tests then move time with advance() instead of waiting. The returned reference is usable
        // only while the clock singleton holds this shared pointer, that is, until TearDown.
        auto clock = std::make_shared<bloc::VirtualClock>();
        bloc::Clock::setInstance(clock);
        return *clock;
    }

    PrintOutcome print(const QByteArray& bytes, const Printer& printer)
    {
        // Runs the print to completion and returns its outcome. Exceptions thrown by the print
        // reach the caller.
        return testsupport::runTask(Printers::print(bytes, printer));
    }

    FakeBle* m_ble = nullptr;
    FakeSpooler* m_spooler = nullptr;
    QStringList m_errors;
};

TEST(PrinterAddressTest, HostAndPortOfANetworkPrinter)
{
    const struct {
        std::optional<QString> address;
        QString host;
        int port;
    } cases[] = {
        {QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.20"), 9100},
        {QStringLiteral("192.168.1.20:80"), QStringLiteral("192.168.1.20"), 9100},
        {QStringLiteral("192.168.1.20:9101"), QStringLiteral("192.168.1.20"), 9101},
        {QStringLiteral("printer.lan"), QStringLiteral("printer.lan"), 9100},
        {QStringLiteral("192.168.1.20:abc"), QString(), 9100},
        {std::nullopt, QString(), 9100},
    };
    // A missing port gives 9100, and so does ":80", while ":9101" is kept. An unparsable port
    // empties the host, and no address gives an empty host with 9100.
    for (const auto& c : cases) {
        EXPECT_EQ(PrinterAddress::hostname(c.address), c.host) << c.address.value_or("<none>").toStdString();
        EXPECT_EQ(PrinterAddress::port(c.address), c.port) << c.address.value_or("<none>").toStdString();
    }
    const Printer p = makePrinter(QStringLiteral("ETHERNET"), QStringLiteral("10.0.0.7:9200"));
    // PrinterExtension reads the same host and port from a printer's stored address.
    EXPECT_EQ(PrinterExtension::hostname(p), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(PrinterExtension::port(p), 9200);
}

TEST(PrinterConstantsTest, NamesAndOfferedChoices)
{
    // Only ETHERNET and USB are offered as choices, yet BLUETOOTH still parses from its name
    // below.
    EXPECT_EQ(PrinterInterfaces::all(), (QList<PrinterInterface>{PrinterInterface::ETHERNET, PrinterInterface::USB}));
    EXPECT_EQ(PrinterModes::all().size(), 3);
    EXPECT_EQ(enumFromName<PrinterMode>(QStringLiteral("LABEL_CPCL")), PrinterMode::LABEL_CPCL);
    EXPECT_EQ(enumFromName<PrinterInterface>(QStringLiteral("BLUETOOTH")), PrinterInterface::BLUETOOTH);
    // Name lookup is case-sensitive: the lower-case spelling finds nothing.
    EXPECT_EQ(enumFromName<PrinterInterface>(QStringLiteral("bluetooth")), std::nullopt);
    // Label modes are spelled as the translated word followed by the protocol in brackets.
    EXPECT_EQ(PrinterModes::spell(PrinterMode::LABEL_TSPL), i18n::tr("label") + QStringLiteral(" (TSPL)"));
    // Two cash drawer presets, each a label paired with a command written as semicolon-separated
    // numbers.
    ASSERT_EQ(Printers::CASH_DRAWER_COMMANDS().size(), 2);
    EXPECT_EQ(Printers::CASH_DRAWER_COMMANDS()[0],
              qMakePair(QStringLiteral("General"), QStringLiteral("27;112;0;60;255")));
    EXPECT_EQ(Printers::CASH_DRAWER_COMMANDS()[1],
              qMakePair(QStringLiteral("Sunmi T1/T2"), QStringLiteral("16;20;0;0;0")));
}

TEST_F(PrintersTest, NetworkPrinterGetsTheWholeStream)
{
    testsupport::FakePrinter printer;
    const QByteArray bytes("\x1B@receipt\n\x1DV0", 13);
    // param1 2000 gives the connect a two-second limit. The stream must arrive byte for byte as
    // one job, with no message to the user.
    EXPECT_EQ(print(bytes, makePrinter(QStringLiteral("ETHERNET"), printer.address(), 2000)), PrintOutcome::Printed);
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_EQ(printer.jobs()[0], bytes);
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(PrintersTest, UnreachableNetworkPrinterTellsTheUser)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // A refused connection yields UnableToConnect, and the user is told once.
    EXPECT_EQ(print("x", makePrinter(QStringLiteral("ETHERNET"), address, 2000)), PrintOutcome::UnableToConnect);
    EXPECT_EQ(m_errors, QStringList{i18n::tr("unable_to_connect")});
}

TEST_F(PrintersTest, ConnectTimeOutIsParam1MillisecondsOr100)
{
    bloc::VirtualClock& clock = virtualClock();
    testsupport::FakePrinter printer;
    // Without param1 the limit is 100 ms; with 3000 it is 3000 ms.
    const std::pair<std::optional<qint64>, std::chrono::milliseconds> cases[] = {{std::nullopt, 100ms}, {3000, 3000ms}};
    for (const auto& [param1, limit] : cases) {
        // Cleared so that each case counts only its own message.
        m_errors.clear();
        auto task = Printers::print("x", makePrinter(QStringLiteral("ETHERNET"), printer.address(), param1));
        // Moving to 1 ms short of the limit leaves the task pending, and the last millisecond ends
        // it. For 3000: advance 2999, not ready; advance 1, UnableToConnect.
        clock.advance((limit - 1ms).count());
        EXPECT_FALSE(task.isReady());
        clock.advance(1);
        EXPECT_EQ(QCoro::waitFor(task), PrintOutcome::UnableToConnect);
        EXPECT_EQ(m_errors.size(), 1);
    }
}

// Reaching the printer is not the same as printing: a printer that stops taking the stream
// is reported to the caller, not passed off as printed.
TEST_F(PrintersTest, StalledNetworkPrinterIsReportedToTheCaller)
{
    bloc::VirtualClock& clock = virtualClock();
    testsupport::FakePrinter printer;
    // The fake stops reading after 10 bytes.
    printer.stallAfter(10);
    std::optional<PrintOutcome> outcome;
    // The 32 MiB stream cannot all be buffered, so the sender is left waiting on the stalled
    // printer. QCoro::connect stores the outcome when the task ends, with the fake as context.
    QCoro::connect(
        Printers::print(QByteArray(32 * 1024 * 1024, 'x'), makePrinter(QStringLiteral("ETHERNET"), printer.address())),
        &printer, [&](PrintOutcome o) { outcome = o; });
    // Waits in real time until the printer has taken its 10 bytes, so the stall has begun before
    // the virtual clock is moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.bytesTaken() >= 10; }, 5000));
    // Ten virtual seconds without progress end the print as DeliveryFailed.
    clock.advance(10000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, PrintOutcome::DeliveryFailed);
    // A delivery failure goes back to the caller only; the user is shown no message.
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(PrintersTest, BluetoothPrinterIsConnectedWhenNeededAndFedInSlices)
{
    bloc::VirtualClock& clock = virtualClock();
    const QByteArray bytes(100, 'b');
    auto task
        = Printers::print(bytes, makePrinter(QStringLiteral("BLUETOOTH"), QStringLiteral("11:22:33:44:55:66"), 500, 0));
    // Time is advanced so that any wait on the virtual clock has passed before the result is read.
    clock.advance(1000);
    EXPECT_EQ(QCoro::waitFor(task), PrintOutcome::Printed);
    EXPECT_EQ(m_ble->connects, 1);
    // 100 bytes go out in slices of at most 47: 47 + 47 + 6.
    ASSERT_EQ(m_ble->slices.size(), 3);
    EXPECT_EQ(m_ble->slices[0].size(), 47);
    EXPECT_EQ(m_ble->slices[1].size(), 47);
    EXPECT_EQ(m_ble->slices[2].size(), 6);
    EXPECT_EQ(m_ble->disconnects, 0);
}

TEST_F(PrintersTest, BluetoothPrinterStaysConnectedUnlessParam2IsOne)
{
    bloc::VirtualClock& clock = virtualClock();
    // param2 of 0 or 1000 keeps the link; only 1 disconnects after the print.
    const std::pair<int, int> cases[] = {{0, 0}, {1000, 0}, {1, 1}};
    for (const auto& [param2, disconnects] : cases) {
        // Reset for each case. connects is not checked because the link may still be up from the
        // previous case.
        m_ble->disconnects = 0;
        auto task = Printers::print("x", makePrinter(QStringLiteral("BLUETOOTH"), QStringLiteral("AA"), {}, param2));
        clock.advance(1000);
        EXPECT_EQ(QCoro::waitFor(task), PrintOutcome::Printed);
        EXPECT_EQ(m_ble->disconnects, disconnects) << param2;
    }
}

TEST_F(PrintersTest, BluetoothPrinterThatCannotBeConnectedTellsTheUser)
{
    // The connect attempt fails, so nothing is written and the user is told.
    m_ble->connectSucceeds = false;
    EXPECT_EQ(print("x", makePrinter(QStringLiteral("BLUETOOTH"), QStringLiteral("AA"))),
              PrintOutcome::UnableToConnect);
    EXPECT_EQ(m_errors, QStringList{i18n::tr("unable_to_connect")});
    EXPECT_TRUE(m_ble->slices.isEmpty());

    m_errors.clear();
    m_ble->connects = 0;
    // A device already in the Connecting state is not connected again. connectDevice is never
    // called, yet the print still ends as UnableToConnect with one message.
    m_ble->current = devices::BleConnectionState::Connecting;
    EXPECT_EQ(print("x", makePrinter(QStringLiteral("BLUETOOTH"), QStringLiteral("AA"))),
              PrintOutcome::UnableToConnect);
    EXPECT_EQ(m_ble->connects, 0);
    EXPECT_EQ(m_errors.size(), 1);
}

TEST_F(PrintersTest, BluetoothPrinterWithoutAnAddressFailsBeforeSending)
{
    // A Bluetooth printer with no address throws PrinterError and sends nothing.
    EXPECT_THROW(print("x", makePrinter(QStringLiteral("BLUETOOTH"), std::nullopt)), PrinterError);
    EXPECT_TRUE(m_ble->slices.isEmpty());
}

TEST_F(PrintersTest, SystemPrinterGetsOneRawJobUnderItsName)
{
    // The spooler's printer name is the address up to its first colon: "Kasir_Depan:N/A" gives
    // "Kasir_Depan", and "Dapur:2:N/A" gives "Dapur".
    EXPECT_EQ(print("abc", makePrinter(QStringLiteral("USB"), QStringLiteral("Kasir_Depan:N/A"))),
              PrintOutcome::Printed);
    EXPECT_EQ(print("def", makePrinter(QStringLiteral("USB"), QStringLiteral("Dapur:2:N/A"))), PrintOutcome::Printed);
    ASSERT_EQ(m_spooler->jobs.size(), 2);
    EXPECT_EQ(m_spooler->jobs[0].printer, QStringLiteral("Kasir_Depan"));
    // Every raw job is submitted under the name "ESC/POS Print Job".
    EXPECT_EQ(m_spooler->jobs[0].document, QStringLiteral("ESC/POS Print Job"));
    EXPECT_EQ(m_spooler->jobs[0].bytes, QByteArray("abc"));
    EXPECT_EQ(m_spooler->jobs[1].printer, QStringLiteral("Dapur"));

    // A spooler refusal becomes DeliveryFailed. An address with no colon throws PrinterError
    // instead.
    m_spooler->answer = devices::SpoolStatus::JobRefused;
    EXPECT_EQ(print("x", makePrinter(QStringLiteral("USB"), QStringLiteral("Kasir:N/A"))),
              PrintOutcome::DeliveryFailed);
    EXPECT_THROW(print("x", makePrinter(QStringLiteral("USB"), QStringLiteral("Kasir"))), PrinterError);
}

TEST_F(PrintersTest, UnknownInterfaceSendsNothing)
{
    // An interface the service does not recognise yields NotSent and reaches neither port.
    EXPECT_EQ(print("x", makePrinter(QStringLiteral("SERIAL"), QStringLiteral("COM1"))), PrintOutcome::NotSent);
    EXPECT_TRUE(m_spooler->jobs.isEmpty());
    EXPECT_TRUE(m_ble->slices.isEmpty());
}

// The self-service sheet and the test print, with an outlet held and the settings stored.
class PrinterDocumentsTest : public printfix::PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // As in the dispatch tests, the real clock replaces the fixture's virtual one so that
        // network prints are not held.
        bloc::Clock::resetInstance();
        // The outlet details printed at the top of the sheet; the outlet code goes into the QR
        // link.
        setOutlet([](api::OutletItem& o) {
            o.name = QStringLiteral("Kopi Senja");
            o.address = QStringLiteral("Jl. Dago 12");
            o.code = QStringLiteral("KS01");
        });
        // The base of the link encoded in the self-service QR code.
        Preferences::setString(PreferenceKey::WEB_ORDER_BASE_PATH, QStringLiteral("https://order.example.test/menu"));
    }
    void TearDown() override
    {
        // Reset because TestPrintChoosesTheSampleByMode installs its own documents.
        PrintDocuments::resetInstance();
        PrintTest::TearDown();
    }
    static QStringList texts(const QByteArray& bytes)
    {
        QStringList out;
        for (const QString& l : testsupport::EscPosDecoder::lines(bytes))
            out.append(l.trimmed());
        return out;
    }
    // Returns the data of the first QR element and, when asked, its module size. A stream with no
    // QR code gives an empty array.
    static QByteArray qrData(const QByteArray& bytes, int* moduleSize = nullptr)
    {
        for (const testsupport::PrintedElement& e : testsupport::EscPosDecoder::decode(bytes))
            if (e.kind == testsupport::PrintedElement::Qr) {
                if (moduleSize)
                    *moduleSize = e.moduleSize;
                return e.data;
            }
        return {};
    }
};

TEST_F(PrinterDocumentsTest, SelfServiceSheetForAFacility)
{
    const Printer p = printfix::printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"));
    const Facility table(12, 4, false, 0, 0, 0, {.name = QStringLiteral("Meja 12")});
    const QByteArray bytes = Printers::selfServiceQrSheet(table, p);
    int module = 0;
    // The link is the base path, then "?code=" with the outlet code KS01, then "&table=12" from
    // the facility's first argument. The QR uses module size 8.
    EXPECT_EQ(qrData(bytes, &module), QByteArray("https://order.example.test/menu?code=KS01&table=12"));
    EXPECT_EQ(module, 8);
    const QStringList lines = texts(bytes);
    // The sheet opens with the outlet name, its address, a 32-dash divider at the fixture
    // printer's width, and then the prompt in capitals.
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"Kopi Senja", "Jl. Dago 12", QString(32, '-'),
                           i18n::tr("scan_qr_code_below_to_order").toUpper()}));
    EXPECT_TRUE(lines.contains(Privates::facilityLabel() + QStringLiteral(" : Meja 12")));
    // The facility's second argument, 4, appears as the Pax line.
    EXPECT_TRUE(lines.contains(QStringLiteral("Pax : 4")));
    EXPECT_TRUE(bytes.endsWith("\x1DV0"));
}

TEST_F(PrinterDocumentsTest, SelfServiceSheetWithoutFacilityOrSeats)
{
    const Printer p = printfix::printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"));
    const QByteArray plain = Printers::selfServiceQrSheet(std::nullopt, p);
    // Without a facility the link carries only the outlet code, and no " : " line is printed.
    EXPECT_EQ(qrData(plain), QByteArray("https://order.example.test/menu?code=KS01"));
    EXPECT_FALSE(texts(plain).join('|').contains(QStringLiteral(" : ")));

    const Facility bar(3, 0, false, 0, 0, 0, {.name = QStringLiteral("Bar")});
    const QStringList lines = texts(Printers::selfServiceQrSheet(bar, p));
    EXPECT_TRUE(lines.contains(Privates::facilityLabel() + QStringLiteral(" : Bar")));
    // A facility with 0 seats gets its name line but no Pax line.
    EXPECT_FALSE(lines.join('|').contains(QStringLiteral("Pax")));
}

TEST_F(PrinterDocumentsTest, SelfServiceSheetNeedsAnOutlet)
{
    testsupport::FakePrinter device;
    Privates::setCurrentOutlet(std::nullopt);
    // With no outlet the sheet is never sent, yet the awaited call still completes.
    QCoro::waitFor(
        Printers::printSelfServiceQrCode(std::nullopt, printfix::printer(QStringLiteral("Kasir"), device.address())));
    QTest::qWait(50);
    EXPECT_EQ(device.connections(), 0);
}

TEST_F(PrinterDocumentsTest, TestPrintChoosesTheSampleByMode)
{
    // Only sampleReceipt yields bytes, so a RECEIPT-mode test print can be told apart from any
    // other document.
    class SampleReceipt : public PrintDocuments {
    public:
        QCoro::Task<QByteArray> receipt(Order, bool, Printer) override { co_return {}; }
        QCoro::Task<QByteArray> receiptStyle2(Order, Printer) override { co_return {}; }
        QCoro::Task<QByteArray> shiftReport(CashRecapitulation, Printer) override { co_return {}; }
        QCoro::Task<QByteArray> sampleReceipt(Printer) override { co_return QByteArray("SAMPLE RECEIPT\n"); }
        void sendToFulfillmentDisplays(const Order&) override {}
    };
    PrintDocuments::setInstance(std::make_unique<SampleReceipt>());
    testsupport::FakePrinter device;
    const struct {
        std::optional<QString> mode;
        const char* starts;
    } cases[] = {{QStringLiteral("RECEIPT"), "SAMPLE RECEIPT\n"},
                 {QStringLiteral("LABEL_CPCL"), "! 0 200 200 30 1\r\n"},
                 {QStringLiteral("LABEL_TSPL"), "SIZE 40 mm, 30 mm\r\n"},
                 {std::nullopt, "SIZE 40 mm, 30 mm\r\n"}};
    int jobs = 0;
    for (const auto& c : cases) {
        // STYLE_2 is set in every case, showing the receipt style does not change which sample a
        // test print uses.
        Printer p = printfix::printer(QStringLiteral("Kasir"), device.address(), {.mode = c.mode});
        p.setReceiptStyle(QStringLiteral("STYLE_2"));
        EXPECT_EQ(QCoro::waitFor(Printers::test(p)), PrintOutcome::Printed);
        // One device serves all cases, so the expected job count grows by one per case and the
        // newest job is the one checked.
        ASSERT_TRUE(device.waitForJobs(++jobs));
        EXPECT_TRUE(device.jobs().back().startsWith(c.starts)) << c.starts;
    }
    // jobs()[1] is the CPCL sample, which carries the text "TRX-1234567890 (1/1)".
    EXPECT_TRUE(device.jobs()[1].contains("TRX-1234567890 (1/1)"));
}

} // namespace

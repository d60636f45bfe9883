// Raw printing over TCP against a printer on loopback.
#include "platform/devices/tcp_printer_link.h"

#include "platform/bloc/virtual_clock.h"
#include "tests/support/fake_printer/fake_printer.h"

#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using devices::TcpPrintStatus;

namespace {

TEST(TcpPrinterLinkTest, DeliversTheWholeStreamAndCloses)
{
    testsupport::FakePrinter printer;
    const QByteArray receipt = QByteArray("\x1B@hello\n", 8) + QByteArray(100000, 'x');
    const TcpPrintStatus status = QCoro::waitFor(devices::printOverTcp(
        QStringLiteral("127.0.0.1"), printer.port(), receipt, {.connectTimeout = 2000ms}, bloc::Clock::instance()));
    EXPECT_EQ(status, TcpPrintStatus::Sent);
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_EQ(printer.jobs()[0], receipt);
}

TEST(TcpPrinterLinkTest, EmptyStreamConnectsAndCloses)
{
    testsupport::FakePrinter printer;
    EXPECT_EQ(QCoro::waitFor(devices::printOverTcp(QStringLiteral("127.0.0.1"), printer.port(), {},
                                                   {.connectTimeout = 2000ms}, bloc::Clock::instance())),
              TcpPrintStatus::Sent);
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(printer.jobs()[0].isEmpty());
}

TEST(TcpPrinterLinkTest, RefusedConnectionIsAConnectFailure)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(QCoro::waitFor(devices::printOverTcp(QStringLiteral("127.0.0.1"), port, "x", {.connectTimeout = 2000ms},
                                                   bloc::Clock::instance())),
              TcpPrintStatus::ConnectFailed);
}

TEST(TcpPrinterLinkTest, ConnectTimeOutRunsOnTheTimerPort)
{
    bloc::VirtualClock clock;
    testsupport::FakePrinter printer;
    // The connect completes on the event loop; the virtual time-out fires first.
    auto task
        = devices::printOverTcp(QStringLiteral("127.0.0.1"), printer.port(), "x", {.connectTimeout = 100ms}, clock);
    clock.advance(100);
    EXPECT_EQ(QCoro::waitFor(task), TcpPrintStatus::ConnectFailed);
}

// A printer that accepts the connection and then stops reading must not hold the print for ever.
TEST(TcpPrinterLinkTest, PrinterThatStopsReadingTimesOut)
{
    bloc::VirtualClock clock;
    testsupport::FakePrinter printer;
    printer.stallAfter(1000);
    const QByteArray big(32 * 1024 * 1024, 'z');
    std::optional<TcpPrintStatus> result;
    QCoro::connect(devices::printOverTcp(QStringLiteral("127.0.0.1"), printer.port(), big,
                                         {.connectTimeout = 5000ms, .stallTimeout = 10000ms}, clock),
                   &printer, [&](TcpPrintStatus s) { result = s; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.bytesTaken() >= 1000; }, 5000));
    // The printer takes nothing more: once the time-out passes without progress the print is
    // given up.
    clock.advance(9999);
    QTest::qWait(20);
    clock.advance(10000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, TcpPrintStatus::WriteTimedOut);
    EXPECT_EQ(printer.bytesTaken(), 1000);
}

TEST(TcpPrinterLinkTest, PrinterHangingUpMidStreamIsAWriteFailure)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        s->setReadBufferSize(16);
        QTimer::singleShot(50, s, [s] { s->abort(); });
    });
    const TcpPrintStatus status = QCoro::waitFor(
        devices::printOverTcp(QStringLiteral("127.0.0.1"), server.serverPort(), QByteArray(32 * 1024 * 1024, 'q'),
                              {.connectTimeout = 2000ms}, bloc::Clock::instance()));
    EXPECT_EQ(status, TcpPrintStatus::WriteFailed);
}

// A job that fits in the socket buffers reaches the network at once: only the printer taking
// every byte and closing after the end makes it printed.
TEST(TcpPrinterLinkTest, PrinterThatDoesNotTakeTheWholeJobIsNotPrinted)
{
    struct Case {
        const char* name;
        std::function<void(testsupport::FakePrinter&)> setUp;
        TcpPrintStatus expected;
    };
    const Case cases[] = {
        {"reads nothing", [](testsupport::FakePrinter& p) { p.stallAfter(0); }, TcpPrintStatus::WriteTimedOut},
        {"hangs up part-way", [](testsupport::FakePrinter& p) { p.hangUpAfter(200); }, TcpPrintStatus::WriteFailed},
        {"resets part-way", [](testsupport::FakePrinter& p) { p.hangUpAfter(200, true); }, TcpPrintStatus::WriteFailed},
    };
    const QByteArray job(7800, 'k');
    for (const Case& c : cases) {
        bloc::VirtualClock clock;
        testsupport::FakePrinter printer;
        c.setUp(printer);
        std::optional<TcpPrintStatus> result;
        QCoro::connect(devices::printOverTcp(QStringLiteral("127.0.0.1"), printer.port(), job,
                                             {.connectTimeout = 5000ms, .stallTimeout = 10000ms}, clock),
                       &printer, [&](TcpPrintStatus s) { result = s; });
        ASSERT_TRUE(printer.waitForConnections(1)) << c.name;
        QTest::qWait(100);
        clock.advance(10000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000)) << c.name;
        EXPECT_EQ(*result, c.expected) << c.name;
    }
}

TEST(TcpPrinterLinkTest, StatusAnswerAfterTheJobDecidesWhetherItPrinted)
{
    struct Case {
        const char* name;
        quint8 printer, cause, paper;
        TcpPrintStatus expected;
    };
    const quint8 ready = testsupport::FakePrinter::kStatusReady;
    const Case cases[] = {
        {"ready", ready, ready, ready, TcpPrintStatus::Sent},
        {"offline", ready | 0x08, ready, ready, TcpPrintStatus::PrinterNotReady},
        {"cover open", ready | 0x08, ready | 0x04, ready, TcpPrintStatus::PrinterNotReady},
        {"paper out", ready | 0x08, ready | 0x20, ready | 0x60, TcpPrintStatus::PrinterNotReady},
        {"paper near end only", ready, ready, ready | 0x0C, TcpPrintStatus::Sent},
    };
    const QByteArray receipt("\x1B@struk\n", 8);
    for (const Case& c : cases) {
        testsupport::FakePrinter printer;
        printer.answerStatus(c.printer, c.cause, c.paper);
        const TcpPrintStatus status = QCoro::waitFor(
            devices::printOverTcp(QStringLiteral("127.0.0.1"), printer.port(), receipt,
                                  {.connectTimeout = 2000ms, .statusRequest = true}, bloc::Clock::instance()));
        EXPECT_EQ(status, c.expected) << c.name;
        ASSERT_TRUE(printer.waitForJobs(1)) << c.name;
        EXPECT_EQ(printer.jobs()[0], receipt) << c.name;
    }

    // A printer that does not answer is judged by the delivery alone.
    testsupport::FakePrinter silent;
    EXPECT_EQ(QCoro::waitFor(devices::printOverTcp(QStringLiteral("127.0.0.1"), silent.port(), receipt,
                                                   {.connectTimeout = 2000ms, .statusRequest = true},
                                                   bloc::Clock::instance())),
              TcpPrintStatus::Sent);
}

} // namespace

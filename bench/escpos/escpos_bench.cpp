// How long the ESC/POS bytes of a 60-line receipt with a QR code take to build, and to build
// and hand to a network printer on loopback, beside the time a 250 mm/s thermal printer needs
// to print that receipt. The goal is under 1 % of the printing time.
#include "bench/run_checked.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/other/custom_generator.h"

#include "platform/bloc/clock.h"
#include "platform/devices/tcp_printer_link.h"
#include "platform/escpos/qr_matrix.h"
#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/fake_printer/fake_printer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace {

const QString kTrackingLink = QStringLiteral("https://track.example.test/share/QV-20240131-000123-7F3A9C");
const QString kShop = QStringLiteral("TOKO MAJU JAYA");
// Printed as one block that breaks into its two lines.
const QStringList kAddress{QStringLiteral("Jl. Merdeka No. 17, Bandung"), QStringLiteral("Telp 022-1234567")};
constexpr int kOrderLines = 16;
const QStringList kTotals{QStringLiteral("Subtotal"),  QStringLiteral("Diskon"), QStringLiteral("Service (5%)"),
                          QStringLiteral("PB1 (10%)"), QStringLiteral("Total"),  QStringLiteral("Tunai"),
                          QStringLiteral("Kembali")};

QString orderLineName(int i)
{
    return QStringLiteral("Nasi goreng spesial %1").arg(i + 1);
}

QByteArray buildReceipt()
{
    CustomGenerator g(CustomGenerator::paperSizeFor(80));
    QByteArray out = g.open(QStringLiteral("FONT_A"), 48, 2);
    out += ReceiptDesigners::oneColumn(kShop, {.bold = true, .customGenerator = &g}).bytes;
    out += ReceiptDesigners::oneColumn(kAddress.join(QLatin1Char('\n')), {.customGenerator = &g}).bytes;
    out += ReceiptDesigners::divider({.customGenerator = &g}).bytes;
    out += ReceiptDesigners::twoColumn(QStringLiteral("No"), QStringLiteral("QV-20240131-000123"),
                                       {.customGenerator = &g})
               .bytes;
    out += ReceiptDesigners::twoColumn(QStringLiteral("Kasir"), QStringLiteral("Dewi"), {.customGenerator = &g}).bytes;
    out += ReceiptDesigners::divider({.customGenerator = &g}).bytes;
    // 16 order lines of three printed lines each: name, quantity and price, a note.
    for (int i = 0; i < kOrderLines; ++i) {
        out += ReceiptDesigners::oneColumn(orderLineName(i),
                                           {.customGenerator = &g, .textAlign = ReceiptTextAlign::LEFT})
                   .bytes;
        out += ReceiptDesigners::row({{QStringLiteral("2 x @25.000"), 60, ReceiptTextAlign::LEFT},
                                      {QStringLiteral("50.000"), 40, ReceiptTextAlign::RIGHT}},
                                     g);
        out += ReceiptDesigners::oneColumn(QString::fromUtf8("\u2022 pedas, tanpa bawang"),
                                           {.customGenerator = &g, .textAlign = ReceiptTextAlign::LEFT})
                   .bytes;
    }
    out += ReceiptDesigners::divider({.customGenerator = &g}).bytes;
    for (const QString& label : kTotals)
        out += ReceiptDesigners::twoColumn(label, QStringLiteral("880.000"), {.customGenerator = &g}).bytes;
    out += ReceiptDesigners::space({.customGenerator = &g}).bytes;
    out += ReceiptDesigners::qrCode(kTrackingLink, {.customGenerator = &g}).bytes;
    out += ReceiptDesigners::oneColumn(QStringLiteral("Terima kasih"), {.customGenerator = &g}).bytes;
    out += g.feed(4);
    out += g.rawBytes({27, 112, 0, 60, 255});
    out += g.cut();
    return out;
}

// Paper length in millimetres: every line and fed line at the default spacing of 1/6 inch,
// the QR symbol at its module size on an 8 dots/mm head.
double paperMillimetres(const QByteArray& bytes)
{
    constexpr double lineMm = 25.4 / 6;
    double mm = 0;
    for (const testsupport::PrintedElement& e : testsupport::EscPosDecoder::decode(bytes)) {
        if (e.kind == testsupport::PrintedElement::Text)
            mm += lineMm;
        else if (e.kind == testsupport::PrintedElement::Feed)
            mm += e.count * lineMm;
        else if (e.kind == testsupport::PrintedElement::Qr)
            mm += escpos::qrMatrix(e.data).size * e.moduleSize / 8.0 + lineMm;
    }
    return mm;
}

// The receipt as the paper shows it, one entry for each printed line, QR code, drawer pulse and
// cut: lines trimmed, blank ones left out, and the gap between a left and a right column shown
// as " | ". A command the decoder does not know is kept too, so that it shows as a difference.
QStringList printedTranscript(const QByteArray& bytes)
{
    using testsupport::PrintedElement;
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    QStringList out;
    for (const PrintedElement& e : testsupport::EscPosDecoder::decode(bytes)) {
        if (e.kind == PrintedElement::Text && !e.text.trimmed().isEmpty())
            out << e.text.trimmed().replace(gap, QStringLiteral(" | "));
        else if (e.kind == PrintedElement::Qr)
            out << QStringLiteral("[QR %1]").arg(QString::fromUtf8(e.data));
        else if (e.kind == PrintedElement::Pulse)
            out << QStringLiteral("[drawer pulse]");
        else if (e.kind == PrintedElement::Cut)
            out << QStringLiteral("[cut]");
        else if (e.kind == PrintedElement::Unknown)
            out << QStringLiteral("[unknown command %1]").arg(QString::fromLatin1(e.data.toHex(' ')));
    }
    return out;
}

// Every entry the receipt must show, in order, written out from what was put on it.
QStringList expectedTranscript()
{
    const QString divider(48, QLatin1Char('-'));
    QStringList out{kShop};
    out << kAddress << divider << QStringLiteral("No | QV-20240131-000123") << QStringLiteral("Kasir | Dewi")
        << divider;
    for (int i = 0; i < kOrderLines; ++i)
        // The printer's code page has no bullet: it prints as a hyphen.
        out << orderLineName(i) << QStringLiteral("2 x @25.000 | 50.000") << QStringLiteral("- pedas, tanpa bawang");
    out << divider;
    for (const QString& label : kTotals)
        out << label + QStringLiteral(" | 880.000");
    out << QStringLiteral("[QR %1]").arg(kTrackingLink) << QStringLiteral("Terima kasih")
        << QStringLiteral("[drawer pulse]") << QStringLiteral("[cut]");
    return out;
}

// What is wrong with a built receipt, read back as the paper would show it; empty when nothing is.
std::string receiptFault(const QByteArray& bytes)
{
    const QStringList printed = printedTranscript(bytes);
    const QStringList expected = expectedTranscript();
    for (qsizetype i = 0; i < std::max(printed.size(), expected.size()); ++i) {
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("(the end)");
        const QString got = i < printed.size() ? printed[i] : QStringLiteral("(the end)");
        if (want != got)
            return QStringLiteral("entry %1 of the receipt is \"%2\", not \"%3\"")
                .arg(i + 1)
                .arg(got, want)
                .toStdString();
    }
    return {};
}

// `elapsedUs` is the wall time of all iterations.
void reportPrinterTime(benchmark::State& state, const QByteArray& receipt, double elapsedUs)
{
    const double mm = paperMillimetres(receipt);
    const double printUs = mm / 250.0 * 1e6;
    const double perReceiptUs = state.iterations() ? elapsedUs / double(state.iterations()) : 0;
    state.counters["printed_lines"] = double(testsupport::EscPosDecoder::lines(receipt).size());
    state.counters["bytes"] = double(receipt.size());
    state.counters["paper_mm"] = mm;
    state.counters["print_us_at_250mm_s"] = printUs;
    state.counters["us_per_receipt"] = perReceiptUs;
    state.counters["percent_of_print_time"] = 100.0 * perReceiptUs / printUs;
}

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_BuildReceipt(benchmark::State& state)
{
    QByteArray receipt;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        receipt = buildReceipt();
        benchmark::DoNotOptimize(receipt.data());
    }
    const double elapsedUs = microsecondsSince(start);
    // The last receipt the loop built, as the printer would read it.
    if (const std::string fault = receiptFault(receipt); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    reportPrinterTime(state, receipt, elapsedUs);
}
BENCHMARK(BM_BuildReceipt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Runs the event loop until the printer has `count` finished jobs, without sleeping in between.
bool waitForJobs(const testsupport::FakePrinter& printer, int count)
{
    QTimer wake;
    wake.start(50);
    QDeadlineTimer deadline(5000);
    while (printer.jobs().size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return printer.jobs().size() >= count;
}

void BM_BuildAndSendOverLoopback(benchmark::State& state)
{
    testsupport::FakePrinter printer;
    QByteArray receipt;
    int jobs = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        receipt = buildReceipt();
        const devices::TcpPrintStatus status = QCoro::waitFor(devices::printOverTcp(
            QStringLiteral("127.0.0.1"), printer.port(), receipt, {.connectTimeout = 2000ms}, bloc::Clock::instance()));
        if (status != devices::TcpPrintStatus::Sent || !waitForJobs(printer, ++jobs)) {
            state.SkipWithError("the fake printer did not receive the receipt");
            break;
        }
    }
    if (!printer.jobs().isEmpty() && printer.jobs().back() != receipt)
        state.SkipWithError("the fake printer received other bytes");
    reportPrinterTime(state, receipt, microsecondsSince(start));
}
BENCHMARK(BM_BuildAndSendOverLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}

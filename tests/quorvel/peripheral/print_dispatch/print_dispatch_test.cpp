// Printing by role: which printer gets which documents, in which order, and what happens
// around failures. Printers are fake network printers on loopback.
#include "quorvel/peripheral/print_dispatch.h"

#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include "quorvel/peripheral/printers.h"
#include "quorvel/realm/order_print_dao.h"
#include "quorvel/realm/printer_dao.h"

#include <QTcpServer>
#include <QTest>

using namespace printfix;

namespace {

// Receipts and shift reports as marker bytes naming the document and the printer.
class FakeDocuments : public PrintDocuments {
public:
    // Each document build is appended in call order, as "receipt <printer> copy|original", "style2
    // <printer>" or "shift <printer>". Tests read it to see which builder ran for which printer,
    // and in what order.
    QStringList calls;
    // Counts handovers to the fulfilment displays. The tests read it to tell whether printReceipt
    // ran to its end; a build that throws leaves it at 0.
    int handedToDisplays = 0;
    QString failFor; // printer name whose receipt cannot be built

    // The call is recorded before the failure check, so a printer whose build throws still shows
    // up in calls. The bytes carry only the order number, e.g. "RECEIPT TRX-5\n", and tests match
    // them with startsWith or equality.
    QCoro::Task<QByteArray> receipt(Order order, bool copy, Printer printer) override
    {
        calls.append(QStringLiteral("receipt %1 %2").arg(*printer.name(), copy ? "copy" : "original"));
        if (printer.name() == failFor)
            throw std::runtime_error("cannot build");
        co_return QStringLiteral("RECEIPT %1\n").arg(*order.number()).toLatin1();
    }
    // There is no copy flag here, so a STYLE_2 printer is logged as "style2 <name>" even when a
    // copy was asked for.
    QCoro::Task<QByteArray> receiptStyle2(Order order, Printer printer) override
    {
        calls.append(QStringLiteral("style2 %1").arg(*printer.name()));
        co_return QStringLiteral("STYLE2 %1\n").arg(*order.number()).toLatin1();
    }
    // The shift record is ignored and every report is the fixed bytes "SHIFT\n", so a job equal to
    // them can only have come from this builder.
    QCoro::Task<QByteArray> shiftReport(CashRecapitulation, Printer printer) override
    {
        calls.append(QStringLiteral("shift %1").arg(*printer.name()));
        co_return QByteArray("SHIFT\n");
    }
    QCoro::Task<QByteArray> sampleReceipt(Printer) override { co_return {}; }
    void sendToFulfillmentDisplays(const Order&) override { ++handedToDisplays; }
};

class PrintDispatchTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Ownership moves into the PrintDocuments singleton. documents keeps a raw pointer that
        // stays valid until TearDown resets that instance.
        auto docs = std::make_unique<FakeDocuments>();
        documents = docs.get();
        PrintDocuments::setInstance(std::move(docs));
        // A fresh service per test means the error presenter installed next is the only one, and
        // errors starts empty.
        ThermalPrinterService::resetInstance();
        // Error keys are collected instead of shown, so tests can compare them with i18n::tr of
        // the expected key.
        ThermalPrinterService::getInstance().setErrorPresenter([this](QString key) -> QCoro::Task<> {
            errors.append(key);
            co_return;
        });
        // Network prints wait on the real clock; the virtual one of the fixture would hold them.
        bloc::Clock::resetInstance();
    }
    // The fake documents are released here, and documents dangles from this point; nothing reads
    // it afterwards.
    void TearDown() override
    {
        PrintDocuments::resetInstance();
        ThermalPrinterService::resetInstance();
        PrintTest::TearDown();
    }

    // The printer is saved once with its default roles. A caller that then enables a role must
    // save it again, which is why the tests call PrinterDao::save a second time.
    Printer stored(const QString& name, testsupport::FakePrinter& device, Printer::Named named = {})
    {
        Printer p = printer(name, device.address(), std::move(named));
        PrinterDao::save(p);
        return p;
    }
    // Lines are trimmed because the layout pads them to the paper width, so "1 x Nasi Goreng"
    // matches whatever the width.
    static QStringList texts(const QByteArray& bytes)
    {
        QStringList out;
        for (const QString& l : testsupport::EscPosDecoder::lines(bytes))
            out.append(l.trimmed());
        return out;
    }
    // Order TRX-5 with two lines. The label tests show that the second line, "Es Teh" with
    // quantity 2, is in category 2 and the first is not. This decides which printers share which
    // line.
    Order twoLines()
    {
        return order(QStringLiteral("TRX-5"),
                     {line(1, QStringLiteral("Nasi Goreng"), "1", 1, QStringLiteral("Makanan")),
                      line(2, QStringLiteral("Es Teh"), "2", 2, QStringLiteral("Minuman"))});
    }

    FakeDocuments* documents = nullptr;
    QStringList errors;
};

TEST_F(PrintDispatchTest, WithoutPrintersTheOrderStillGoesToTheDisplays)
{
    // No printer is stored, so no document is built, yet the order still reaches the displays
    // exactly once. runTask drives the coroutine to completion.
    testsupport::runTask([&]() -> QCoro::Task<int> {
        co_await OrderExtension::printReceipt(twoLines(), 1, 1);
        co_return 0;
    }());
    EXPECT_EQ(documents->handedToDisplays, 1);
    EXPECT_TRUE(documents->calls.isEmpty());
}

TEST_F(PrintDispatchTest, PrinterWithBothRolesGetsReceiptThenChecklistInOneJob)
{
    testsupport::FakePrinter counter;
    Printer p = stored(QStringLiteral("Kasir"), counter, {.categories = {1, 2}});
    p.setReceiptEnabled(true);
    p.setChecklistPaperEnabled(true);
    PrinterDao::save(p);

    // As these tests use printReceipt, the second argument picks checklist lines (0 none, 1 all, 2
    // new only) and the third turns the receipt on (1) or off (0).
    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 1, 1));
    ASSERT_TRUE(counter.waitForJobs(1));
    // A single connection means the receipt and the checklist were joined into one stream rather
    // than sent as two jobs.
    EXPECT_EQ(counter.connections(), 1);
    const QByteArray job = counter.jobs()[0];
    // The receipt bytes come first, and the checklist follows straight after with its own opening
    // bytes.
    EXPECT_TRUE(job.startsWith("RECEIPT TRX-5\n\x1B@"));
    const QStringList lines = texts(job);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 x Nasi Goreng")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2 x Es Teh")));
    EXPECT_EQ(documents->handedToDisplays, 1);
}

TEST_F(PrintDispatchTest, NewLinesGoToTheFirstPrinterOfASharedCategoryOnly)
{
    testsupport::FakePrinter kitchen;
    testsupport::FakePrinter bar;
    Printer a = stored(QStringLiteral("A Dapur"), kitchen, {.categories = {1, 2}});
    a.setChecklistPaperEnabled(true);
    PrinterDao::save(a);
    Printer b = stored(QStringLiteral("B Bar"), bar, {.categories = {2}});
    b.setChecklistPaperEnabled(true);
    PrinterDao::save(b);

    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 2, 0));
    ASSERT_TRUE(kitchen.waitForJobs(1));
    ASSERT_TRUE(bar.waitForJobs(1));
    EXPECT_TRUE(texts(kitchen.jobs()[0]).contains(QStringLiteral("2 x Es Teh")));
    // The bar still gets a job: only the opening of its checklist, which prints nothing.
    EXPECT_EQ(bar.jobs()[0], QByteArray("\x1B@\x1BM\x00", 5));

    // All lines: both print the shared line.
    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 1, 0));
    // In all-lines mode the bar's second job carries the shared line. calls stays empty because
    // neither printer has the receipt role, so PrintDocuments is never asked for a document.
    ASSERT_TRUE(bar.waitForJobs(2));
    EXPECT_TRUE(texts(bar.jobs()[1]).contains(QStringLiteral("2 x Es Teh")));
    EXPECT_TRUE(documents->calls.isEmpty());
}

TEST_F(PrintDispatchTest, ReceiptStyleAndCopyFlag)
{
    testsupport::FakePrinter one;
    testsupport::FakePrinter two;
    Printer a = stored(QStringLiteral("A"), one);
    a.setReceiptEnabled(true);
    PrinterDao::save(a);
    Printer b = stored(QStringLiteral("B"), two);
    b.setReceiptEnabled(true);
    b.setReceiptStyle(QStringLiteral("STYLE_2"));
    PrinterDao::save(b);

    // The fourth argument asks for a copy. A is built through receipt() with the copy flag and B
    // through receiptStyle2, and calls shows A is handled before B.
    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 0, 1, true));
    EXPECT_EQ(documents->calls, (QStringList{"receipt A copy", "style2 B"}));
    ASSERT_TRUE(two.waitForJobs(1));
    // The whole job equals the style-2 bytes: with no checklist lines asked for, nothing is
    // appended.
    EXPECT_EQ(two.jobs()[0], QByteArray("STYLE2 TRX-5\n"));
}

TEST_F(PrintDispatchTest, NoModeSelectedPrintsNothingButHandsOver)
{
    testsupport::FakePrinter one;
    Printer a = stored(QStringLiteral("A"), one);
    a.setReceiptEnabled(true);
    a.setChecklistPaperEnabled(true);
    PrinterDao::save(a);
    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 0, 0));
    // Gives any connection the dispatcher might open time to reach the fake before connections are
    // counted.
    QTest::qWait(50);
    EXPECT_EQ(one.connections(), 0);
    EXPECT_EQ(documents->handedToDisplays, 1);
}

TEST_F(PrintDispatchTest, UnreachablePrinterIsReportedAndTheNextOneStillPrints)
{
    QTcpServer closed;
    // Port 0 yields a free port. Closing the server right away leaves an address that refuses
    // connections.
    ASSERT_TRUE(closed.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const QString deadAddress = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    Printer dead = printer(QStringLiteral("A"), deadAddress);
    dead.setReceiptEnabled(true);
    PrinterDao::save(dead);
    testsupport::FakePrinter alive;
    Printer b = stored(QStringLiteral("B"), alive);
    b.setReceiptEnabled(true);
    PrinterDao::save(b);

    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 0, 1));
    // The refused printer is reported once and does not stop the dispatch: B still gets its job
    // and the displays still get the order.
    EXPECT_EQ(errors, QStringList{i18n::tr("unable_to_connect")});
    ASSERT_TRUE(alive.waitForJobs(1));
    EXPECT_EQ(documents->handedToDisplays, 1);
}

TEST_F(PrintDispatchTest, DocumentThatCannotBeBuiltEndsTheDispatch)
{
    testsupport::FakePrinter one;
    testsupport::FakePrinter two;
    testsupport::FakePrinter three;
    const std::pair<const char*, testsupport::FakePrinter*> devices[] = {{"A", &one}, {"B", &two}, {"C", &three}};
    // Stores A, B and C, each with the receipt role and its own fake device.
    for (auto [name, device] : devices) {
        Printer p = stored(QString::fromLatin1(name), *device);
        p.setReceiptEnabled(true);
        PrinterDao::save(p);
    }
    // B's receipt build throws. The exception leaves printReceipt and runTask, so EXPECT_THROW
    // sees it.
    documents->failFor = QStringLiteral("B");
    EXPECT_THROW(testsupport::runTask([&]() -> QCoro::Task<int> {
                     co_await OrderExtension::printReceipt(twoLines(), 0, 1);
                     co_return 0;
                 }()),
                 std::runtime_error);
    // A was built and sent before B's build failed, so printers are handled one after another. C
    // is never connected, and the displays are never handed the order.
    ASSERT_TRUE(one.waitForJobs(1));
    QTest::qWait(50);
    EXPECT_EQ(three.connections(), 0);
    EXPECT_EQ(documents->handedToDisplays, 0);
}

TEST_F(PrintDispatchTest, LabelsGoOnlyToLabelPrintersWhichAlsoTakeReceipts)
{
    testsupport::FakePrinter labeller;
    testsupport::FakePrinter counter;
    // A TSPL label printer that prints the item name column for category 2 only, with the receipt
    // role also switched on.
    Printer label = stored(QStringLiteral("Label"), labeller,
                           {.mode = QStringLiteral("LABEL_TSPL"), .labelColumns = {"ITEM_NAME"}, .categories = {2}});
    label.setReceiptEnabled(true);
    PrinterDao::save(label);
    Printer receipt = stored(QStringLiteral("Receipt"), counter, {.mode = QStringLiteral("RECEIPT")});
    receipt.setReceiptEnabled(true);
    receipt.setChecklistPaperEnabled(true);
    PrinterDao::save(receipt);

    // printLabel skips the RECEIPT-mode printer even though its checklist role is on. Labels go to
    // the label printer alone.
    QCoro::waitFor(OrderExtension::printLabel(twoLines(), 1));
    ASSERT_TRUE(labeller.waitForJobs(1));
    const QByteArray labels = labeller.jobs()[0];
    EXPECT_EQ(labels.count("PRINT 1,1\r\n"), 2); // two units of the drink
    // Labels carry the item name in quotes, and the first line, outside category 2, gets none.
    EXPECT_TRUE(labels.contains("\"Es Teh\""));
    EXPECT_FALSE(labels.contains("Nasi Goreng"));
    QTest::qWait(50);
    EXPECT_EQ(counter.connections(), 0);

    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 0, 1));
    ASSERT_TRUE(labeller.waitForJobs(2));
    // A label-mode printer with the receipt role gets the receipt exactly as built, with no
    // checklist or opening bytes added.
    EXPECT_EQ(labeller.jobs()[1], QByteArray("RECEIPT TRX-5\n"));
}

TEST_F(PrintDispatchTest, NewLabelsOnlyOnceAcrossLabelPrinters)
{
    testsupport::FakePrinter first;
    testsupport::FakePrinter second;
    // No receipt role is set here: label printing does not depend on it.
    stored(QStringLiteral("A"), first, {.mode = QStringLiteral("LABEL_CPCL"), .categories = {1, 2}});
    stored(QStringLiteral("B"), second, {.mode = QStringLiteral("LABEL_TSPL"), .categories = {2}});
    QCoro::waitFor(OrderExtension::printLabel(twoLines(), 2));
    ASSERT_TRUE(first.waitForJobs(1));
    // A's stream is CPCL and begins with the same header as the CPCL sample in the printer tests.
    EXPECT_TRUE(first.jobs()[0].startsWith("! 0 200 200 30 1\r\n"));
    QTest::qWait(50);
    EXPECT_EQ(second.connections(), 0); // nothing left for it: an empty stream is not sent
}

TEST_F(PrintDispatchTest, ShiftReportOnPrintersThatTakeIt)
{
    testsupport::FakePrinter one;
    testsupport::FakePrinter two;
    stored(QStringLiteral("A"), one, {});
    Printer b = stored(QStringLiteral("B"), two);
    b.setCashRecapitulationEnabled(true);
    PrinterDao::save(b);
    const CashRecapitulation record(1, Decimal128(0));
    // Only B has the cash recapitulation role. calls shows the builder is asked once, for B, and A
    // is never connected.
    QCoro::waitFor(CashRecapitulationExtension::print(record));
    ASSERT_TRUE(two.waitForJobs(1));
    EXPECT_EQ(two.jobs()[0], QByteArray("SHIFT\n"));
    EXPECT_EQ(documents->calls, QStringList{QStringLiteral("shift B")});
    EXPECT_EQ(one.connections(), 0);
}

// A kitchen printer that takes part of the job and hangs up has not printed it: the cashier is
// told which printer failed, and the lines stay for the next print of new lines.
TEST_F(PrintDispatchTest, RefusedChecklistIsNamedAndItsLinesGoOutWithTheNextPrint)
{
    testsupport::FakePrinter kitchen;
    // The fake closes the connection after taking 4 bytes, so the checklist stream is cut short.
    kitchen.hangUpAfter(4);
    Printer a = stored(QStringLiteral("Dapur"), kitchen, {.categories = {1, 2}});
    a.setChecklistPaperEnabled(true);
    PrinterDao::save(a);

    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 2, 0));
    // The cut connection is reported with the printer's name, and no print record is stored for
    // TRX-5, so neither line counts as printed.
    EXPECT_EQ(errors, QStringList{i18n::tr("printing_failed_on_printer", {QStringLiteral("Dapur")})});
    EXPECT_FALSE(OrderPrintDao::find(QStringLiteral("TRX-5")).has_value());

    // -1 lets the fake take whole streams again.
    kitchen.hangUpAfter(-1);
    QCoro::waitFor(OrderExtension::printReceipt(twoLines(), 2, 0));
    // The cut stream counts as the fake's first job, so the full reprint is at index 1. It still
    // holds both lines because the failed attempt marked none.
    ASSERT_TRUE(kitchen.waitForJobs(2));
    const QStringList lines = texts(kitchen.jobs()[1]);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 x Nasi Goreng")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2 x Es Teh")));
    // Line ids 1 and 2 are recorded as printed on the checklist only after a full delivery.
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-5"))->checklistPaperPrintedIds(), (QList<qint64>{1, 2}));
}

TEST_F(PrintDispatchTest, RefusedLabelsStayUnprinted)
{
    testsupport::FakePrinter labeller;
    // Hangs up after 4 bytes, so the label stream does not get through.
    labeller.hangUpAfter(4, true);
    stored(QStringLiteral("Label"), labeller, {.mode = QStringLiteral("LABEL_TSPL"), .categories = {2}});

    QCoro::waitFor(OrderExtension::printLabel(twoLines(), 2));
    EXPECT_EQ(errors, QStringList{i18n::tr("printing_failed_on_printer", {QStringLiteral("Label")})});
    // With no record, the drink's labels are not marked as printed and stay due for the next
    // new-labels print.
    EXPECT_FALSE(OrderPrintDao::find(QStringLiteral("TRX-5")).has_value());

    labeller.hangUpAfter(-1);
    QCoro::waitFor(OrderExtension::printLabel(twoLines(), 2));
    ASSERT_TRUE(labeller.waitForJobs(2));
    EXPECT_EQ(labeller.jobs()[1].count("PRINT 1,1\r\n"), 2); // both units of the drink
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-5"))->labelPrintedIds(), (QList<qint64>{2}));
}

} // namespace

// Receipt style 2: the columnar receipt built straight from the order.
#include "quorvel/peripheral/order_receipts.h"

#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/holder/order_print_holder.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/other/custom_generator.h"
#include "quorvel/peripheral/print_dispatch.h"

#include <QRegularExpression>

using namespace printfix;
using testsupport::EscPosDecoder;
using testsupport::PrintedElement;

namespace {

// Tests the style-2 columnar receipt by rendering orders to ESC/POS bytes and reading them back
// through EscPosDecoder. SetUp gives every test an outlet with a name, an address, queue numbers
// and a closing note. wide() supplies an 80 mm style-2 printer, and anOrder() supplies a closed,
// paid order with a discounted line. Most tests render with the synchronous style2Bytes, and one
// uses the task-returning style2 through runTask. They compare decoded rows with the expected text
// or check that no row exceeds the width CustomGenerator gives for the paper class and font. The
// last test installs OrderReceipts into the PrintDocuments singleton and resets it afterwards.
class Style2Test : public PrintTest {
protected:
    // Runs the base fixture setup before overriding the outlet, so setOutlet acts on state the
    // base has already prepared.
    void SetUp() override
    {
        PrintTest::SetUp();
        setOutlet([](api::OutletItem& o) {
            o.name = QStringLiteral("Kopi Senja");
            o.address = QStringLiteral("Jl. Mawar 5");
            // Turning queue numbers on is what makes the receipt print the queue row that the
            // first test expects (" : 12").
            o.queueNumber = true;
            o.note = QStringLiteral("Terima kasih");
        });
    }
    Printer wide()
    {
        Printer p = printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"));
        p.setPaperWidth(80);
        // A limit of 0 leaves the line width to the paper and font. At 80 mm the first test
        // expects the 72 mm class width of 42 characters.
        p.setMaxCharactersInOneLine(0);
        p.setReceiptStyle(QStringLiteral("STYLE_2"));
        return p;
    }
    // 2 units at 9.000 after a unit discount of 1.000, two modifiers, a note and staff that
    // style 2 does not print; paid 50.000 in cash for 45.000.
    static Order anOrder(const QString& status = QStringLiteral("CLOSED"))
    {
        // Quantity "2" at a net price of 9.000 with a per-unit discount of 1.000 prints as unit
        // 10000, amount 20.000 (2 × 10.000) and a discount row of -2.000 (2 × 1.000).
        OrderDetail first = line(
            1, QStringLiteral("Nasi Goreng"), "2", 1, QStringLiteral("Makanan"),
            {.note = QStringLiteral("Tanpa bawang"),
             .modifiers = {modifier(QStringLiteral("Pedas"), 1, QStringLiteral("Level")),
                           modifier(QStringLiteral("Keju"), 2, QStringLiteral("Topping"))},
             .staffs = {OrderDetailStaff(QStringLiteral("s1"), QStringLiteral("Budi"))},
             .promotions = {OrderDetailPromotion(5, QStringLiteral("Hemat"), QStringLiteral("DISC_MIN_QTY"),
                                                 {.discountAmount = dec("1000"), .discountAppliedOnTotal = false})}});
        first.setPrice(dec("9000"));
        const Decimal128 z = Decimal128::zero();
        Order o = order(
            QStringLiteral("TRX-5"), {first},
            {.date = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(9, 7))),
             .status = status,
             .queueNumber = 12,
             .payments = {OrderPayment(1, 1, QStringLiteral("GOPAY-OFFICIAL"), dec("50000"), dec("45000"), z, z)}});
        // The total is set directly rather than derived from the lines, so the receipt's total row
        // shows 45.000 whatever the line sums are.
        o.setTotal(dec("45000"));
        return o;
    }
};

TEST_F(Style2Test, ColumnsOnSeventyTwoMillimetreClass)
{
    const Order o = anOrder(QStringLiteral("OPEN"));
    const QByteArray bytes = testsupport::runTask(OrderReceipts::style2(o, wide()));
    // The test pins 72 mm with font A to 42 characters, and every divider and width check below
    // uses that figure.
    const int width = CustomGenerator(PrinterPaperSize::MM72).getMaxCharsPerLine(FontType::FONT_A);
    EXPECT_EQ(width, 42);

    QStringList expected = {
        i18n::tr("original_print"),
        "Kopi Senja",
        "Jl. Mawar 5",
        QString(width, '-'),
        i18n::tr("queue_number") + " : 12",
        QString(width, '-'),
        "TRX-5 | 17/05/2024 09:07",
        i18n::tr("cashier"), // printed even with no user name
        QString(width, '-'),
        "Nasi Goreng | 2 | 10000 | 20.000",
        "+ Level - Pedas | 0",
        "+ Topping - Keju | 0",
        i18n::tr("discount") + " | -2.000",
        QString(width, '-'),
    };
    // The summary rows come from OrderExtension::costSummaries itself, so this test tracks
    // whatever rows that function yields instead of hard-coding them.
    for (const auto& [label, value] : OrderExtension::costSummaries(o, false))
        expected.append(label + " | " + value);
    // The divider above the total is a fixed 20 dashes, not the full width. The GOPAY-OFFICIAL
    // payment prints as "Gopay", and the change is 50.000 − 45.000 = 5.000.
    expected += QStringList{"--------------------", i18n::tr("total").toUpper() + " | 45.000", "Gopay | 50.000",
                            i18n::tr("change") + " | 5.000", "Terima kasih"};
    EXPECT_EQ(EscPosDecoder::readable(bytes), expected);

    for (const PrintedElement& l : EscPosDecoder::textLines(bytes)) {
        // Only the outlet name and the total row are checked for bold. Every decoded line, bold or
        // not, must fit within 42 characters.
        if (l.text.trimmed() == "Kopi Senja" || l.text.trimmed().startsWith(i18n::tr("total").toUpper())) {
            EXPECT_TRUE(l.bold) << l.text.toStdString();
        }
        ASSERT_LE(l.text.size(), width);
    }
}

TEST_F(Style2Test, NarrowPaperNegativeTotalAndRowsOfCustomerFacilityStaff)
{
    // The stored user name is what fills the cashier row ("cashier | Rina"). Without it the first
    // test shows the label alone.
    Preferences::setString(PreferenceKey::USERNAME, QStringLiteral("Rina"));
    Order o = order(QStringLiteral("TRX-6"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))},
                    {.customer = OrderCustomer(QStringLiteral("Sari")),
                     .staffs = {OrderStaff(QStringLiteral("a"), QStringLiteral("Budi")),
                                OrderStaff(QStringLiteral("b"), QStringLiteral("Ani"))}});
    o.setFacility(OrderFacility(3, QStringLiteral("T3")));
    // A negative total keeps its sign through the thousands grouping and prints as -15.000.
    o.setTotal(dec("-15000"));
    Printer p = wide();
    p.setPaperWidth(58);
    // Font B on 58 mm gives a different width from font A. The divider check uses
    // CustomGenerator's figure for that pair, and every printed line must report font 1.
    p.setFontType(QStringLiteral("FONT_B"));
    const QByteArray bytes = OrderReceipts::style2Bytes(o, p);
    const QStringList lines = EscPosDecoder::readable(bytes);
    EXPECT_TRUE(lines.contains(i18n::tr("customer") + " | Sari"));
    EXPECT_TRUE(lines.contains(Privates::facilityLabel() + " | T3"));
    EXPECT_TRUE(lines.contains(i18n::tr("staff") + " | Budi, Ani"));
    EXPECT_TRUE(lines.contains(i18n::tr("cashier") + " | Rina"));
    EXPECT_TRUE(lines.contains(i18n::tr("total").toUpper() + " | -15.000"));
    const int width = CustomGenerator(PrinterPaperSize::MM58).getMaxCharsPerLine(FontType::FONT_B);
    EXPECT_TRUE(lines.contains(QString(width, '-')));
    for (const PrintedElement& l : EscPosDecoder::textLines(bytes))
        EXPECT_EQ(l.font, 1);
}

// 58 mm, font A: 32 characters. A seven-digit total and a line of 2 at 1.250.000 under a long
// name: every amount prints whole and apart from its neighbours.
TEST_F(Style2Test, NarrowPaperNeverCutsAnAmount)
{
    // The name is 37 characters, longer than the 32 a 58 mm font-A line holds, so it wraps at a
    // word boundary.
    OrderDetail big = line(1, QStringLiteral("Paket Nasi Tumpeng Komplit Ayam Bakar"), "2", 1, QStringLiteral("Paket"));
    big.setPrice(dec("1250000"));
    Order o = order(QStringLiteral("TRX-9"), {big},
                    {.payments = {OrderPayment(1, 1, QStringLiteral("CASH"), dec("9000000"), dec("8525000"),
                                               Decimal128::zero(), Decimal128::zero())}});
    o.setTotal(dec("8525000"));
    Printer p = wide();
    p.setPaperWidth(58);
    const QByteArray bytes = OrderReceipts::style2Bytes(o, p);
    // lines() returns the raw padded rows, which are what the width limit applies to. readable()
    // is used afterwards for content checks.
    const QStringList lines = EscPosDecoder::lines(bytes);
    const int width = CustomGenerator(PrinterPaperSize::MM58).getMaxCharsPerLine(FontType::FONT_A);
    for (const QString& l : lines)
        EXPECT_LE(l.size(), width) << l.toStdString();
    const QStringList readable = EscPosDecoder::readable(bytes);
    // "TOTAL" plus the nine characters of 8.525.000 must stay on one row rather than being split
    // or cut.
    EXPECT_TRUE(readable.contains(i18n::tr("total").toUpper() + " 8.525.000")) << readable.join('\n').toStdString();
    // The name takes its own line; quantity, unit price and amount follow, whole and apart.
    const qsizetype name = readable.indexOf(QStringLiteral("Paket Nasi Tumpeng Komplit Ayam"));
    ASSERT_GE(name, 0) << readable.join('\n').toStdString();
    // The row after the wrapped name carries quantity 2, unit price 1250000 and amount 2.500.000
    // (2 × 1.250.000), each whole and separated.
    EXPECT_EQ(readable[name + 1], QStringLiteral("2 1250000 2.500.000"));
}

// 58 mm, font A: 32 characters, so the number column holds 16. A number made without a device id
// ("TRX-" and 13 hex digits) is longer: it prints whole, and the date takes a row of its own
// whenever the two would touch.
TEST_F(Style2Test, NarrowPaperNeverCutsTheOrderNumber)
{
    struct Case {
        QString number;
        QStringList rows; // the printed rows between the first divider and the cashier row
    };
    const QString date = QStringLiteral("17/05/2024 07:03");
    // The number column is 16 wide and the date is 16 characters. "TRX-5" is padded with 11
    // spaces, and the 15-character number gets one space. At 16 or 17 characters the number would
    // touch the date, so the date drops to its own row, indented 16.
    const Case cases[] = {
        {QStringLiteral("TRX-5"), {QStringLiteral("TRX-5") + QString(11, ' ') + date}},
        {QStringLiteral("TRX-462D5372B8E"), {QStringLiteral("TRX-462D5372B8E ") + date}},
        {QStringLiteral("TRX-462D5372B8E0"), {QStringLiteral("TRX-462D5372B8E0"), QString(16, ' ') + date}},
        {QStringLiteral("TRX-462D5372B8E01"), {QStringLiteral("TRX-462D5372B8E01"), QString(16, ' ') + date}},
    };
    Printer p = wide();
    p.setPaperWidth(58);
    for (const Case& c : cases) {
        const Order o = order(c.number, {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))},
                              {.date = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(7, 3)))});
        const QStringList lines = EscPosDecoder::lines(OrderReceipts::style2Bytes(o, p));
        // The first full-width divider (32 dashes) anchors the search. The number and date rows
        // follow it directly.
        const qsizetype first = lines.indexOf(QString(32, '-'));
        ASSERT_GE(first, 0) << c.number.toStdString();
        EXPECT_EQ(lines.mid(first + 1, c.rows.size()), c.rows) << c.number.toStdString();
        // Checking that the cashier row comes next proves no extra row was inserted after the
        // number and date.
        EXPECT_TRUE(lines.at(first + 1 + c.rows.size()).startsWith(i18n::tr("cashier"))) << c.number.toStdString();
    }
}

} // namespace

namespace {

// The print dispatch reaches these documents once they are installed.
TEST_F(Style2Test, DispatchUsesTheInstalledDocuments)
{
    // Installing registers the OrderReceipts documents with the dispatch. The calls below compare
    // each dispatched result with the direct builder's bytes.
    OrderReceipts::install();
    const Order o = anOrder();
    Printer p = wide();
    PrintDocuments& documents = PrintDocuments::getInstance();
    EXPECT_EQ(testsupport::runTask(documents.receiptStyle2(o, p)), OrderReceipts::style2Bytes(o, p));
    // The true flag is passed the same way to both sides, so the dispatched receipt must match
    // OrderPrintHolder's ticket for the same order and printer.
    EXPECT_EQ(testsupport::runTask(documents.receipt(o, true, p)), OrderPrintHolder::build(o, true).ticketBytes(p));
    EXPECT_EQ(EscPosDecoder::readable(testsupport::runTask(documents.sampleReceipt(p))).first(),
              i18n::tr("sample_receipt"));
    const CashRecapitulation closing(1, Decimal128::zero(),
                                     {.start = Timestamp::now(),
                                      .end = Timestamp::now(),
                                      .staff = QStringLiteral("Rina"),
                                      .outlet = QStringLiteral("Kopi Senja"),
                                      .terminalId = QStringLiteral("POS-1")});
    EXPECT_EQ(EscPosDecoder::readable(testsupport::runTask(documents.shiftReport(closing, p))).first(),
              i18n::tr("cash_recapitulation"));
    // Resets the singleton so the documents installed here do not outlast this test.
    PrintDocuments::resetInstance();
}

} // namespace

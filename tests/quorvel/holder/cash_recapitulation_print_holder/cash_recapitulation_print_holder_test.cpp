// The shift report: the sums it draws from a closing, and how it reads on paper and on screen.
#include "quorvel/holder/cash_recapitulation_print_holder.h"

#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include "quorvel/helper/format/formats.h"

#include <QLabel>
#include <QRegularExpression>

using namespace printfix;
using testsupport::EscPosDecoder;
using testsupport::PrintedElement;

namespace {

Timestamp at(int h, int m)
{
    // Every timestamp falls on one fixed day, which the expected lines print as 17/05/2024.
    return Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(h, m)));
}

CashRecapitulationAutoDetail itemRow(const QString& name, const char* q, const char* p, const char* a)
{
    // A negative quantity marks a voided row, as the expectations below show.
    return CashRecapitulationAutoDetail(dec(q), dec(p), dec(a), {.item = name});
}

CashRecapitulationAuto sale(QList<CashRecapitulationAutoDetail> details, const char* subTotal, const char* discount,
                            const char* total)
{
    const Decimal128 z = Decimal128::zero();
    // The total goes in both the first and the last of these eleven amounts, and every other one
    // is zero, so only subtotal, discount and total differ between sales.
    return CashRecapitulationAuto(dec(total), dec(subTotal), dec(discount), z, z, z, z, z, z, z, dec(total),
                                  {.details = std::move(details)});
}

CashRecapitulation closing(CashRecapitulation::Named named)
{
    named.start = at(8, 0);
    named.end = at(16, 30);
    named.staff = QStringLiteral("Rina");
    named.outlet = QStringLiteral("Kopi Senja");
    named.terminalId = QStringLiteral("POS-1");
    // Fills the header rows the report prints; the staff name is what the refusal test later
    // removes.
    return CashRecapitulation(1, Decimal128::zero(), std::move(named));
}

class ShiftReportTest : public PrintTest {};

TEST_F(ShiftReportTest, SalesVoidsManualsTopupsAndPayments)
{
    // Two sales: the first sells Kopi at two prices, the second voids one Kopi and one Teh and
    // then sells two Teh.
    const CashRecapitulation record = closing({
        .autos = {sale({itemRow("Kopi", "2", "10000", "20000"), itemRow("Kopi", "1", "12000", "12000")}, "32000",
                       "-5000", "37000"),
                  sale({itemRow("Kopi", "-1", "10000", "-10000"), itemRow("Teh", "-1", "5000", "-5000"),
                        itemRow("Teh", "2", "5000", "10000")},
                       "-5000", "1000", "-6000")},
        .manuals
        = {CashRecapitulationManual(
               dec("100000"), {.type = QStringLiteral("MASUK"), .note = QStringLiteral("Modal"), .date = at(14, 5)}),
           CashRecapitulationManual(
               dec("30000"), {.type = QStringLiteral("KELUAR"), .note = QStringLiteral("Es batu"), .date = at(15, 0)})},
        .payments
        = {CashRecapitulationPayment(dec("50000"), dec("0"), dec("50000"), {.name = QStringLiteral("Tunai")}),
           CashRecapitulationPayment(dec("50000"), dec("5000"), dec("45000"), {.name = QStringLiteral("QRIS")})},
        .topupDeposits
        = {CashRecapitulationTopupDeposit(dec("20000"), dec("20000"),
                                          {.name = QStringLiteral("Sari"), .number = QStringLiteral("TU-1")}),
           CashRecapitulationTopupDeposit(dec("10000"), dec("10000"),
                                          {.name = QStringLiteral("Budi"),
                                           .phoneNumber = QStringLiteral("0811"),
                                           .number = QStringLiteral("TU-2"),
                                           .date = at(10, 0)})},
    });
    // Worked sums: subtotal 32000 + (-5000) = 27000 and total 37000 + (-6000) = 31000. The
    // negative discount -5000 becomes a 5000 charge and the positive 1000 stays a discount, so
    // 27000 - 1000 + 5000 = 31000.
    const CashRecapitulationPrintHolder d = CashRecapitulationPrintHolder::build(record);
    const auto& p = d.penjualanSection;
    // Rows group by item and price: Kopi at 10000, Kopi at 12000 and Teh.
    ASSERT_EQ(p.itemTerjual.size(), 3);
    EXPECT_EQ(p.itemTerjual[0].quantity, 1); // 2 sold, 1 voided later
    // Nominal is quantity times price, 1 x 10000.
    EXPECT_EQ(p.itemTerjual[0].nominal, 10000);
    EXPECT_EQ(p.itemTerjual[1].harga, 12000);  // same item at another price: its own entry
    EXPECT_EQ(p.itemTerjual[2].produk, "Teh"); // voided before it was sold: counted in full
    EXPECT_EQ(p.itemTerjual[2].quantity, 2);
    // One Kopi and one Teh were voided, each listed at its own price.
    ASSERT_EQ(p.itemDibatalkan.size(), 2);
    EXPECT_EQ(p.biayaTambahan, 5000);
    EXPECT_EQ(p.diskon, 1000);
    // KELUAR amounts count as negative, so 100000 in plus -30000 out gives 70000.
    EXPECT_EQ(d.manualSection.kasKeluar, -30000);
    EXPECT_EQ(d.manualSection.total, 70000);
    EXPECT_EQ(d.totalAkhir, 31000 + 70000 + 30000); // payments stay out of the grand total
    // Each payment counts what was kept: 50000 + (50000 - 5000 returned) = 95000.
    EXPECT_EQ(d.pembayaranSection.total, 95000);

    // Readable lines join the left and right columns with " | ", and amounts group thousands with
    // dots, as in 10.000.
    const QString dash(32, '-');
    const QStringList expected = {
        i18n::tr("cash_recapitulation"),
        dash,
        i18n::tr("staff") + " | Rina",
        i18n::tr("outlet") + " | Kopi Senja",
        i18n::tr("device") + " | POS-1",
        i18n::tr("shift_start") + " | 17/05/2024 08:00",
        i18n::tr("shift_end") + " | 17/05/2024 16:30",
        dash,
        i18n::tr("sold_items"),
        dash,
        "Kopi",
        "1 x 10.000 | 10.000",
        "Kopi",
        "1 x 12.000 | 12.000",
        "Teh",
        "2 x 5.000 | 10.000",
        dash,
        i18n::tr("voided_items"),
        dash,
        "Kopi",
        "1 x 10.000 | 10.000",
        "Teh",
        "1 x 5.000 | 5.000",
        dash,
        i18n::tr("subtotal") + " | 27.000",
        i18n::tr("discount") + " | 1.000",
        i18n::tr("additional_charge") + " | 5.000",
        i18n::tr("total") + " | 31.000",
        i18n::tr("topup_deposit"),
        dash,
        "TU-1",
        "Sari",
        "20.000", // no date: the amount stands alone at the right
        "TU-2",
        "Budi (0811)",
        Formats::dateTime(Formats::tryParseJiffy(at(10, 0))) + " | 10.000",
        dash,
        i18n::tr("total") + " | 30.000",
        i18n::tr("cash_in") + " & " + i18n::tr("cash_out"),
        dash,
        "17/05/2024 14:05",
        "Modal | 100.000",
        "17/05/2024 15:00",
        "Es batu | -30.000",
        dash,
        i18n::tr("cash_in") + " | 100.000",
        i18n::tr("cash_out") + " | -30.000",
        i18n::tr("total") + " | 70.000",
        dash,
        i18n::tr("grand_total") + " | 131.000",
        i18n::tr("payment"),
        dash,
        "Tunai",
        i18n::tr("received") + " | 50.000",
        "QRIS",
        i18n::tr("received") + " | 50.000",
        i18n::tr("returned") + " | 5.000",
        i18n::tr("total") + " | 45.000",
        dash,
        i18n::tr("grand_total") + " | 95.000",
    };
    // ticket is a task, so runTask runs it until it finishes and hands back the printed bytes.
    const QByteArray bytes
        = testsupport::runTask(d.ticket(printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"))));
    EXPECT_EQ(EscPosDecoder::readable(bytes), expected);
    const QList<PrintedElement> lines = EscPosDecoder::textLines(bytes);
    // On paper the title line is bold; the screen view below is checked for the opposite.
    EXPECT_TRUE(lines[0].bold);
    // The ticket ends with a paper cut.
    EXPECT_EQ(EscPosDecoder::decode(bytes).last().kind, PrintedElement::Cut);

    // On screen: cash out in brackets, the title not bold.
    std::unique_ptr<QWidget> view = d.ticketWidget();
    QStringList rights;
    // Collects the text of every label named right, which is where the screen shows amounts.
    for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("right")))
        rights.append(label->text());
    EXPECT_TRUE(rights.contains("(30.000)"));
    EXPECT_FALSE(rights.contains("-30.000"));
    // On screen the title is the one-column label.
    const QLabel* title = view->findChild<QLabel*>(QStringLiteral("receiptOneColumn"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), i18n::tr("cash_recapitulation"));
    EXPECT_FALSE(title->font().bold());
}

TEST_F(ShiftReportTest, EmptyClosingStillPrintsTheGrandTotal)
{
    const CashRecapitulationPrintHolder d = CashRecapitulationPrintHolder::build(closing({}));
    // ticketBytes returns the bytes directly, with no task to run.
    const QStringList lines
        = EscPosDecoder::readable(d.ticketBytes(printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"))));
    const QString dash(32, '-');
    // The first seven lines are the title, a rule and the five header rows. After them the empty
    // sections leave only two rules and a zero grand total.
    EXPECT_EQ(lines.mid(7), (QStringList{dash, dash, i18n::tr("grand_total") + " | 0"}));
}

TEST_F(ShiftReportTest, IncompleteClosingIsRefused)
{
    CashRecapitulation noStaff = closing({});
    noStaff.setStaff(std::nullopt);
    // A closing without staff is refused when the holder is built, before anything is printed.
    EXPECT_THROW(CashRecapitulationPrintHolder::build(noStaff), IncompleteShiftError);
    const CashRecapitulation undatedEntry
        = closing({.manuals = {CashRecapitulationManual(dec("1000"), {.type = QStringLiteral("MASUK")})}});
    // A cash entry with no date is refused too, even with staff set.
    EXPECT_THROW(CashRecapitulationPrintHolder::build(undatedEntry), IncompleteShiftError);
}

} // namespace

// The style-1 receipt: what the document takes from the order and the outlet, how the ticket
// reads on 58 and 80 mm paper in both fonts, the sample, the on-screen image with its share
// file, and the A4 invoice. Paper output is read back through the ESC/POS decoder.
#include "quorvel/holder/order_print_holder.h"

#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include "base/src/theme/app_colors.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_line_display.h"
#include "quorvel/other/custom_generator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

using namespace printfix;
using testsupport::EscPosDecoder;
using testsupport::PrintedElement;

namespace {

// The first line made only of dashes is a divider, and its length is the laid-out line width. The
// result is -1 when no such line exists.
int lineWidth(const QByteArray& bytes)
{
    for (const QString& l : EscPosDecoder::lines(bytes))
        if (!l.isEmpty() && l.count(QLatin1Char('-')) == l.size())
            return int(l.size());
    return -1;
}

// Fixture for receipt tests. SetUp names the cashier and turns on every optional outlet row that
// the receipt tests check.
class ReceiptTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // The cashier row on the receipt reads this stored username.
        Preferences::setString(PreferenceKey::USERNAME, QStringLiteral("Rina"));
        setOutlet([](api::OutletItem& o) {
            o.name = QStringLiteral("Kopi Senja");
            o.address = QStringLiteral("Jl. Mawar 5");
            o.phoneNumber = QStringLiteral("+62811222");
            o.channelShownOnReceipt = true;
            o.queueNumber = true;
            o.showStaffInfoOnReceipt = true;
            o.salesNotePrinted = true;
            o.note = QStringLiteral("Terima kasih");
        });
    }

    // Two lines: modifiers stored as group A, group B, group A, a note, staff and a serial
    // number on the first; paid in cash with change, and a refund.
    static Order richOrder(const QString& status = QStringLiteral("CLOSED"))
    {
        OrderDetail first = line(1, QStringLiteral("Nasi Goreng"), "2", 1, QStringLiteral("Makanan"),
                                 {.note = QStringLiteral("Tanpa bawang"),
                                  .serialNumbers = {QStringLiteral("sn1"), QStringLiteral("sn2")},
                                  .modifiers = {modifier(QStringLiteral("Pedas"), 1, QStringLiteral("Level")),
                                                modifier(QStringLiteral("Keju"), 2, QStringLiteral("Topping")),
                                                modifier(QStringLiteral("Sedang"), 1, QStringLiteral("Level"))},
                                  .staffs = {OrderDetailStaff(QStringLiteral("s1"), QStringLiteral("Budi"))}});
        OrderDetail second = line(2, QStringLiteral("Es Teh"), "1", 2, QStringLiteral("Minuman"));
        const Decimal128 z = Decimal128::zero();
        // Cash of 50000 pays 45000, so the change is 5000. The refund is a second payment with
        // negative amounts.
        Order o
            = order(QStringLiteral("TRX-1"), {first, second},
                    {.date = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 3))),
                     .status = status,
                     .note = QStringLiteral("Cepat ya"),
                     .queueNumber = 1234,
                     .channel = OrderChannel(1, QStringLiteral("GoFood")),
                     .facility = OrderFacility(4, QStringLiteral("T4")),
                     .customer = OrderCustomer(QStringLiteral("Sari")),
                     .payments = {OrderPayment(1, 1, QStringLiteral("Tunai"), dec("50000"), dec("45000"), z, z),
                                  OrderPayment(2, 9, QStringLiteral("Pengembalian"), dec("-5000"), dec("-5000"), z, z)},
                     .staffs = {OrderStaff(QStringLiteral("s1"), QStringLiteral("Budi"))}});
        o.setTotal(dec("45000"));
        return o;
    }
};

TEST_F(ReceiptTest, TicketReadsLikeTheReceiptOnNarrowPaper)
{
    const Order o = richOrder();
    Printer p = printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"));
    // The second argument true marks the ticket as a reprint, and the mark heads the receipt.
    const QByteArray bytes = testsupport::runTask(OrderPrintHolder::build(o, true).ticket(p));

    // The phone "+62811222" is expected as "0811222" and queue 1234 as "1.234". The Level
    // modifiers, stored apart, are gathered on one row.
    QStringList expected = {
        i18n::tr("reprint"),
        "Kopi Senja",
        "Jl. Mawar 5",
        "0811222",
        QString(32, '-'),
        "GoFood",
        i18n::tr("queue_number") + " : 1.234",
        QString(32, '-'),
        "17/05/2024 | 14:03",
        i18n::tr("number") + " | TRX-1",
        i18n::tr("customer") + " | Sari",
        Privates::facilityLabel() + " | T4",
        i18n::tr("staff") + " | Budi",
        i18n::tr("cashier") + " | Rina",
        QString(32, '-'),
        "2 x Nasi Goreng",
        OrderDetailExtension::priceLabel(o.details()[0]) + " | " + OrderDetailExtension::amountLabel(o.details()[0]),
        "- Level : Pedas, Sedang",
        "- Topping : Keju",
        "- " + i18n::tr("note") + " : Tanpa bawang",
        "- " + i18n::tr("staff") + " : Budi",
        "- " + i18n::tr("serial_number") + " : sn1, sn2",
        "1 x Es Teh",
        OrderDetailExtension::priceLabel(o.details()[1]) + " | " + OrderDetailExtension::amountLabel(o.details()[1]),
        QString(32, '-'),
    };
    // The cost rows come from the same summary helper the receipt uses, so they are not spelled
    // out here.
    for (const auto& [label, value] : OrderExtension::costSummaries(o))
        expected.append(label + " | " + value);
    expected += QStringList{
        i18n::tr("total") + " | 45.000",
        i18n::tr("cash") + " | 50.000", // the refund is not among the payments
        i18n::tr("refund") + " | 5.000", i18n::tr("change") + " | 5.000", QString(32, '-'), "Cepat ya", "Terima kasih",
    };
    EXPECT_EQ(EscPosDecoder::readable(bytes), expected);

    const QList<PrintedElement> lines = EscPosDecoder::textLines(bytes);
    // The mark is padded on the left to the full 32 characters.
    EXPECT_TRUE(lines.first().text.endsWith(i18n::tr("reprint"))); // right-aligned mark
    EXPECT_EQ(lines.first().text.size(), 32);
    const QList<PrintedElement> all = EscPosDecoder::decode(bytes);
    // The job opens with the printer initialise command and ends with the cut.
    EXPECT_EQ(all.first().kind, PrintedElement::Init);
    EXPECT_EQ(all.last().kind, PrintedElement::Cut);
}

// Paper class by width and font: style 1 lays 80 mm out on the 80 mm class.
TEST_F(ReceiptTest, LineWidthFollowsPaperAndFont)
{
    // fontSeen is the font number the decoder should report on every text line for that font type.
    struct Case {
        int paperWidth;
        const char* font;
        PrinterPaperSize paper;
        FontType fontType;
        int fontSeen;
    };
    // The 76 mm row shows that a width between the classes is laid out on the 80 mm class.
    const Case cases[] = {
        {58, "FONT_A", PrinterPaperSize::MM58, FontType::FONT_A, 0},
        {58, "FONT_B", PrinterPaperSize::MM58, FontType::FONT_B, 1},
        {80, "FONT_A", PrinterPaperSize::MM80, FontType::FONT_A, 0},
        {80, "FONT_B", PrinterPaperSize::MM80, FontType::FONT_B, 1},
        {76, "FONT_A", PrinterPaperSize::MM80, FontType::FONT_A, 0},
    };
    const OrderPrintHolder d = OrderPrintHolder::build(richOrder(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paperWidth) + c.font);
        Printer p = printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"));
        p.setPaperWidth(c.paperWidth);
        p.setFontType(QString::fromLatin1(c.font));
        // A fixed character count of 0 leaves the line width to the paper class and font.
        p.setMaxCharactersInOneLine(0);
        const QByteArray bytes = d.ticketBytes(p);
        EXPECT_EQ(lineWidth(bytes), CustomGenerator(c.paper).getMaxCharsPerLine(c.fontType));
        for (const PrintedElement& l : EscPosDecoder::textLines(bytes))
            ASSERT_EQ(l.font, c.fontSeen) << l.text.toStdString();
    }
    // The 80 mm class with font A gives 48 characters a line.
    EXPECT_EQ(CustomGenerator(PrinterPaperSize::MM80).getMaxCharsPerLine(FontType::FONT_A), 48);
}

TEST_F(ReceiptTest, OptionalRowsFollowOrderAndOutlet)
{
    setOutlet([](api::OutletItem& o) {
        o.name = QStringLiteral("Kopi Senja");
        o.channelShownOnReceipt = true;
        o.disableChannel = true;
        o.queueNumber = true;
        o.showTrackingQrCodeOnReceipt = true;
    });
    // Queue 0 and disableChannel hide both rows, even though the outlet numbers its queue and
    // shows channels. The order has no customer.
    Order o = order(
        QStringLiteral("TRX-2"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))},
        {.status = QStringLiteral("OPEN"), .queueNumber = 0, .channel = OrderChannel(1, QStringLiteral("GoFood"))});
    // A negative total prints in parentheses: -15000 becomes "(15.000)".
    o.setTotal(dec("-15000"));
    const OrderPrintHolder d = OrderPrintHolder::build(o, false);
    // build with false gives the original-print mark.
    EXPECT_EQ(d.headerSection.printMark, i18n::tr("original_print"));
    EXPECT_FALSE(d.subHeaderSection.channel);
    EXPECT_FALSE(d.subHeaderSection.queueNumber);
    EXPECT_FALSE(d.subHeaderSection.customer);
    EXPECT_EQ(d.footerSection.total, "(15.000)");
    EXPECT_TRUE(d.footerSection.payments.isEmpty());
    // With no payments the receipt carries the not-yet-paid mark.
    EXPECT_EQ(d.footerSection.unpaidMark, "**" + i18n::tr("not_yet_paid_off") + "**");

    const QByteArray bytes = d.ticketBytes(printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1")));
    const QStringList lines = EscPosDecoder::readable(bytes);
    // A single divider between the outlet and the date when there is no channel or queue line.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{i18n::tr("original_print"), "Kopi Senja", QString(32, '-')}));
    // The number row follows the divider at index 3, since no time row comes first here.
    EXPECT_TRUE(lines[3].startsWith(i18n::tr("number")));
    EXPECT_EQ(lines.last(), i18n::tr("scan_qr_code_above_to_view_order_progress"));
    EXPECT_EQ(lines[lines.size() - 2], "**" + i18n::tr("not_yet_paid_off") + "**");
    // The QR element must encode the order's tracking URL at module size 5. It is followed by the
    // scan hint line, which comes last.
    bool qr = false;
    for (const PrintedElement& e : EscPosDecoder::decode(bytes))
        if (e.kind == PrintedElement::Qr) {
            qr = true;
            EXPECT_EQ(e.data, Privates::trackingUrl(QStringLiteral("TRX-2")).toUtf8());
            EXPECT_EQ(e.moduleSize, 5);
        }
    EXPECT_TRUE(qr);
}

TEST_F(ReceiptTest, DrawerPulseComesAfterTheFooterFeedAndBeforeTheCut)
{
    const OrderPrintHolder d = OrderPrintHolder::build(richOrder(), false);
    Printer p = printer(QStringLiteral("Kasir"), QStringLiteral("127.0.0.1"));
    p.setLineFeedFooter(3);
    p.setCashDrawerEnabled(true);
    // The command is decimal byte values split by ';': 27 112 0 25 250, which is 1b 70 00 19 fa,
    // ESC/POS ESC p, the drawer pulse.
    p.setCashDrawerCommand(QStringLiteral("27;112;0;25;250"));
    const QList<PrintedElement> all = EscPosDecoder::decode(d.ticketBytes(p));
    ASSERT_GE(all.size(), 3);
    // The last three elements are, in order: the footer feed, the pulse, then the cut.
    EXPECT_EQ(all[all.size() - 3].kind, PrintedElement::Feed);
    EXPECT_EQ(all[all.size() - 2].kind, PrintedElement::Pulse);
    EXPECT_EQ(all[all.size() - 2].data, QByteArray::fromHex("1b700019fa"));
    EXPECT_EQ(all.last().kind, PrintedElement::Cut);

    // A command that is not a list of byte values: the receipt still prints, without the pulse.
    p.setCashDrawerCommand(QStringLiteral("27;;x"));
    const QList<PrintedElement> without = EscPosDecoder::decode(d.ticketBytes(p));
    EXPECT_EQ(without.last().kind, PrintedElement::Cut);
    for (const PrintedElement& e : without)
        EXPECT_NE(e.kind, PrintedElement::Pulse);
}

TEST_F(ReceiptTest, LogoOnlyWhenItDecodes)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
    }
    // The first text is a PNG data URL and the second cannot be decoded as base64.
    const QString texts[] = {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()),
                             QStringLiteral("not base64 at all!")};
    setOutlet([&](api::OutletItem& o) { o.image = texts[0]; });
    // A decodable logo is kept as the original PNG bytes.
    EXPECT_EQ(OrderPrintHolder::build(richOrder(), false).headerSection.image, png);
    setOutlet([&](api::OutletItem& o) { o.image = texts[1]; });
    const OrderPrintHolder without = OrderPrintHolder::build(richOrder(), false);
    EXPECT_TRUE(without.headerSection.image.isEmpty());
    // An undecodable logo leaves no image element of either kind in the output.
    for (const PrintedElement& e : EscPosDecoder::decode(without.ticketBytes(printer("K", "127.0.0.1"))))
        EXPECT_TRUE(e.kind != PrintedElement::ColumnImage && e.kind != PrintedElement::RasterImage);
}

TEST_F(ReceiptTest, SampleReceiptTakesAFreshNumberAndTheTime)
{
    const OrderPrintHolder a = OrderPrintHolder::dummy();
    // The clock moves on 61 seconds so the HH:mm time must differ from the first sample's.
    clock->advance(61'000);
    const OrderPrintHolder b = OrderPrintHolder::dummy();
    EXPECT_NE(a.subHeaderSection.number, b.subHeaderSection.number);
    EXPECT_TRUE(a.subHeaderSection.number->startsWith("TRX-"));
    EXPECT_NE(a.subHeaderSection.time, b.subHeaderSection.time);
    EXPECT_EQ(b.subHeaderSection.time, clock->now().toString("HH:mm"));
    const QStringList lines = EscPosDecoder::readable(b.ticketBytes(printer("K", "127.0.0.1")));
    EXPECT_EQ(lines.first(), i18n::tr("sample_receipt"));
    EXPECT_TRUE(lines.contains("Kiris | 30.000"));
    EXPECT_TRUE(lines.contains("- Level pedas : Sedang"));
}

TEST_F(ReceiptTest, PreviewImageAndItsShareFile)
{
    // Both colour schemes are set before image() paints the preview.
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    OrderPrintHolder d = OrderPrintHolder::build(richOrder(), true);
    d.subHeaderSection.number = QStringLiteral("TRX-ABC");
    // At scale 1.0 the preview is at least 400 wide and taller than 400.
    const QImage small = d.image(1.0);
    ASSERT_FALSE(small.isNull());
    EXPECT_GE(small.width(), 400);
    EXPECT_GT(small.height(), 400);

    const QString folder = testsupport::freshDir(QStringLiteral("pictures"));
    // share writes a PNG named after the order number into the given folder and returns its path.
    const std::optional<QString> path = d.share(folder);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QDir(folder).filePath("quorvel_struk_TRX-ABC.png"));
    const QImage saved(*path);
    EXPECT_EQ(saved.width(), small.width() * 6); // 6 physical pixels per logical pixel

    // A folder set in QUORVEL_SHOTS receives a 2× preview, and the test skips this when the
    // variable is empty.
    const QString shots = qEnvironmentVariable("QUORVEL_SHOTS");
    if (!shots.isEmpty())
        d.image(2.0).save(shots + "/receipt_preview.png");

    // A number that would leave the folder stays inside it.
    d.subHeaderSection.number = QStringLiteral("../x/y");
    // Each slash is replaced with an underscore, so "../x/y" cannot climb out of the folder.
    EXPECT_EQ(d.shareFileName(), "quorvel_struk_.._x_y.png");
}

int pdfPages(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray pdf = f.readAll();
    // "/Type /Page" marks each page object. [^s] leaves out the "/Pages" tree node, so only pages
    // are counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

TEST_F(ReceiptTest, InvoiceIsAnA4PdfThatFlowsOntoMorePages)
{
    const QString folder = testsupport::freshDir(QStringLiteral("pdf"));
    auto write = [&](const OrderPrintHolder& d, const QString& name) {
        const QString path = folder + "/" + name;
        QPdfWriter writer(path);
        d.paintInvoice(writer);
        // A4 in points is 595.28 × 841.89.
        EXPECT_NEAR(writer.pageLayout().fullRect(QPageLayout::Point).width(), 595.28, 1);
        EXPECT_NEAR(writer.pageLayout().fullRect(QPageLayout::Point).height(), 841.89, 1);
        return path;
    };
    const OrderPrintHolder small = OrderPrintHolder::build(richOrder(), false);
    EXPECT_EQ(pdfPages(write(small, "small.pdf")), 1);

    QList<OrderDetail> many;
    // 80 item lines are more than one A4 page holds.
    for (int i = 1; i <= 80; ++i)
        many.append(line(i, QStringLiteral("Item %1").arg(i), "1", 1, QStringLiteral("Makanan")));
    const OrderPrintHolder big = OrderPrintHolder::build(order(QStringLiteral("TRX-9"), many), false);
    EXPECT_GE(pdfPages(write(big, "big.pdf")), 2);

    // Items no longer in the catalogue read "Pcs" as their unit.
    EXPECT_FALSE(big.detailSection.items[0].uom);

    const QString shots = qEnvironmentVariable("QUORVEL_SHOTS");
    if (!shots.isEmpty()) {
        for (const auto& [d, name] :
             {std::pair{&small, QStringLiteral("invoice")}, std::pair{&big, QStringLiteral("invoice_big")}}) {
            for (int page = 0; page < d->invoicePageCount(); ++page) {
                // 893 × 1263 is A4 in points at 1.5×: 595.28 × 1.5 ≈ 893 and 841.89 × 1.5 ≈ 1263.
                // This matches painter.scale(1.5, 1.5).
                QImage image(QSize(893, 1263), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(1.5, 1.5);
                d->paintInvoicePage(painter, page);
                painter.end();
                image.save(shots + "/" + name + "_page" + QString::number(page + 1) + ".png");
            }
        }
    }
}

} // namespace

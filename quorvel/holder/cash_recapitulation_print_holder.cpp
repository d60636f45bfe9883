/*
 * Turns one shift closing into the shift report and renders it two ways from the same layout code.
 * build reads the record's sales, manual cash entries, payments and deposit top-ups, parses their
 * text amounts and sums them into the holder's sections and grand total, so it must run before
 * either rendering. ReportLayout then walks the holder once in a fixed order: heading, sales,
 * top-ups, manual cash, grand total, payments. With a CustomGenerator every piece adds printer
 * bytes; without one it adds a widget row to a layout. ticketBytes and ticket take the paper path
 * and ticketWidget the screen path.
 */
#include "quorvel/holder/cash_recapitulation_print_holder.h"

#include "platform/i18n/translator.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/other/custom_generator.h"

#include <QFrame>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shift times are shown in local time as day/month/year with 24-hour hours and minutes.
QString localText(const objectdb::Timestamp& t)
{
    return t.toLocal().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString money(double value)
{
    return NumberExtension::currency(value);
}

// Shows the magnitude in parentheses, so -20000 becomes "(" + currency(20000) + ")"; the screen
// uses this form for cash out.
QString bracketedCashRecapitulationPrintHolder(double value)
{
    return QStringLiteral("(") + NumberExtension::currency(std::fabs(value)) + QStringLiteral(")");
}

using Holder = CashRecapitulationPrintHolder;

// Returns the row with this exact product name and price, appending a zeroed row first when none
// matches, so the same product at two prices makes two rows. Callers use the returned reference at
// once, before the list is appended to again.
Holder::PenjualanItem& entry(QList<Holder::PenjualanItem>& list, const QString& produk, double harga)
{
    for (auto& item : list)
        if (item.produk == produk && item.harga == harga)
            return item;
    list.append({produk, 0, harga, 0});
    return list.last();
}

// Like entry, but it never adds a row: it gives null when no row has this name and price.
Holder::PenjualanItem* find(QList<Holder::PenjualanItem>& list, const QString& produk, double harga)
{
    for (auto& item : list)
        if (item.produk == produk && item.harga == harga)
            return &item;
    return nullptr;
}

// Lays the report out once, for paper (with a generator) or for the screen (without).
class ReportLayout {
public:
    explicit ReportLayout(CustomGenerator* generator) : m_generator(generator) {}

    bool paper() const { return m_generator != nullptr; }
    // Paper mode keeps only the bytes and screen mode only the widget, which is released into the
    // rows layout. With no rows layout set, the widget is destroyed along with the piece.
    void add(ReceiptPiece piece)
    {
        if (m_generator)
            bytes += piece.bytes;
        else if (piece.widget && rows)
            rows->addWidget(piece.widget.release());
    }
    void one(const QString& text, ReceiptTextAlign align = ReceiptTextAlign::CENTER, bool bold = false)
    {
        add(ReceiptDesigners::oneColumn(text, {.bold = bold, .customGenerator = m_generator, .textAlign = align}));
    }
    void two(const QString& left, const QString& right)
    {
        add(ReceiptDesigners::twoColumn(left, right, {.customGenerator = m_generator}));
    }
    void divider() { add(ReceiptDesigners::divider({.customGenerator = m_generator})); }
    void space() { add(ReceiptDesigners::space({.customGenerator = m_generator})); }

    // Each line gets its product name on one row, then "quantity x price" against the line amount
    // on the next.
    void items(const QList<Holder::PenjualanItem>& list)
    {
        for (const auto& item : list) {
            one(item.produk, ReceiptTextAlign::LEFT);
            two(money(item.quantity) + QStringLiteral(" x ") + money(item.harga), money(item.nominal));
        }
    }

    void report(const Holder& d)
    {
        // The title is bold only on paper.
        one(i18n::tr("cash_recapitulation"), ReceiptTextAlign::CENTER, paper());
        divider();
        two(i18n::tr("staff"), d.staff);
        two(i18n::tr("outlet"), d.gerai);
        two(i18n::tr("device"), d.perangkat);
        two(i18n::tr("shift_start"), d.mulaiShift);
        two(i18n::tr("shift_end"), d.akhirShift);

        // The sold and voided lists each appear only when they have rows.
        const auto& p = d.penjualanSection;
        if (!p.itemTerjual.isEmpty()) {
            divider();
            one(i18n::tr("sold_items"), ReceiptTextAlign::CENTER, true);
            divider();
            items(p.itemTerjual);
        }
        if (!p.itemDibatalkan.isEmpty()) {
            divider();
            one(i18n::tr("voided_items"), ReceiptTextAlign::CENTER, true);
            divider();
            items(p.itemDibatalkan);
        }
        divider();
        // The redeem_point and coupon labels each appear twice: once for the amount taken before
        // tax and once for the amount taken after, placed around service charge and tax.
        const std::pair<QString, double> figures[] = {
            {i18n::tr("subtotal"), p.subTotal},
            {i18n::tr("discount"), p.diskon},
            {i18n::tr("additional_charge"), p.biayaTambahan},
            {i18n::tr("redeem_point"), p.redeemPoinSebelumPajak},
            {i18n::tr("coupon"), p.kuponSebelumPajak},
            {i18n::tr("service_charge"), p.serviceCharge},
            {i18n::tr("pb1"), p.pajak},
            {i18n::tr("redeem_point"), p.redeemPoinSetelahPajak},
            {i18n::tr("coupon"), p.kuponSetelahPajak},
            {i18n::tr("rounding"), p.pembulatan},
            {i18n::tr("total"), p.total},
        };
        // Zero figures are left out, so a shift without coupons prints no coupon rows; a total of
        // exactly 0 is omitted too.
        for (const auto& [label, value] : figures)
            if (value != 0)
                two(label, money(value));

        const auto& t = d.topupDepositSection;
        if (!t.items.isEmpty()) {
            space();
            one(i18n::tr("topup_deposit"));
            divider();
            for (qsizetype i = 0; i < t.items.size(); ++i) {
                const auto& item = t.items[i];
                // Top-ups after the first are set apart by a blank line.
                if (i > 0)
                    space();
                one(item.nomor, ReceiptTextAlign::LEFT, true);
                // The phone number is appended in parentheses only when present.
                one(item.nomorPonsel.isEmpty() ? item.nama
                                               : item.nama + QStringLiteral(" (") + item.nomorPonsel + QLatin1Char(')'),
                    ReceiptTextAlign::LEFT);
                two(item.tanggal, money(item.nominal));
            }
            divider();
            two(i18n::tr("total"), money(t.total));
        }

        const auto& m = d.manualSection;
        if (!m.items.isEmpty()) {
            space();
            one(i18n::tr("cash_in") + QStringLiteral(" & ") + i18n::tr("cash_out"));
            divider();
            for (const auto& item : m.items) {
                one(item.tanggal, ReceiptTextAlign::LEFT);
                // On screen, a cash-out amount of -20000 shows as the bracketed magnitude; on
                // paper it goes through money with its sign.
                two(item.catatan,
                    !paper() && item.nominal < 0 ? bracketedCashRecapitulationPrintHolder(item.nominal)
                                                 : money(item.nominal));
            }
            divider();
            two(i18n::tr("cash_in"), money(m.kasMasuk));
            // kasKeluar is 0 or below, so the same paper/screen split applies to the cash-out sum.
            two(i18n::tr("cash_out"),
                paper() ? money(m.kasKeluar) : bracketedCashRecapitulationPrintHolder(m.kasKeluar));
            two(i18n::tr("total"), money(m.total));
        }

        divider();
        two(i18n::tr("grand_total"), money(d.totalAkhir));

        const auto& b = d.pembayaranSection;
        if (!b.items.isEmpty()) {
            space();
            one(i18n::tr("payment"));
            divider();
            for (qsizetype i = 0; i < b.items.size(); ++i) {
                const auto& item = b.items[i];
                if (i > 0)
                    space();
                one(item.nama, ReceiptTextAlign::LEFT);
                if (item.masuk != 0)
                    two(i18n::tr("received"), money(item.masuk));
                if (item.keluar != 0)
                    two(i18n::tr("returned"), money(item.keluar));
                // A payment type's total row appears only when it had both money received and
                // money returned, with a divider above it on screen only.
                if (item.masuk != 0 && item.keluar != 0) {
                    if (!paper())
                        divider();
                    two(i18n::tr("total"), money(item.total));
                }
            }
            divider();
            two(i18n::tr("grand_total"), money(b.total));
        }
    }

    QByteArray bytes;
    QVBoxLayout* rows = nullptr;

private:
    CustomGenerator* m_generator;
};

} // namespace

CashRecapitulationPrintHolder CashRecapitulationPrintHolder::build(const CashRecapitulation& record)
{
    // A missing staff, outlet, device, start or end aborts the whole report instead of printing
    // blank heading rows.
    if (!record.staff() || !record.outlet() || !record.terminalId() || !record.start() || !record.end())
        throw IncompleteShiftError("the shift closing lacks its staff, outlet, device or shift times");

    Holder d;
    d.staff = *record.staff();
    d.gerai = *record.outlet();
    d.perangkat = *record.terminalId();
    d.mulaiShift = localText(*record.start());
    d.akhirShift = localText(*record.end());

    auto& p = d.penjualanSection;
    // Lines are merged across all sales by name and price, so three sales of one product at one
    // price give a single row with summed quantity and amount.
    for (const CashRecapitulationAuto& sale : record.autos()) {
        for (const CashRecapitulationAutoDetail& line : sale.details()) {
            const QString name = Formats::spell(line.item());
            const double price = Formats::tryParseNumber(line.price());
            const double quantity = Formats::tryParseNumber(line.quantity());
            const double amount = Formats::tryParseNumber(line.amount());
            if (quantity >= 0) {
                auto& sold = entry(p.itemTerjual, name, price);
                sold.quantity += quantity;
                sold.nominal += amount;
            } else {
                auto& voided = entry(p.itemDibatalkan, name, price);
                voided.quantity += std::fabs(quantity);
                voided.nominal += std::fabs(amount);
                if (auto* sold = find(p.itemTerjual, name, price)) {
                    sold->quantity += quantity;
                    sold->nominal += amount;
                }
            }
        }
        p.subTotal += Formats::tryParseNumber(sale.subTotal());
        // A negative discount counts as an additional charge: a discount of -5000 adds 5000 to
        // biayaTambahan and nothing to diskon.
        const double discount = Formats::tryParseNumber(sale.discount());
        if (discount < 0)
            p.biayaTambahan += std::fabs(discount);
        else
            p.diskon += discount;
        p.redeemPoinSebelumPajak += Formats::tryParseNumber(sale.beforeTaxPointRedeem());
        p.kuponSebelumPajak += Formats::tryParseNumber(sale.beforeTaxCoupon());
        p.serviceCharge += Formats::tryParseNumber(sale.serviceCharge());
        p.pajak += Formats::tryParseNumber(sale.tax());
        p.redeemPoinSetelahPajak += Formats::tryParseNumber(sale.afterTaxPointRedeem());
        p.kuponSetelahPajak += Formats::tryParseNumber(sale.afterTaxCoupon());
        p.pembulatan += Formats::tryParseNumber(sale.rounding());
        p.total += Formats::tryParseNumber(sale.total());
    }
    // The grand total is the sales total plus the manual cash total plus the top-up total;
    // payments are reported but not added. Example: sales 100000, cash out 20000 and top-ups 50000
    // give 130000.
    d.totalAkhir = p.total;

    auto& m = d.manualSection;
    for (const CashRecapitulationManual& manual : record.manuals()) {
        if (!manual.date())
            throw IncompleteShiftError("a manual cash entry of the shift has no date");
        // The stored amount's sign is dropped and the entry type alone sets it: KELUAR is cash
        // out, and any other type is cash in.
        const double amount = std::fabs(Formats::tryParseNumber(manual.amount()));
        ManualItem item{localText(*manual.date()), manual.note().value_or(QString()), 0};
        if (manual.type() == QLatin1String("KELUAR")) {
            item.nominal = -amount;
            m.kasKeluar += item.nominal;
        } else {
            item.nominal = amount;
            m.kasMasuk += item.nominal;
        }
        m.total += item.nominal;
        m.items.append(item);
    }
    d.totalAkhir += m.total;

    auto& b = d.pembayaranSection;
    for (const CashRecapitulationPayment& payment : record.payments()) {
        // Received, returned and total are taken as stored, not computed from one another.
        PembayaranItem item{Formats::spell(payment.name()), Formats::tryParseNumber(payment.received()),
                            Formats::tryParseNumber(payment.returned()), Formats::tryParseNumber(payment.total())};
        b.total += item.total;
        b.items.append(item);
    }

    auto& t = d.topupDepositSection;
    for (const CashRecapitulationTopupDeposit& topup : record.topupDeposits()) {
        // A top-up without a date gets an empty date text.
        TopupDepositItem item{Formats::spell(topup.number()), Formats::spell(topup.name()),
                              Formats::spell(topup.phoneNumber()),
                              topup.date() ? Formats::dateTime(Formats::tryParseJiffy(*topup.date())) : QString(),
                              Formats::tryParseNumber(topup.paymentAmount())};
        t.total += item.nominal;
        t.items.append(item);
    }
    d.totalAkhir += t.total;
    return d;
}

QByteArray CashRecapitulationPrintHolder::ticketBytes(const Printer& printer) const
{
    // Paper size follows the printer's paper width; font type and characters per line are set once
    // for the whole ticket.
    CustomGenerator generator(CustomGenerator::paperSizeFor(int(printer.paperWidth())));
    ReportLayout paper(&generator);
    // The bytes run in this order: reset, global font, header feed, the report, footer feed, then
    // the cut.
    paper.bytes += generator.reset();
    paper.bytes += generator.setGlobalFont(fontTypeFromName(printer.fontType()), int(printer.maxCharactersInOneLine()));
    paper.bytes += generator.feed(int(printer.lineFeedHeader()));
    paper.report(*this);
    paper.bytes += generator.feed(int(printer.lineFeedFooter()));
    paper.bytes += generator.cut();
    return paper.bytes;
}

// Takes the printer by value so the coroutine holds its own copy; the bytes themselves are built
// synchronously.
QCoro::Task<QByteArray> CashRecapitulationPrintHolder::ticket(Printer printer) const
{
    co_return ticketBytes(printer);
}

std::unique_ptr<QWidget> CashRecapitulationPrintHolder::ticketWidget() const
{
    auto panel = std::make_unique<QFrame>();
    panel->setObjectName(QStringLiteral("cashRecapitulationPaper"));
    ReportLayout screen(nullptr);
    // The layout is created with the panel as parent, so the panel owns it and every row widget
    // added to it.
    screen.rows = new QVBoxLayout(panel.get());
    screen.rows->setContentsMargins(20, 20, 20, 20);
    screen.rows->setSpacing(2);
    screen.report(*this);
    // The trailing stretch keeps the rows packed at the top when the panel is taller than the
    // report.
    screen.rows->addStretch();
    return panel;
}

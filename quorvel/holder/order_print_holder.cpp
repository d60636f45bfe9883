/*
 * Builds the customer receipt of an order and renders it in three ways. `build` fills the header,
 * sub-header, detail, cost summary and footer sections from the order and the current outlet.
 * `Style1Layout::document` lays out the receipt once, in a fixed order, either as ESC/POS bytes
 * through a `CustomGenerator` (`ticketBytes`) or as widgets on a card (`ticketWidget`); `image`
 * and `share` capture that card as a PNG. `invoiceHtml` and `InvoiceDocument` render the same data
 * as an A4 rich-text invoice, painted page by page for the print dialog.
 */
#include "quorvel/holder/order_print_holder.h"

#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_line_display.h"
#include "quorvel/order/order_promotions.h"
#include "quorvel/other/custom_generator.h"
#include "quorvel/other/paper_both_side_clipper.h"
#include "quorvel/realm/item_dao.h"

#include "platform/bloc/clock.h"
#include "platform/print_dialog/print_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using objectdb::Decimal128;

// An absent or empty text both count as unfilled.
bool filled(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

QString bracketed(const Decimal128& amount)
{
    // A negative amount is shown as its absolute value in parentheses, so -5000 becomes "(" +
    // spell(5000) + ")".
    return amount.isNegative() ? QStringLiteral("(") + Formats::spell(amount.abs()) + QStringLiteral(")")
                               : Formats::spell(amount);
}

// Takes any list whose entries have `name()`, such as staffs, and joins the names with ", ".
QString joinedNames(const auto& list)
{
    QStringList names;
    for (const auto& entry : list)
        names.append(entry.name());
    return names.join(QStringLiteral(", "));
}

// Lays the style-1 receipt out once, for paper (with a generator) or for the screen (without).
class Style1Layout {
public:
    // With a generator, every piece adds its bytes; without one, every piece adds its widget to
    // `rows`, which must be set before `document` runs. A piece with neither a generator nor
    // `rows` is dropped.
    explicit Style1Layout(CustomGenerator* generator) : m_generator(generator) {}

    void add(ReceiptPiece piece)
    {
        if (m_generator)
            bytes += piece.bytes;
        else if (piece.widget && rows)
            rows->addWidget(piece.widget.release());
    }
    void one(const std::optional<QString>& text, ReceiptTextAlign align = ReceiptTextAlign::CENTER, bool bold = false)
    {
        add(ReceiptDesigners::oneColumn(text, {.bold = bold, .customGenerator = m_generator, .textAlign = align}));
    }
    void two(const std::optional<QString>& left, const std::optional<QString>& right)
    {
        add(ReceiptDesigners::twoColumn(left, right, {.customGenerator = m_generator}));
    }
    void divider(bool condition = true)
    {
        add(ReceiptDesigners::divider({.condition = condition, .customGenerator = m_generator}));
    }
    void space(bool condition = true)
    {
        add(ReceiptDesigners::space({.condition = condition, .customGenerator = m_generator}));
    }

    // Paper and screen run this one sequence, so both show the same rows in the same order. Each
    // helper passes absent values to `ReceiptDesigners`, which decides whether an empty row is
    // drawn.
    void document(const OrderPrintHolder& d, const std::optional<QString>& imageMode)
    {
        const auto& h = d.headerSection;
        const auto& s = d.subHeaderSection;
        const auto& f = d.footerSection;
        one(h.printMark, ReceiptTextAlign::RIGHT);
        space();
        add(ReceiptDesigners::image(h.image, {.customGenerator = m_generator, .imageMode = imageMode}));
        one(h.name);
        one(h.address);
        one(h.phoneNumber);
        divider();
        one(s.channel);
        one(s.queueNumber);
        // The divider under channel and queue appears only when one of them is filled.
        divider(filled(s.channel) || filled(s.queueNumber));
        // The date/time row needs a time; the date alone never prints.
        if (filled(s.time))
            two(s.date.value_or(QString()), s.time);
        // Paper uses the shorter "number" label and the screen uses "receipt_number".
        two(m_generator ? i18n::tr("number") : i18n::tr("receipt_number"), s.number);
        two(i18n::tr("customer"), s.customer);
        two(Privates::facilityLabel(), s.facility);
        two(i18n::tr("valid_until"), s.validUntil);
        two(i18n::tr("staff"), s.staffs);
        two(i18n::tr("cashier"), s.cashier);
        divider();
        for (const auto& item : d.detailSection.items) {
            one(item.quantity.value_or(QString()) + QStringLiteral(" x ") + item.name.value_or(QString()),
                ReceiptTextAlign::LEFT);
            two(item.priceLabel.value_or(QString()), item.amountLabel);
            for (const QString& modifier : item.modifiers)
                one(modifier, ReceiptTextAlign::LEFT);
            // After the item's modifiers come note, staff, serial numbers, promotion, tax
            // exclusion and saving, in that order.
            for (const auto* extra :
                 {&item.note, &item.staff, &item.serialNumber, &item.promotion, &item.excludeTax, &item.saving})
                one(*extra, ReceiptTextAlign::LEFT);
        }
        divider();
        for (const auto& row : d.costSummaryItems)
            two(row.label, row.value);
        two(i18n::tr("total"), f.total);
        for (const auto& row : f.payments)
            two(row.label, row.value);
        two(i18n::tr("refund"), f.refund);
        two(i18n::tr("change"), f.change);
        divider();
        one(f.salesNote);
        space(filled(f.salesNote));
        one(f.outletNote);
        space();
        one(f.unpaidMark);
        // The tracking QR code encodes the URL for this receipt's number, with an empty number
        // when there is none.
        if (f.showTrackingQrCode) {
            space();
            add(ReceiptDesigners::qrCode(Privates::trackingUrl(s.number.value_or(QString())),
                                         {.customGenerator = m_generator}));
            one(i18n::tr("scan_qr_code_above_to_view_order_progress"));
        }
    }

    QByteArray bytes;
    QVBoxLayout* rows = nullptr;

private:
    CustomGenerator* m_generator;
};

// The invoice as rich text: every value of the document is escaped before it joins the markup.
// Lengths in the markup are CSS pixels of three quarters of a point each: 13.33 is a gap of 10
// points, 267 a block of 200, 53 the 40-point logo, 6.67 the 5-point cell margin.
QString esc(const std::optional<QString>& text)
{
    // Every document value goes through here or `multiline` before joining the markup, so a "<" in
    // a name cannot open a tag.
    return text.value_or(QString()).toHtmlEscaped();
}

QString multiline(const QString& text)
{
    // Escapes first, then turns each line break into `<br/>`; replacing in the other order would
    // escape the `<br/>` tags themselves.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

// The logo cut to a 40 × 40 square with rounded corners, covering the square.
QImage invoiceLogo(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QImage source = QImage::fromData(bytes);
    if (source.isNull())
        return {};
    // 160 pixels is four times the 40-point drawing size.
    constexpr int side = 160; // drawn at 40 points, kept sharp on paper
    // The scale covers the square, and the overflow is centred. A 400 × 200 source becomes 320 ×
    // 160 and is drawn at x = (160 − 320) / 2 = −80, so its middle 160 pixels show.
    const QImage cover = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // Radius 6 × 160 / 40 = 24 pixels, which is 6 points at the 40-point drawing size.
    clip.addRoundedRect(QRectF(0, 0, side, side), 6.0 * side / 40, 6.0 * side / 40);
    p.setClipPath(clip);
    p.drawImage(QPoint((side - cover.width()) / 2, (side - cover.height()) / 2), cover);
    return out;
}

// A4 in points: 595.28 × 841.89. The margin is 32 points on every side.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 32;
// Rich-text lengths are CSS pixels (1/96 inch) while the invoice is laid out in points.
constexpr double kPx = 72.0 / 96.0;

QString invoiceHtml(const OrderPrintHolder& d, bool withLogo)
{
    const auto& h = d.headerSection;
    const auto& s = d.subHeaderSection;
    const auto& f = d.footerSection;
    QString html = QStringLiteral("<html><body style=\"font-size:10pt; color:#000000;\">");

    // Header: logo and outlet at the left, the invoice mark at the right.
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">"
                           "<table cellspacing=\"0\" cellpadding=\"0\"><tr>");
    // The logo column exists only when a logo resource was registered under "invoice-logo";
    // without it the outlet text moves to the left edge.
    if (withLogo)
        html += QStringLiteral(
            "<td valign=\"middle\" width=\"60\"><img src=\"invoice-logo\" width=\"53\" height=\"53\"/></td>");
    html += QStringLiteral(
                "<td valign=\"middle\"><span style=\"font-size:14pt; font-weight:bold;\">%1</span><br/>"
                "<span style=\"font-size:10pt;\">%2</span><br/><span style=\"font-size:10pt;\">%3</span></td>")
                .arg(esc(h.name), multiline(h.address.value_or(QString())), esc(h.phoneNumber));
    html += QStringLiteral("</tr></table></td><td valign=\"top\" align=\"right\">"
                           "<span style=\"font-size:14pt; font-weight:bold;\">INVOICE</span><br/>"
                           "<span style=\"font-size:10pt; font-weight:bold;\">%1</span></td></tr></table>")
                .arg(esc(s.number));

    // Customer at the left; date, channel and queue at the right.
    html += QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top:13.33px; font-size:8pt;\"><tr>"
        "<td valign=\"top\">");
    if (filled(s.customer))
        html += (i18n::tr("customer") + QStringLiteral(": ")).toHtmlEscaped() + esc(s.customer);
    html += QStringLiteral("</td><td valign=\"top\" align=\"right\">");
    html += (i18n::tr("date") + QStringLiteral(": ") + s.date.value_or(QString()) + QLatin1Char(' ')
             + s.time.value_or(QString()))
                .toHtmlEscaped();
    if (filled(s.channel))
        html += QStringLiteral("<br/>") + (i18n::tr("channel") + QStringLiteral(": ") + *s.channel).toHtmlEscaped();
    if (filled(s.queueNumber))
        html += QStringLiteral("<br/>") + esc(s.queueNumber);
    html += QStringLiteral("</td></tr></table>");

    // The lines: six columns in the ratio 3 : 1.5 : 1 : 1 : 1 : 1, the header on every page.
    static const int widths[] = {35, 18, 12, 12, 12, 11};
    static const bool right[] = {false, false, true, true, true, true};
    const QString headers[] = {i18n::tr("description"), i18n::tr("note"),     i18n::tr("quantity"),
                               i18n::tr("price"),       i18n::tr("discount"), i18n::tr("total")};
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"6.67\" "
                           "style=\"margin-top:13.33px; border-collapse:collapse; border-color:#000000; "
                           "border-style:solid; font-size:8pt;\"><thead><tr>");
    for (int c = 0; c < 6; ++c)
        html += QStringLiteral("<th width=\"%1%\" bgcolor=\"#E0E0E0\" align=\"%2\">%3</th>")
                    .arg(widths[c])
                    .arg(right[c] ? QStringLiteral("right") : QStringLiteral("left"), headers[c].toHtmlEscaped());
    html += QStringLiteral("</tr></thead>");
    // The note has its own column, so the description holds the name followed by modifiers, staff,
    // serial numbers, promotion, tax exclusion and saving.
    for (const auto& item : d.detailSection.items) {
        QString description = esc(item.name);
        QStringList extras = item.modifiers;
        for (const auto* extra : {&item.staff, &item.serialNumber, &item.promotion, &item.excludeTax, &item.saving})
            if (filled(*extra))
                extras.append(**extra);
        for (QString extra : extras) {
            if (extra.isEmpty())
                continue;
            // Bullets become "-", and spaces become non-breaking spaces so the leading indent of
            // each extra survives the HTML whitespace collapse.
            extra.replace(QChar(0x2022), QLatin1Char('-'));
            description
                += QStringLiteral("<br/>") + extra.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        }
        // "Pcs" appears only when `uom` is absent. `build` stores an empty string when the item is
        // found without a unit, giving "2 " rather than "2 Pcs".
        const QString quantity
            = item.quantity.value_or(QString()) + QLatin1Char(' ') + item.uom.value_or(QStringLiteral("Pcs"));
        const QString cells[] = {description,
                                 multiline(item.note.value_or(QString())),
                                 quantity.toHtmlEscaped(),
                                 esc(item.originalPrice),
                                 esc(item.priceDiscount),
                                 esc(item.amountLabel)};
        html += QStringLiteral("<tr>");
        for (int c = 0; c < 6; ++c)
            html += QStringLiteral("<td valign=\"top\" align=\"%1\">%2</td>")
                        .arg(right[c] ? QStringLiteral("right") : QStringLiteral("left"), cells[c]);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");

    // Payments at the left, totals at the right, each 200 points wide.
    auto rows = [](const QList<OrderPrintHolder::CostSummaryItem>& list) {
        QString out;
        for (const auto& row : list)
            out += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                       .arg(row.label.toHtmlEscaped(), row.value.toHtmlEscaped());
        return out;
    };
    html += QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top:13.33px; font-size:8pt;\"><tr>"
        "<td width=\"267\" valign=\"top\" align=\"left\">");
    // The payments block is left out when there are no payments, leaving that cell empty.
    if (!f.payments.isEmpty())
        html += QStringLiteral("<table width=\"267\" cellspacing=\"0\" cellpadding=\"0\"><tr><td colspan=\"2\">"
                               "<b>%1</b></td></tr><tr><td colspan=\"2\" height=\"7\"></td></tr>%2</table>")
                    .arg(i18n::tr("payment").toHtmlEscaped(), rows(f.payments));
    html += QStringLiteral("</td><td></td><td width=\"267\" valign=\"top\" align=\"right\">"
                           "<table width=\"267\" cellspacing=\"0\" cellpadding=\"0\">%1"
                           "<tr><td colspan=\"2\"><hr/></td></tr>"
                           "<tr><td><b>%2</b></td><td align=\"right\"><b>%3</b></td></tr></table></td></tr></table>")
                .arg(rows(d.costSummaryItems), i18n::tr("total").toUpper().toHtmlEscaped(), esc(f.total));

    // Footer notes, centred, italic dark grey.
    QString footer;
    // Only the filled notes are printed, and the wrapping block only when at least one is.
    for (const auto* note : {&f.salesNote, &f.outletNote, &f.unpaidMark})
        if (filled(*note))
            footer += QStringLiteral("<p align=\"center\" style=\"margin:0; font-style:italic; color:#616161;\">%1</p>")
                          .arg(multiline(**note));
    if (!footer.isEmpty())
        html += QStringLiteral("<div style=\"margin-top:13.33px;\">") + footer + QStringLiteral("</div>");
    html += QStringLiteral("</body></html>");
    return html;
}

} // namespace

QString OrderPaymentLabels::label(const QString& paymentTypeName)
{
    // Maps a few payment type names to display names; any other name is returned unchanged.
    if (paymentTypeName == QLatin1String("Tunai"))
        return i18n::tr("cash");
    if (paymentTypeName == QLatin1String("GOPAY-OFFICIAL"))
        return QStringLiteral("Gopay");
    if (paymentTypeName == QLatin1String("DANA-OFFICIAL"))
        return QStringLiteral("Dana");
    if (paymentTypeName == QLatin1String("SHOPEE PAY-OFFICIAL"))
        return QStringLiteral("Shopeepay");
    if (paymentTypeName == QLatin1String("LINKAJA-OFFICIAL"))
        return QStringLiteral("Linkaja");
    return paymentTypeName;
}

OrderPrintHolder OrderPrintHolder::build(const Order& order, bool copy)
{
    // Reads the current outlet without checking for one, so a current outlet is a precondition of
    // `build`.
    const api::OutletItem& outlet = Privates::currentOutlet();
    OrderPrintHolder d;

    auto& h = d.headerSection;
    // `copy` chooses between the reprint and original marks.
    h.printMark = copy ? i18n::tr("reprint") : i18n::tr("original_print");
    h.name = outlet.name;
    h.address = outlet.address;
    // Every "+62" in the number becomes "0": "+628123" prints as "08123".
    if (outlet.phoneNumber)
        h.phoneNumber = QString(*outlet.phoneNumber).replace(QStringLiteral("+62"), QStringLiteral("0"));
    h.image = ReceiptDesigners::logoBytes(outlet.image);

    auto& s = d.subHeaderSection;
    if (order.channel() && !order.channel()->name().isEmpty() && outlet.channelShownOnReceipt && !outlet.disableChannel)
        s.channel = order.channel()->name();
    // The queue row needs the outlet's queue flag and a queue number above zero.
    if (outlet.queueNumber && order.queueNumber().value_or(0) > 0)
        s.queueNumber = i18n::tr("queue_number") + QStringLiteral(" : ") + Formats::spell(*order.queueNumber());
    // Without an order date, date and time stay absent, so the date/time row is skipped.
    if (order.date()) {
        const QDateTime local = order.date()->toLocal();
        s.date = local.toString(QStringLiteral("dd/MM/yyyy"));
        s.time = local.toString(QStringLiteral("HH:mm"));
    }
    s.number = order.number();
    if (order.customer())
        s.customer = order.customer()->name();
    if (order.facility()) {
        s.facility = order.facility()->name();
        // A facility without `validUntil` gets an empty string rather than an absent value.
        s.validUntil = order.facility()->validUntil()
            ? Formats::dateTime(Formats::tryParseJiffy(*order.facility()->validUntil()))
            : QString();
    }
    s.staffs = joinedNames(order.staffs());
    s.cashier = Preferences::getString(PreferenceKey::USERNAME);

    Decimal128 totalQuantity;
    for (const OrderDetail& line : order.details()) {
        DetailItem item;
        item.name = line.item() ? line.item()->name() : QString();
        item.quantity = Formats::spell(line.quantity());
        const Decimal128 discount = OrderDetailExtension::priceDiscount(line);
        const Decimal128 modifierPrice = OrderDetailExtension::modifierPrice(line);
        // The price is shown before the discount, so a price of 9000 with a discount of 1000 shows
        // spell(10000). A positive modifier price is appended as " (+…)".
        QString original = Formats::spell(line.price() + discount);
        if (modifierPrice > Decimal128::zero())
            original += QStringLiteral(" (+") + Formats::spell(modifierPrice) + QStringLiteral(")");
        item.originalPrice = original;
        item.priceDiscount = Formats::spell(discount);
        item.priceLabel = OrderDetailExtension::priceLabel(line);
        item.amountLabel = OrderDetailExtension::amountLabel(line);
        if (line.item()) {
            if (const std::optional<Item> stored = ItemDao::find(line.item()->id()))
                item.uom = stored->uom().value_or(QString());
        }
        if (line.excludeTax())
            item.excludeTax = QStringLiteral("  **") + i18n::tr("exclude_tax");
        // `saving` adds up only the promotions whose discount is applied on the total and that
        // carry an amount.
        Decimal128 saving;
        for (const OrderDetailPromotion& promotion : line.promotions())
            if (promotion.discountAppliedOnTotal().value_or(false) && promotion.discountAmount())
                saving = saving + *promotion.discountAmount();
        if (!saving.isZero())
            item.saving = QStringLiteral("  **") + i18n::tr("saving") + QLatin1Char(' ') + Formats::spell(saving);
        for (const auto& group : OrderDetailExtension::modifierGroups(line))
            item.modifiers.append(QStringLiteral("  \u2022 ") + group.name + QStringLiteral(" : ")
                                  + group.modifiers.join(QStringLiteral(", ")));
        if (!line.serialNumbers().isEmpty())
            item.serialNumber = QStringLiteral("  \u2022 ") + i18n::tr("serial_number") + QStringLiteral(" : ")
                + line.serialNumbers().join(QStringLiteral(", "));
        if (!line.staffs().isEmpty() && outlet.showStaffInfoOnReceipt)
            item.staff
                = QStringLiteral("  \u2022 ") + i18n::tr("staff") + QStringLiteral(" : ") + joinedNames(line.staffs());
        if (line.note() && !line.note()->isEmpty())
            item.note = QStringLiteral("  \u2022 ") + i18n::tr("note") + QStringLiteral(" : ") + *line.note();
        for (const OrderDetailPromotion& promotion : line.promotions())
            item.promotion
                = QStringLiteral("  \u2022 ") + i18n::tr("promotion") + QStringLiteral(" : ") + promotion.name();
        // Sums every line's quantity for the optional item-quantity row, which goes first in the
        // cost summary.
        totalQuantity = totalQuantity + line.quantity();
        d.detailSection.items.append(std::move(item));
    }

    if (outlet.showItemQuantityOnReceipt && totalQuantity > Decimal128::zero())
        d.costSummaryItems.append({i18n::tr("item_quantity"), Formats::spell(totalQuantity)});
    for (const auto& [label, value] : OrderExtension::costSummaries(order))
        d.costSummaryItems.append({label, value});

    auto& f = d.footerSection;
    f.total = bracketed(order.total());
    if (OrderExtension::amountPaid(order) > Decimal128::zero()) {
        // Payments are listed only when something was paid, and refund entries named
        // "Pengembalian" are left out; the refund has its own footer row.
        for (const OrderPayment& payment : order.payments())
            if (payment.paymentTypeName() != QLatin1String("Pengembalian"))
                f.payments.append(
                    {OrderPaymentLabels::label(payment.paymentTypeName()), Formats::spell(payment.amount())});
    }
    const Decimal128 refunded = OrderExtension::amountRefunded(order);
    // Refund and change rows appear only for amounts above zero.
    if (refunded > Decimal128::zero())
        f.refund = Formats::spell(refunded);
    const Decimal128 change = OrderExtension::amountChange(order);
    if (change > Decimal128::zero())
        f.change = Formats::spell(change);
    // Only an order whose status is "OPEN" gets the unpaid mark.
    if (order.status() == QLatin1String("OPEN"))
        f.unpaidMark = QStringLiteral("**") + i18n::tr("not_yet_paid_off") + QStringLiteral("**");
    if (outlet.salesNotePrinted)
        f.salesNote = order.note();
    f.outletNote = outlet.note;
    f.showTrackingQrCode = outlet.showTrackingQrCodeOnReceipt;
    return d;
}

OrderPrintHolder OrderPrintHolder::dummy()
{
    const QString staffs = QStringLiteral("Budi, Sari, Andi");
    OrderPrintHolder d;
    auto& h = d.headerSection;
    h.printMark = i18n::tr("sample_receipt");
    h.name = QStringLiteral("Resto Quorv");
    h.address = QStringLiteral("Jalan Yang Benar No. 1");
    h.phoneNumber = QStringLiteral("081234567890");

    auto& s = d.subHeaderSection;
    const QDateTime now = bloc::Clock::instance().now();
    s.channel = QStringLiteral("INSTORE");
    s.queueNumber = i18n::tr("queue_number") + QStringLiteral(" : ") + Formats::spell(12);
    s.date = now.toString(QStringLiteral("dd/MM/yyyy"));
    s.time = now.toString(QStringLiteral("HH:mm"));
    // A fresh unique id in upper-case hexadecimal gives each sample a different number.
    s.number = QStringLiteral("TRX-") + QString::number(Privates::uniqueId(), 16).toUpper();
    s.customer = QStringLiteral("Dewi Lestari");
    s.facility = QStringLiteral("MEJA-08");
    s.staffs = staffs;
    s.cashier = QStringLiteral("Rina");

    DetailItem first;
    first.name = QStringLiteral("Nasi Goreng Seafood Spesial");
    first.quantity = Formats::spell(2);
    first.priceLabel = Formats::spell(10000);
    first.amountLabel = Formats::spell(20000);
    first.modifiers
        = {QStringLiteral("  \u2022 Level pedas : Sedang"), QStringLiteral("  \u2022 Topping : Keju, Sosis")};
    first.serialNumber = QStringLiteral("  \u2022 ") + i18n::tr("serial_number") + QStringLiteral(" : sn001, sn002");
    first.staff = QStringLiteral("  \u2022 ") + i18n::tr("staff") + QStringLiteral(" : ") + staffs;
    first.excludeTax = QStringLiteral("  **") + i18n::tr("exclude_tax");
    first.saving = QStringLiteral("  **") + i18n::tr("saving") + QLatin1Char(' ') + Formats::spell(2000);
    DetailItem second;
    second.name = QStringLiteral("Es Teh Panas");
    second.quantity = Formats::spell(3);
    second.priceLabel = Formats::spell(1500);
    second.amountLabel = Formats::spell(3000);
    d.detailSection.items = {first, second};

    d.costSummaryItems = {
        {i18n::tr("item_quantity"), Formats::spell(2)},
        {i18n::tr("subtotal"), Formats::spell(23000)},
        {i18n::tr("point_used") + QStringLiteral(" (15)"), Formats::spell(2500)},
        {i18n::tr("coupon") + QStringLiteral(" (CPN001)"), Formats::spell(1000)},
        {i18n::tr("coupon") + QStringLiteral(" (CPN002)"), Formats::spell(4000)},
        {i18n::tr("service_charge") + QStringLiteral(" (5%)"), Formats::spell(2000)},
        {i18n::tr("pb1") + QStringLiteral(" (") + Formats::spell(10) + QStringLiteral("%)"), Formats::spell(1500)},
        {i18n::tr("ppn") + QStringLiteral(" (") + Formats::spell(11) + QStringLiteral("%)"), Formats::spell(2200)},
        {i18n::tr("discount"), Formats::spell(3500)},
        {i18n::tr("rounding"), Formats::spell(22)},
    };

    auto& f = d.footerSection;
    f.total = Formats::spell(35000);
    f.payments = {{QStringLiteral("Kiris"), Formats::spell(30000)}, {QStringLiteral("Tunai"), Formats::spell(10000)}};
    f.change = Formats::spell(5000);
    f.unpaidMark = QStringLiteral("**") + i18n::tr("not_yet_paid_off") + QStringLiteral("**");
    f.salesNote = QStringLiteral("Tolong buat yang enak yaa");
    f.outletNote = QStringLiteral("Free Waipi. Password Mantu847");
    return d;
}

QByteArray OrderPrintHolder::ticketBytes(const Printer& printer) const
{
    // The paper size follows the printer's paper width. Reset comes first, then the global font,
    // so every piece after it uses that font and line width.
    CustomGenerator generator(CustomGenerator::paperSizeFor(int(printer.paperWidth())));
    Style1Layout paper(&generator);
    paper.bytes += generator.reset();
    paper.bytes += generator.setGlobalFont(fontTypeFromName(printer.fontType()), int(printer.maxCharactersInOneLine()));
    paper.bytes += generator.feed(int(printer.lineFeedHeader()));
    paper.document(*this, printer.imageMode());
    paper.bytes += generator.feed(int(printer.lineFeedFooter()));
    if (printer.cashDrawerEnabled()) {
        // A drawer command that is not a list of byte values cannot be sent; the receipt is
        // still worth printing.
        try {
            paper.bytes
                += generator.rawBytes(StringExtension::decimalToBytes(printer.cashDrawerCommand().value_or(QString())));
        } catch (const FormatException&) {
        }
    }
    // The cut is always the last command, after the optional drawer bytes.
    paper.bytes += generator.cut();
    return paper.bytes;
}

QCoro::Task<QByteArray> OrderPrintHolder::ticket(Printer printer) const
{
    co_return ticketBytes(printer);
}

void OrderPrintHolder::fitTicketWidth(QWidget* ticket, int available)
{
    // Looks up the card by its object name, so this only works on widgets built by `ticketWidget`.
    // A null widget or a non-positive width changes nothing.
    if (auto* paper = ticket ? ticket->findChild<QWidget*>(QStringLiteral("orderReceiptPaper")) : nullptr;
        paper && available > 0)
        paper->setFixedWidth(qBound(240, available, 400));
}

std::unique_ptr<QWidget> OrderPrintHolder::ticketWidget() const
{
    auto outer = std::make_unique<QWidget>();
    outer->setObjectName(QStringLiteral("orderReceipt"));
    auto* centre = new QHBoxLayout(outer.get());
    centre->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(outer.get());
    card->setObjectName(QStringLiteral("orderReceiptPaper"));
    // 400 is the widest the card gets; `fitTicketWidth` may narrow it later. The stretches on both
    // sides centre it.
    card->setFixedWidth(400);
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, AppColors::surfaceContainerLowest());
    palette.setColor(QPalette::WindowText, AppColors::onSurface());
    card->setPalette(palette);
    centre->addStretch();
    centre->addWidget(card);
    centre->addStretch();

    Style1Layout screen(nullptr);
    // `rows` must be set before `document`; otherwise the screen layout drops every piece.
    screen.rows = new QVBoxLayout(card);
    screen.rows->setContentsMargins(16, 24, 16, 24);
    screen.rows->setSpacing(2);
    screen.document(*this, std::nullopt);
    PaperBothSidesClipper::install(card);
    return outer;
}

QImage OrderPrintHolder::image(double scale) const
{
    // The widget is never shown, so polish and layout are forced by hand. The layout is activated
    // before `adjustSize` and again after it, so the size read next reflects the rows as laid out.
    std::unique_ptr<QWidget> view = ticketWidget();
    view->ensurePolished();
    if (view->layout())
        view->layout()->activate();
    view->adjustSize();
    if (view->layout())
        view->layout()->activate();
    // The larger of size hint and current size; an empty size gives a null image.
    const QSize size = view->sizeHint().expandedTo(view->size());
    if (size.isEmpty())
        return {};
    view->resize(size);
    // The image has `scale` device pixels per widget pixel, so a 400 × 900 card at scale 2 becomes
    // 800 × 1800. The device pixel ratio lets `render` draw in widget coordinates.
    QImage out(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    out.setDevicePixelRatio(scale);
    out.fill(Qt::transparent);
    view->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
    return out;
}

QString OrderPrintHolder::shareFileName() const
{
    QString number = subHeaderSection.number.value_or(QString());
    // Path separators, ":" and control characters become "_": "TRX/01" gives
    // "quorvel_struk_TRX_01.png".
    for (QChar& c : number)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // A number of "." or ".." becomes "_" as well.
    if (number == QLatin1String(".") || number == QLatin1String(".."))
        number = QStringLiteral("_");
    return QStringLiteral("quorvel_struk_") + number + QStringLiteral(".png");
}

std::optional<QString> OrderPrintHolder::share(const QString& folder) const
{
    // Returns the written path, or nullopt at the first failure: no image, no folder, folder not
    // creatable, or save failed.
    const QImage captured = image();
    if (captured.isNull())
        return std::nullopt;
    // An empty folder means the user's Pictures location.
    QString target = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : folder;
    if (target.isEmpty() || !QDir().mkpath(target))
        return std::nullopt;
    const QString path = QDir(target).filePath(shareFileName());
    if (!captured.save(path, "PNG"))
        return std::nullopt;
    return path;
}

namespace {

// The invoice laid out in points: a 72-dpi layout device makes one layout unit one point.
class InvoiceDocument {
public:
    explicit InvoiceDocument(const OrderPrintHolder& holder) : m_pointDevice(1, 1, QImage::Format_ARGB32)
    {
        // 72 / 0.0254 ≈ 2834.6, rounded to 2835 dots per metre, which is 72 dpi. One layout unit
        // is then one point, matching the page size below.
        m_pointDevice.setDotsPerMeterX(qRound(72 / 0.0254));
        m_pointDevice.setDotsPerMeterY(qRound(72 / 0.0254));
        m_document.documentLayout()->setPaintDevice(&m_pointDevice);
        // The margin is set in CSS pixels: 32 / 0.75 ≈ 42.67 pixels, which is 32 points.
        m_document.setDocumentMargin(kMargin / kPx);
        // The page height sets where the document breaks pages, so `pageCount` counts A4 pages.
        m_document.setPageSize(QSizeF(kPageWidth, kPageHeight));
        const QImage logo = invoiceLogo(holder.headerSection.image);
        if (!logo.isNull())
            m_document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("invoice-logo")), logo);
        // The HTML names the logo only when the resource was added just above.
        m_document.setHtml(invoiceHtml(holder, !logo.isNull()));
    }

    int pageCount() const { return m_document.pageCount(); }
    void paintPage(QPainter& painter, int page)
    {
        painter.save();
        // Shifts the page up by whole pages and clips to that page's slice. Page 1 draws the
        // document's y = 841.89…1683.78 at the top of the painter.
        painter.translate(0, -page * kPageHeight);
        m_document.drawContents(&painter, QRectF(0, page * kPageHeight, kPageWidth, kPageHeight));
        painter.restore();
    }

private:
    QImage m_pointDevice;
    QTextDocument m_document;
};

} // namespace

int OrderPrintHolder::invoicePageCount() const
{
    // Each call lays the whole invoice out again.
    return InvoiceDocument(*this).pageCount();
}

void OrderPrintHolder::paintInvoicePage(QPainter& painter, int page) const
{
    InvoiceDocument(*this).paintPage(painter, page);
}

void OrderPrintHolder::paintInvoice(QPagedPaintDevice& device) const
{
    // The page layout has zero margins, since the document carries its own 32-point margin.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    InvoiceDocument document(*this);
    QPainter painter(&device);
    // Device pixels per point across the full page width. A 300-dpi A4 page is about 2480 pixels
    // wide, giving a scale of about 4.17.
    const double scale = device.pageLayout().fullRectPixels(device.logicalDpiX()).width() / kPageWidth;
    painter.scale(scale, scale);
    for (int page = 0; page < document.pageCount(); ++page) {
        // A new page is started before every page after the first, so no blank page is left at the
        // end.
        if (page > 0)
            device.newPage();
        document.paintPage(painter, page);
    }
}

QCoro::Task<void> OrderPrintHolder::invoice() const
{
    // The dialog is given A4 with 20 mm margins, but `paintInvoice` sets its own zero-margin A4
    // layout on the device it receives.
    printdialog::print(QStringLiteral("Document"),
                       QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                   QPageLayout::Millimeter),
                       [this](QPagedPaintDevice& printer) { paintInvoice(printer); });
    co_return;
}

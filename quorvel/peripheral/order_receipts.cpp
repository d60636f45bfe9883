/*
 * Builds the bytes of the columnar style-2 receipt and puts a document set in place for the print
 * dispatch. OrderReceipts::style2Bytes writes each section through one CustomGenerator made for
 * the printer's paper, using ReceiptDesigners for ordinary rows and the local helpers for amount
 * rows and the number-and-date row. install puts a ReceiptDocuments in the dispatch's slot. Until
 * then, PrintDocuments::getInstance gives a set whose documents throw and whose display hand-over
 * does nothing.
 */
#include "quorvel/peripheral/order_receipts.h"

#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/cash_recapitulation_print_holder.h"
#include "quorvel/holder/order_print_holder.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_promotions.h"
#include "quorvel/other/custom_generator.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"
#include "quorvel/peripheral/print_dispatch.h"

#include <cmath>

namespace {

using objectdb::Decimal128;

// "####.##" in the locale "id": no grouping, a comma before at most two decimals.
QString plainNumber(double value)
{
    // Rounds to two decimals first, so 12.499 prints as "12,5". Trailing zeros and a bare point
    // are then dropped: 12.50 becomes "12,5" and 3.00 becomes "3".
    QString text = QString::number(std::round(value * 100) / 100, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value such as -0.001 rounds to "-0.00" and is trimmed to "-0". It is shown
    // as "0" instead.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

TextColumn col(QString text, double width, ReceiptTextAlign align)
{
    return TextColumn{std::move(text), width, align};
}

constexpr auto L = ReceiptTextAlign::LEFT;
constexpr auto R = ReceiptTextAlign::RIGHT;

// Cuts the text to the width, then pads it with spaces on the side the alignment calls for. For
// CENTER the odd space goes to the right: "abc" in 6 gives one space before and two after.
QString placed(const QString& text, int width, ReceiptTextAlign align)
{
    const QString t = text.left(std::max(0, width));
    const int free = width - int(t.size());
    switch (align) {
    case ReceiptTextAlign::RIGHT:
        return QString(free, QLatin1Char(' ')) + t;
    case ReceiptTextAlign::CENTER:
        return QString(free / 2, QLatin1Char(' ')) + t + QString(free - free / 2, QLatin1Char(' '));
    case ReceiptTextAlign::LEFT:
        break;
    }
    return t + QString(free, QLatin1Char(' '));
}

// A row of a text column followed by number columns. A number is never cut: a column too narrow
// for its number (with a space before it) is widened at the expense of the text column; when the
// text then no longer fits, it takes a line of its own above the numbers.
QByteArray amountRow(const QList<TextColumn>& columns, CustomGenerator& generator, bool bold = false)
{
    // A number column needs its text length plus one space. Any column narrower than that is
    // widened, and widened marks that the designer's own row layout can no longer be used.
    const int lineWidth = generator.getCharsPerLine();
    QList<int> widths = ReceiptDesigners::columnWidths(columns, lineWidth);
    bool widened = false;
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const int need = int(columns[i].text.size()) + 1;
        if (widths[i] < need) {
            widths[i] = need;
            widened = true;
        }
    }
    PrintStyle style;
    style.bold = bold;
    // With no column widened, the shared row builder lays out the row. The local layout below is
    // used only when a number would otherwise be cut.
    if (!widened)
        return ReceiptDesigners::row(columns, generator, {.bold = bold});

    int numbersWidth = 0;
    for (qsizetype i = 1; i < columns.size(); ++i)
        numbersWidth += widths[i];
    QString numbers;
    // When the widened number columns together exceed the line, the text goes on one line. Each
    // number then goes on a line of its own, right-aligned to the full width.
    if (numbersWidth > lineWidth) {
        // Not even the numbers share a line: each takes its own, right-aligned.
        QByteArray out = generator.text(placed(columns[0].text, lineWidth, columns[0].align), style);
        for (qsizetype i = 1; i < columns.size(); ++i)
            out += generator.text(placed(columns[i].text, lineWidth, ReceiptTextAlign::RIGHT), style);
        return out;
    }
    for (qsizetype i = 1; i < columns.size(); ++i)
        numbers += placed(columns[i].text, widths[i], columns[i].align);
    // The text keeps whatever width the numbers leave. Example: a 32-character line with number
    // widths 3+9+12 leaves 8. "Nasi goreng" (11) does not fit, so it prints alone on a line,
    // followed by 8 spaces and the numbers on the next line.
    const int textWidth = lineWidth - numbersWidth;
    if (columns[0].text.size() <= textWidth)
        return generator.text(placed(columns[0].text, textWidth, columns[0].align) + numbers, style);
    return generator.text(placed(columns[0].text, lineWidth, columns[0].align), style)
        + generator.text(QString(textWidth, QLatin1Char(' ')) + numbers, style);
}

// The order number at the left and the date at the right of one row. Numbers made without a
// device id run longer than half a narrow line, so the two share a row only when they fit with a
// space between them; otherwise each takes a row of its own. The number is never cut.
QByteArray numberAndDate(const QString& number, const QString& date, CustomGenerator& generator)
{
    const int lineWidth = generator.getCharsPerLine();
    // A one-character gap is counted only when there is a date. Example: a 14-character number
    // with a 16-character date needs 31, which fits a 32-character line. The number is then padded
    // to 16 so that the date ends at the right edge.
    const int both = int(number.size()) + (date.isEmpty() ? 0 : 1 + int(date.size()));
    if (both <= lineWidth)
        return generator.text(placed(number, lineWidth - int(date.size()), L) + date);
    // Too long for one row: the uncut number stands alone. The date, if any, follows on the next
    // row, right-aligned.
    QByteArray out = generator.text(number);
    if (!date.isEmpty())
        out += generator.text(placed(date, lineWidth, R));
    return out;
}

// What the print dispatch asks of the documents built here.
class ReceiptDocuments : public PrintDocuments {
public:
    QCoro::Task<QByteArray> receipt(Order order, bool copy, Printer printer) override
    {
        co_return OrderPrintHolder::build(order, copy).ticketBytes(printer);
    }
    QCoro::Task<QByteArray> receiptStyle2(Order order, Printer printer) override
    {
        co_return OrderReceipts::style2Bytes(order, printer);
    }
    QCoro::Task<QByteArray> shiftReport(CashRecapitulation record, Printer printer) override
    {
        co_return CashRecapitulationPrintHolder::build(record).ticketBytes(printer);
    }
    QCoro::Task<QByteArray> sampleReceipt(Printer printer) override
    {
        co_return OrderPrintHolder::dummy().ticketBytes(printer);
    }
    // The hand-over runs on the global task runner and is not awaited. The receipt printing that
    // calls this goes on without waiting for the displays.
    void sendToFulfillmentDisplays(const Order& order) override
    {
        bloc::TaskRunner::global().run(OrderFulfillmentDisplays::send(order), QStringLiteral("fulfillment displays"));
    }
};

} // namespace

QByteArray OrderReceipts::style2Bytes(const Order& order, const Printer& printer)
{
    const api::OutletItem& outlet = Privates::currentOutlet();
    // The generator is sized from the printer's paper width, with MM72 passed to paperSizeFor as
    // well. Every helper lambda below writes through this same generator, so all rows share its
    // line width.
    CustomGenerator generator(CustomGenerator::paperSizeFor(int(printer.paperWidth()), PrinterPaperSize::MM72));
    auto one = [&](const std::optional<QString>& text, ReceiptTextAlign align = ReceiptTextAlign::CENTER,
                   bool bold = false) {
        return ReceiptDesigners::oneColumn(text, {.bold = bold, .customGenerator = &generator, .textAlign = align})
            .bytes;
    };
    auto divider = [&] { return ReceiptDesigners::divider({.customGenerator = &generator}).bytes; };
    auto space = [&] { return ReceiptDesigners::space({.customGenerator = &generator}).bytes; };
    auto row = [&](QList<TextColumn> columns, bool bold = false) {
        return ReceiptDesigners::row(columns, generator, {.bold = bold});
    };
    auto amounts = [&](QList<TextColumn> columns, bool bold = false) { return amountRow(columns, generator, bold); };

    QByteArray out;
    out += generator.reset();
    out += generator.setGlobalFont(fontTypeFromName(printer.fontType()), int(printer.maxCharactersInOneLine()));
    out += generator.feed(int(printer.lineFeedHeader()));
    // Style 2 always prints the original-print caption, whatever copy flag the dispatch holds.
    out += one(i18n::tr("original_print"), R);
    out += space();
    out += ReceiptDesigners::image(ReceiptDesigners::logoBytes(outlet.image),
                                   {.customGenerator = &generator, .imageMode = printer.imageMode()})
               .bytes;
    out += one(outlet.name, ReceiptTextAlign::CENTER, true);
    out += one(outlet.address);
    // A "+62" prefix in the outlet phone number is printed as a leading "0".
    if (outlet.phoneNumber)
        out += one(QString(*outlet.phoneNumber).replace(QStringLiteral("+62"), QStringLiteral("0")));
    out += divider();

    bool channelOrQueue = false;
    if (order.channel() && !order.channel()->name().isEmpty() && outlet.channelShownOnReceipt
        && !outlet.disableChannel) {
        out += one(order.channel()->name());
        channelOrQueue = true;
    }
    if (outlet.queueNumber && order.queueNumber().value_or(0) > 0) {
        out += one(i18n::tr("queue_number") + QStringLiteral(" : ") + Formats::spell(*order.queueNumber()));
        channelOrQueue = true;
    }
    // The divider under the channel and queue rows is printed only when at least one of those rows
    // was.
    if (channelOrQueue)
        out += divider();

    const QString date
        = order.date() ? order.date()->toLocal().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    out += numberAndDate(order.number().value_or(QString()), date, generator);
    if (order.customer() && !order.customer()->name().isEmpty())
        out += row({col(i18n::tr("customer"), 50, L), col(order.customer()->name(), 50, R)});
    if (order.facility() && !order.facility()->name().isEmpty())
        out += row({col(Privates::facilityLabel(), 50, L), col(order.facility()->name(), 50, R)});
    QStringList staffNames;
    for (const OrderStaff& staff : order.staffs())
        staffNames.append(staff.name());
    const QString staffs = staffNames.join(QStringLiteral(", "));
    if (!staffs.isEmpty())
        out += row({col(i18n::tr("staff"), 50, L), col(staffs, 50, R)});
    out += row({col(i18n::tr("cashier"), 50, L),
                col(Preferences::getString(PreferenceKey::USERNAME).value_or(QString()), 50, R)});
    out += divider();

    // The unit price shown is the line price plus its per-unit discount, and the amount is
    // quantity times that price. Example: price 9000, unit discount 1000, quantity 2 prints unit
    // price 10000, amount 20000, and a discount row of -2000.
    for (const OrderDetail& line : order.details()) {
        const double quantity = Decimal128Extension::numValue(line.quantity());
        const Decimal128 unitDiscount = OrderDetailExtension::priceDiscount(line);
        const double unitPrice = Decimal128Extension::numValue(line.price() + unitDiscount);
        out += amounts({col(line.item() ? line.item()->name() : QString(), 50, L), col(plainNumber(quantity), 8, R),
                        col(plainNumber(unitPrice), 17, R), col(Formats::spell(quantity * unitPrice), 25, R)});
        for (const OrderDetailModifier& modifier : line.modifiers())
            out += amounts(
                {col(QStringLiteral("+ ") + modifier.groupName() + QStringLiteral(" - ") + modifier.name(), 75, R),
                 col(Formats::spell(modifier.price()), 25, R)});
        // The discount row adds the per-unit discount times the quantity to every promotion marked
        // as applied on the total that carries an amount. The row is printed only when the sum is
        // above zero.
        Decimal128 discount = unitDiscount * line.quantity();
        for (const OrderDetailPromotion& promotion : line.promotions())
            if (promotion.discountAppliedOnTotal().value_or(false) && promotion.discountAmount())
                discount = discount + *promotion.discountAmount();
        if (discount > Decimal128::zero())
            out += amounts({col(i18n::tr("discount"), 75, R), col(Formats::spell(-discount), 25, R)});
    }
    out += generator.hr();

    // The cost summaries come without their totals, so TOTAL can follow under the short
    // right-aligned rule in bold.
    for (const auto& [label, value] : OrderExtension::costSummaries(order, false))
        out += amounts({col(label, 75, R), col(value, 25, R)});
    out += one(QStringLiteral("--------------------"), R);
    out += amounts({col(i18n::tr("total").toUpper(), 75, R), col(Formats::spell(order.total()), 25, R)}, true);
    // Payment rows appear only when something was paid. Rows of the "Pengembalian" payment type
    // are left out; refunds show on their own row below.
    if (OrderExtension::amountPaid(order) > Decimal128::zero()) {
        for (const OrderPayment& payment : order.payments())
            if (payment.paymentTypeName() != QLatin1String("Pengembalian"))
                out += amounts({col(OrderPaymentLabels::label(payment.paymentTypeName()), 75, R),
                                col(Formats::spell(payment.amount()), 25, R)});
    }
    const Decimal128 refunded = OrderExtension::amountRefunded(order);
    if (refunded > Decimal128::zero())
        out += amounts({col(i18n::tr("refund"), 75, R), col(Formats::spell(refunded), 25, R)});
    const Decimal128 change = OrderExtension::amountChange(order);
    if (change > Decimal128::zero())
        out += amounts({col(i18n::tr("change"), 75, R), col(Formats::spell(change), 25, R)});

    if (outlet.salesNotePrinted && order.note() && !order.note()->isEmpty()) {
        out += space();
        out += one(order.note());
        out += space();
    }
    if (outlet.note && !outlet.note->isEmpty()) {
        out += one(outlet.note);
        out += space();
    }
    // The footer feed comes before the drawer command and the cut, so the printed text clears the
    // cutter.
    out += generator.feed(int(printer.lineFeedFooter()));
    if (printer.cashDrawerEnabled()) {
        // A drawer command that is not a list of byte values cannot be sent; the receipt is
        // still worth printing.
        try {
            out += generator.rawBytes(StringExtension::decimalToBytes(printer.cashDrawerCommand().value_or(QString())));
        } catch (const FormatException&) {
        }
    }
    // The cut is always the last command, whether or not a drawer command was added.
    out += generator.cut();
    return out;
}

// Wraps the synchronous builder for callers that await a task. ReceiptDocuments calls style2Bytes
// directly.
QCoro::Task<QByteArray> OrderReceipts::style2(Order order, Printer printer)
{
    co_return style2Bytes(order, printer);
}

void OrderReceipts::install()
{
    // Replaces the dispatch's document set. Until this runs, the receipt, shift-report and sample
    // documents throw logic errors, and no order reaches the fulfilment displays.
    PrintDocuments::setInstance(std::make_unique<ReceiptDocuments>());
}

/*
 * Turns an order's lines into item labels and renders them twice: as CPCL or TSPL command text for
 * a label printer and as a column of cards for the screen. `build` picks the lines and columns and
 * fills a `LabelPrintHolder`, and `commandText` walks its labels to produce one command block per
 * label. `ticket` then converts that text to code page 1252 bytes. `recordPrinted` writes the
 * taken line ids to `OrderPrintDao`, and `build` reads them back through the same DAO to skip
 * those lines on the next non-`all` print.
 */
#include "quorvel/holder/label_print_holder.h"

#include "platform/i18n/translator.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/other/paper_both_side_clipper.h"
#include "quorvel/realm/order_print_dao.h"

#include <QFrame>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Vertical distance added to `y` after every row, in both CPCL and TSPL. With a vertical offset of
// 10, three rows land at y = 10, 30 and 50.
constexpr int kRowStep = 20;
const QString kEol = QStringLiteral("\r\n");

// No column list means every column is chosen. Otherwise the list must hold the enum's name as
// `enumName` spells it.
bool chosen(const std::optional<QStringList>& columns, LabelColumn column)
{
    return !columns || columns->contains(enumName(column));
}

bool outletNumbersQueue()
{
    // The queue row also needs a current outlet that numbers its queue, so without a current
    // outlet no label carries a queue number.
    return Privates::hasCurrentOutlet() && Privates::currentOutlet().queueNumber;
}

// One text per modifier group, groups in the order first met: "Taste: Sugar, Salt".
QStringList modifierTexts(const OrderDetail& line, const QString& separator, const QString& prefix = {})
{
    // Three parallel lists share one index per modifier group, in first-met order. Modifiers
    // (Taste, Sugar), (Size, L), (Taste, Salt) give "Taste: Sugar, Salt" and "Size: L", because
    // the second Taste finds index 0.
    QList<qint64> groups;
    QList<QString> labels;
    QList<QStringList> names;
    for (const OrderDetailModifier& m : line.modifiers()) {
        qsizetype at = groups.indexOf(m.groupId());
        if (at < 0) {
            groups.append(m.groupId());
            labels.append(m.groupName());
            names.append(QStringList());
            at = groups.size() - 1;
        }
        names[at].append(m.name());
    }
    QStringList out;
    for (qsizetype i = 0; i < groups.size(); ++i)
        out.append(prefix + labels[i] + separator + names[i].join(QStringLiteral(", ")));
    return out;
}

// A row never carries a line break or another control character into a command.
QString rowText(QString text)
{
    // Tabs become spaces first so the words they separate stay apart. The next line then drops
    // every other C0 control character and DEL, so "a\tb\r\n" becomes "a b".
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return text;
}

QStringList pieces(const QString& text, qint64 maxCharacters)
{
    // An empty text adds no row at all, so an empty name or note leaves no blank line on the
    // label.
    if (text.isEmpty())
        return {};
    // A printer set to 0 (or less) characters per row keeps each text on one row.
    if (maxCharacters < 1)
        return {text};
    // Any positive limit is handed to `splitStringByMaxChars` as an int.
    return StringExtension::splitStringByMaxChars(text, int(maxCharacters));
}

// Code page 1252, bytes 0x80 to 0x9F (0 where the code page has no character); from 0xA0 on it
// is Latin-1.
const char16_t kCp1252Specials[32]
    = {u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
       u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
       0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
       u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178'};

// The command text in code page 1252, "?" for what it has no byte for.
QByteArray toPrinterBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII and the range 0xA0 to 0xFF map byte for byte, so "é" (U+00E9) is sent as 0xE9.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        // For the rest, the position of the character in the table, added to 0x80, is its byte. A
        // character not in the table is sent as "?".
        const char16_t* found = std::find(std::begin(kCp1252Specials), std::end(kCp1252Specials), u);
        out.append(u != 0 && found != std::end(kCp1252Specials) ? char(0x80 + (found - kCp1252Specials)) : '?');
    }
    return out;
}

} // namespace

QString LabelColumns::spell(LabelColumn column)
{
    // A value outside the six enumerators falls through to an empty string.
    switch (column) {
    case LabelColumn::CUSTOMER_NAME:
        return i18n::tr("customer_name");
    case LabelColumn::ITEM_NAME:
        return i18n::tr("item_name");
    case LabelColumn::MODIFIER:
        return i18n::tr("modifier");
    case LabelColumn::NOTE:
        return i18n::tr("note");
    case LabelColumn::ORDER_NUMBER:
        return i18n::tr("order_number");
    case LabelColumn::QUEUE_NUMBER:
        return i18n::tr("queue_number");
    }
    return {};
}

bool OrderDetailExtension::labelPrinted(const OrderDetail& line, const Order& order)
{
    // A line without a temporary id can never be recorded, so it never counts as labelled.
    if (!line.temporaryId())
        return false;
    const std::optional<OrderPrint> print = OrderPrintDao::find(order.number());
    return print && print->labelPrintedIds().contains(*line.temporaryId());
}

LabelPrintHolder LabelPrintHolder::build(bool all, const std::optional<QList<qint64>>& categories,
                                         const std::optional<QStringList>& columns, const Order& order)
{
    // The header fields are filled once and shared by every label of the job.
    LabelPrintHolder holder;
    if (chosen(columns, LabelColumn::CUSTOMER_NAME) && order.customer())
        holder.customerName = order.customer()->name();
    if (chosen(columns, LabelColumn::ORDER_NUMBER))
        holder.orderNumber = order.number();
    if (outletNumbersQueue() && order.queueNumber().value_or(0) > 0 && chosen(columns, LabelColumn::QUEUE_NUMBER))
        holder.queueText = i18n::tr("queue_number") + QStringLiteral(" : ") + Formats::spell(*order.queueNumber());

    // With `all`, no print record is read and every line in the categories is taken again.
    const std::optional<OrderPrint> printed = all ? std::nullopt : OrderPrintDao::find(order.number());
    for (const OrderDetail& line : order.details()) {
        // When categories are given, a line without an item cannot match any category and is
        // skipped.
        if (categories && (!line.item() || !categories->contains(line.item()->categoryId())))
            continue;
        if (!all && line.temporaryId() && printed && printed->labelPrintedIds().contains(*line.temporaryId()))
            continue;
        // One label per whole unit, the fraction cut toward zero. A quantity of 2.7 gives two
        // labels, and 0.5 or a negative quantity gives none.
        const qint64 count = qint64(std::trunc(line.quantity().toDouble()));
        for (qint64 k = 1; k <= count; ++k) {
            LabelItem label;
            if (chosen(columns, LabelColumn::ITEM_NAME) && line.item())
                label.itemName = line.item()->name();
            if (chosen(columns, LabelColumn::NOTE))
                label.note = line.note();
            if (chosen(columns, LabelColumn::MODIFIER))
                label.modifiers = modifierTexts(line, QStringLiteral(": "));
            holder.items.append(label);
        }
        // The id is recorded even when the quantity produced no label, so such a line also counts
        // as labelled after `recordPrinted`.
        if (line.temporaryId())
            holder.printedIds.append(*line.temporaryId());
    }

    return holder;
}

void LabelPrintHolder::recordPrinted(const Order& order) const
{
    // Nothing is written for an order without a number or when no line was taken.
    if (order.number() && !order.number()->isEmpty() && !printedIds.isEmpty())
        OrderPrintDao::label(*order.number(), printedIds);
}

LabelPrintHolder LabelPrintHolder::dummy()
{
    LabelPrintHolder holder;
    holder.customerName = QStringLiteral("Budi Santoso");
    holder.orderNumber = QStringLiteral("TRX-1234567890");
    holder.queueText = i18n::tr("queue_number") + QStringLiteral(" : 1");
    LabelItem label;
    label.itemName = QStringLiteral("Es Kopi Panas");
    label.note = QStringLiteral("Engga Pakai Es");
    label.modifiers
        = {QStringLiteral("Modifier 1: Ekstra Kopi, Ekstra Panas"), QStringLiteral("Modifier 2: Manis, Asem")};
    holder.items.append(label);
    return holder;
}

QString LabelPrintHolder::commandText(const Printer& printer) const
{
    // Any mode other than "LABEL_CPCL" gets TSPL.
    const bool cpcl = printer.mode() == QLatin1String("LABEL_CPCL");
    const qint64 x = printer.labelHorizontalOffset();
    const qint64 maxCharacters = printer.labelMaxCharacter();
    const qsizetype n = items.size();
    QString out;

    for (qsizetype i = 0; i < n; ++i) {
        const LabelItem& label = items[i];
        QStringList rows;
        // The counter numbers the labels across the whole job: the third of five labels reads
        // "(3/5)".
        const QString counter = QStringLiteral("(%1/%2)").arg(i + 1).arg(n);
        // The first row is always printed; it holds the counter alone when there is no order
        // number.
        rows.append(orderNumber && !orderNumber->isEmpty() ? rowText(*orderNumber) + QLatin1Char(' ') + counter
                                                           : counter);
        if (queueText && !queueText->isEmpty())
            rows.append(rowText(*queueText));
        if (customerName)
            rows += pieces(rowText(*customerName), maxCharacters);
        if (label.itemName)
            rows += pieces(rowText(*label.itemName), maxCharacters);
        if (!label.modifiers.isEmpty())
            rows += pieces(rowText(label.modifiers.join(QStringLiteral(" | "))), maxCharacters);
        if (label.note) {
            // The note is split at its line breaks before `rowText`, which would otherwise delete
            // the breaks and run the note's lines together.
            for (const QString& part : label.note->split(QLatin1Char('\n')))
                rows += pieces(rowText(part), maxCharacters);
        }

        // `y` restarts at the printer's vertical offset for each label, and every row advances it
        // by `kRowStep`.
        qint64 y = printer.labelVerticalOffset();
        if (cpcl) {
            out += QStringLiteral("! 0 200 200 %1 1").arg(printer.labelHeight()) + kEol;
            out += QStringLiteral("LABEL") + kEol;
            out += QStringLiteral("PAGE-WIDTH %1").arg(printer.labelWidth()) + kEol;
            for (const QString& row : rows) {
                out += QStringLiteral("TEXT 7 0 %1 %2 ").arg(x).arg(y) + row + kEol;
                y += kRowStep;
            }
            out += QStringLiteral("FORM") + kEol;
            out += QStringLiteral("PRINT") + kEol;
        } else {
            // TSPL takes the label size in millimetres. The fixed setup lines follow, and CLS
            // clears the buffer before the rows of this label are drawn.
            out += QStringLiteral("SIZE %1 mm, %2 mm").arg(printer.labelWidth()).arg(printer.labelHeight()) + kEol;
            for (const char* line : {"GAP 3 mm, 0 mm", "SET RIBBON OFF", "DIRECTION 0,0", "REFERENCE 0,0",
                                     "OFFSET 0 mm", "SET PEEL OFF", "SET CUTTER OFF", "SET TEAR ON", "CLS"})
                out += QLatin1String(line) + kEol;
            for (QString row : rows) {
                // A double quote inside the text is TSPL's escape, so the text ends at the
                // command's own closing quote.
                row.replace(QLatin1Char('"'), QStringLiteral("\\[\"]"));
                out += QStringLiteral("TEXT %1,%2,\"1\",0,1,1,\"").arg(x).arg(y) + row + QLatin1Char('"') + kEol;
                y += kRowStep;
            }
            // Prints the label drawn since CLS; each label is its own CLS…PRINT block.
            out += QStringLiteral("PRINT 1,1") + kEol;
        }
    }
    return out;
}

QCoro::Task<QByteArray> LabelPrintHolder::ticket(Printer printer) const
{
    // Only the rows' texts can carry characters above ASCII; the command words are ASCII.
    QByteArray bytes = toPrinterBytes(commandText(printer));
    // A TSPL printer's own code page is unknown: a job with letters beyond ASCII names the one
    // its bytes are in.
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) >= 0x80; });
    // CPCL output is never given the CODEPAGE line, and TSPL output gets it only when some byte is
    // at least 0x80.
    if (beyondAscii && printer.mode() != QLatin1String("LABEL_CPCL"))
        bytes.prepend(QByteArray("CODEPAGE 1252") + kEol.toLatin1());
    co_return bytes;
}

std::unique_ptr<QWidget> LabelPrintHolder::ticketWidget() const
{
    // Each label becomes a card with the same rows as on paper, but the texts are not passed
    // through `rowText` or split to the printer's width.
    auto column = std::make_unique<QWidget>();
    column->setObjectName(QStringLiteral("labelCards"));
    auto* layout = new QVBoxLayout(column.get());
    const qsizetype n = items.size();
    for (qsizetype i = 0; i < n; ++i) {
        const LabelItem& label = items[i];
        auto* card = new QFrame(column.get());
        card->setObjectName(QStringLiteral("labelCard"));
        card->setAutoFillBackground(true);
        card->setBackgroundRole(QPalette::Base);
        auto* rows = new QVBoxLayout(card);
        rows->setContentsMargins(12, 20, 12, 20);
        const QString counter = QStringLiteral("(%1/%2)").arg(i + 1).arg(n);
        const QStringList texts{
            orderNumber && !orderNumber->isEmpty() ? *orderNumber + QLatin1Char(' ') + counter : counter,
            queueText.value_or(QString()),
            customerName.value_or(QString()),
            label.itemName.value_or(QString()),
            label.modifiers.join(QStringLiteral(" | ")),
            label.note.value_or(QString()),
        };
        for (const QString& text : texts) {
            // Absent and empty values are skipped, so a card has no blank rows.
            if (text.isEmpty())
                continue;
            ReceiptPiece piece = ReceiptDesigners::oneColumn(text, {.textAlign = ReceiptTextAlign::LEFT});
            // The widget is parented to the card before `release`, so the card owns it once the
            // `unique_ptr` lets go.
            piece.widget->setParent(card);
            rows->addWidget(piece.widget.release());
        }
        PaperBothSidesClipper::install(card);
        layout->addWidget(card);
    }
    // The stretch keeps the cards packed at the top when the column is taller than they are.
    layout->addStretch();
    return column;
}

// Item labels as TSPL and CPCL command text, and the bookkeeping of the lines they took.
#include "quorvel/holder/label_print_holder.h"

#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include "quorvel/realm/order_print_dao.h"

#include <QLabel>
#include <QRegularExpression>

using namespace printfix;

namespace {

// Fixture for label tests: helpers that split TSPL or CPCL text into lines or pull out the text of
// each TEXT row.
class LabelPrintHolderTest : public PrintTest {
protected:
    // The TEXT rows of a TSPL stream, without their position.
    static QStringList tsplRows(const QString& text)
    {
        QStringList rows;
        // A row reads TEXT x,y,"font",rotation,xscale,yscale,"content". Section 6 onward keeps any
        // commas inside the content. chopped(1) and mid(1) then strip the quotes, so TEXT
        // 10,20,"1",0,1,1,"A1 (1/2)" gives A1 (1/2). Escaped quotes stay escaped.
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (line.startsWith(QStringLiteral("TEXT ")))
                rows.append(line.section(QLatin1Char(','), 6).chopped(1).mid(1));
        return rows;
    }
    static QStringList lines(const QString& text)
    {
        // The text ends with CR LF, so splitting leaves one empty element last, and that element
        // is checked and dropped.
        QStringList out = text.split(QStringLiteral("\r\n"));
        EXPECT_EQ(out.takeLast(), QString()); // every line ends with CR LF
        return out;
    }
    Printer tspl(Printer::Named named = {})
    {
        // Any options passed in keep their other fields, but the mode is always forced to TSPL.
        named.mode = QStringLiteral("LABEL_TSPL");
        return printer(QStringLiteral("Label"), QStringLiteral("127.0.0.1"), std::move(named));
    }
};

TEST_F(LabelPrintHolderTest, OneLabelPerUnitWithACounter)
{
    const Order o = order(QStringLiteral("TRX-9"),
                          {line(1, QStringLiteral("Es Teh"), "3", 1, QStringLiteral("Drinks")),
                           line(2, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Drinks"))});
    // One label per unit: quantities 3 and 1 give 4 labels. The first three are Es Teh and the
    // fourth is Kopi.
    const LabelPrintHolder h = LabelPrintHolder::build(true, std::nullopt, std::nullopt, o);
    ASSERT_EQ(h.items.size(), 4);
    EXPECT_EQ(h.items[0].itemName, QStringLiteral("Es Teh"));
    EXPECT_EQ(h.items[2].itemName, QStringLiteral("Es Teh"));
    EXPECT_EQ(h.items[3].itemName, QStringLiteral("Kopi"));
    const QStringList rows = tsplRows(h.commandText(tspl()));
    const QStringList counters = rows.filter(QStringLiteral("TRX-9 ("));
    // The counter runs over the whole job, so it shows n/4 and not a count per line.
    EXPECT_EQ(counters, (QStringList{"TRX-9 (1/4)", "TRX-9 (2/4)", "TRX-9 (3/4)", "TRX-9 (4/4)"}));
    // Each line id appears once, however many labels the line produced.
    EXPECT_EQ(h.printedIds, (QList<qint64>{1, 2}));
}

TEST_F(LabelPrintHolderTest, TsplLabelRepeatsTheSetupAndPlacesRows20Apart)
{
    const Order o
        = order(QStringLiteral("A1"),
                {line(1, QStringLiteral("Kopi"), "2", 1, QStringLiteral("Drinks"), {.note = QStringLiteral("panas")})},
                {.customer = OrderCustomer(QStringLiteral("Sari"))});
    // Quantity 2 gives two labels. Each repeats the full setup instead of relying on the first.
    const QStringList out = lines(LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(tspl()));
    const QStringList label{
        "SIZE 40 mm, 30 mm", "GAP 3 mm, 0 mm", "SET RIBBON OFF", "DIRECTION 0,0", "REFERENCE 0,0",
        "OFFSET 0 mm",       "SET PEEL OFF",   "SET CUTTER OFF", "SET TEAR ON",   "CLS",
    };
    // Each label has 10 setup lines, 4 TEXT rows (counter, customer, item, note) and one PRINT,
    // and there are two labels: 2 × (10 + 4 + 1) = 30.
    ASSERT_EQ(out.size(), 2 * (label.size() + 4 + 1));
    EXPECT_EQ(out.mid(0, 10), label);
    // Rows start at x 10, y 20 and step 20 dots down: 20, 40, 60, 80.
    EXPECT_EQ(out[10], QStringLiteral("TEXT 10,20,\"1\",0,1,1,\"A1 (1/2)\""));
    EXPECT_EQ(out[11], QStringLiteral("TEXT 10,40,\"1\",0,1,1,\"Sari\""));
    EXPECT_EQ(out[12], QStringLiteral("TEXT 10,60,\"1\",0,1,1,\"Kopi\""));
    EXPECT_EQ(out[13], QStringLiteral("TEXT 10,80,\"1\",0,1,1,\"panas\""));
    EXPECT_EQ(out[14], QStringLiteral("PRINT 1,1"));
    EXPECT_EQ(out.mid(15, 10), label);
}

TEST_F(LabelPrintHolderTest, CpclLabelUsesTheSameSizesAsDots)
{
    Printer p = tspl();
    p.setMode(QStringLiteral("LABEL_CPCL"));
    const Order o = order(QStringLiteral("A1"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Drinks"))});
    const QStringList out = lines(LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(p));
    // The header line's height is 30 and PAGE-WIDTH is 40, the label's millimetre figures used
    // directly. TEXT rows use font 7 size 0, at the same x 10 and y 20, 40 positions as TSPL.
    EXPECT_EQ(out,
              (QStringList{"! 0 200 200 30 1", "LABEL", "PAGE-WIDTH 40", "TEXT 7 0 10 20 A1 (1/1)",
                           "TEXT 7 0 10 40 Kopi", "FORM", "PRINT"}));
}

TEST_F(LabelPrintHolderTest, ColumnsChooseTheContents)
{
    const Order o = order(QStringLiteral("A1"),
                          {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Drinks"),
                                {.note = QStringLiteral("panas"),
                                 .modifiers = {modifier(QStringLiteral("Gula"), 1, QStringLiteral("Rasa"))}})},
                          {.customer = OrderCustomer(QStringLiteral("Sari"))});
    // An explicit column list picks the rows. Without the order number among them, the counter row
    // keeps only "(1/1)".
    EXPECT_EQ(
        tsplRows(LabelPrintHolder::build(true, std::nullopt, QStringList{"ITEM_NAME", "NOTE"}, o).commandText(tspl())),
        (QStringList{"(1/1)", "Kopi", "panas"}));
    // An empty list still prints the counter row.
    EXPECT_EQ(tsplRows(LabelPrintHolder::build(true, std::nullopt, QStringList{}, o).commandText(tspl())),
              (QStringList{"(1/1)"}));
    // With no list, every row appears in this order: counter with number, customer, item,
    // modifiers as "group: name", then note.
    EXPECT_EQ(tsplRows(LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(tspl())),
              (QStringList{"A1 (1/1)", "Sari", "Kopi", "Rasa: Gula", "panas"}));
}

TEST_F(LabelPrintHolderTest, QueueRowOnlyWhenTheOutletNumbersItsQueue)
{
    const Order o = order(QStringLiteral("A1"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Drinks"))},
                          {.queueNumber = 1200, .customer = OrderCustomer(QStringLiteral("Sari"))});
    // The outlet does not number its queue yet, so row 1 is the customer.
    QStringList rows = tsplRows(LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(tspl()));
    EXPECT_EQ(rows[1], QStringLiteral("Sari"));

    setOutlet([](api::OutletItem& outlet) { outlet.queueNumber = true; });
    const QString text = LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(tspl());
    rows = tsplRows(text);
    // Once the outlet numbers its queue, the queue row takes row 1 (1200 printed as "1.200") and
    // pushes the customer down to y 60.
    EXPECT_EQ(rows[1], i18n::tr("queue_number") + QStringLiteral(" : 1.200"));
    EXPECT_TRUE(text.contains(QStringLiteral("TEXT 10,60,\"1\",0,1,1,\"Sari\"")));

    Order zero = o;
    // Queue number 0 counts as no queue, so the customer returns to row 1.
    zero.setQueueNumber(0);
    EXPECT_EQ(tsplRows(LabelPrintHolder::build(true, std::nullopt, std::nullopt, zero).commandText(tspl()))[1],
              QStringLiteral("Sari"));
}

TEST_F(LabelPrintHolderTest, LongTextsAreCutIntoRowsAndNotesAtLineFeeds)
{
    // The order has no number, so the counter row is just "(1/1)".
    const Order o = order(QString(),
                          {line(1, QStringLiteral("Nasi goreng kampung pedas"), "1", 1, QStringLiteral("Food"),
                                {.note = QStringLiteral("tanpa\n\nbawang")})});
    Printer p = tspl();
    p.setLabelMaxCharacter(10);
    const QString text = LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(p);
    // At 10 characters the 25-character name is cut every 10 characters, spaces included: 10 + 10
    // + 5. The note splits at line feeds and its empty middle line is dropped.
    EXPECT_EQ(tsplRows(text), (QStringList{"(1/1)", "Nasi goren", "g kampung ", "pedas", "tanpa", "bawang"}));
    // "pedas" is the third name row, after the counter at y 20, so it sits at y 80.
    EXPECT_TRUE(text.contains(QStringLiteral("TEXT 10,80,\"1\",0,1,1,\"pedas\"")));

    // A printer left at 0 characters keeps each text on one row.
    p.setLabelMaxCharacter(0);
    // Index 1 is the first name row, which now holds the whole name.
    EXPECT_EQ(tsplRows(LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(p))[1],
              QStringLiteral("Nasi goreng kampung pedas"));
}

// A name or note is text inside one command: it cannot end the command or start another.
TEST_F(LabelPrintHolderTest, RowTextsStayInsideTheirCommand)
{
    const Order o = order(QStringLiteral("A1"),
                          {line(1, QStringLiteral("Kopi \"Tubruk\"\r"), "1", 1, QStringLiteral("Drinks"),
                                {.note = QStringLiteral("x\r\nPRINT 9")})},
                          {.customer = OrderCustomer(QStringLiteral("Sari \"Ayu\""))});
    Printer p = tspl();
    p.setLabelMaxCharacter(40);
    const QString text = LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).commandText(p);
    // A quote inside the text is written as \["], so it cannot close the TEXT string.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Sari \\[\"]Ayu\\[\"]\"\r\n")));
    // The trailing carriage return in the name does not survive into the row.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Kopi \\[\"]Tubruk\\[\"]\"\r\n")));
    // The note's line break turns "PRINT 9" into the content of its own TEXT row.
    EXPECT_TRUE(text.contains(QStringLiteral(",\"PRINT 9\"\r\n")));
    // Only the label's own PRINT begins a line.
    EXPECT_EQ(lines(text).filter(QRegularExpression(QStringLiteral("^PRINT"))).size(), 1);
}

TEST_F(LabelPrintHolderTest, NewLinesModeLeavesOutWhatALabelTookAndRecordsEvenEmptyLines)
{
    const Order o = order(QStringLiteral("TRX-1"),
                          {line(1, QStringLiteral("Kopi"), "2", 1, QStringLiteral("Drinks")),
                           line(2, QStringLiteral("Roti"), "0", 2, QStringLiteral("Food")),
                           line(std::nullopt, QStringLiteral("Air"), "1", 1, QStringLiteral("Drinks"))});
    // Category filter {1} takes Kopi (2 units) and Air (1 unit), giving 3 labels. Roti is in
    // category 2.
    const LabelPrintHolder first = LabelPrintHolder::build(false, QList<qint64>{1}, std::nullopt, o);
    EXPECT_EQ(first.items.size(), 3);
    // Nothing is recorded until the printer has taken the job.
    EXPECT_FALSE(OrderPrintDao::find(QStringLiteral("TRX-1")).has_value());
    first.recordPrinted(o);
    // Air has no id, so only 1 is recorded.
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-1"))->labelPrintedIds(), (QList<qint64>{1}));
    EXPECT_TRUE(OrderDetailExtension::labelPrinted(o.details()[0], o));
    EXPECT_FALSE(OrderDetailExtension::labelPrinted(o.details()[2], o));

    // A second printer with overlapping categories: the taken line is left out; the line
    // without an identifier is taken every time; the zero-quantity line gives no label but is
    // recorded.
    const LabelPrintHolder second = LabelPrintHolder::build(false, QList<qint64>{1, 2}, std::nullopt, o);
    // Kopi is recorded and left out. Roti has quantity 0 and gives no label. Air, with no id, is
    // taken again, leaving 1 item.
    ASSERT_EQ(second.items.size(), 1);
    EXPECT_EQ(second.items[0].itemName, QStringLiteral("Air"));
    second.recordPrinted(o);
    // Roti made no label, yet its id 2 is still recorded.
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-1"))->labelPrintedIds(), (QList<qint64>{1, 2}));

    // All lines again: taken and recorded again.
    const LabelPrintHolder again = LabelPrintHolder::build(true, QList<qint64>{1}, std::nullopt, o);
    // All-lines mode ignores the record, so Kopi's 2 labels and Air's 1 come back.
    EXPECT_EQ(again.items.size(), 3);
    again.recordPrinted(o);
    // The new record is appended, so id 1 appears twice.
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-1"))->labelPrintedIds(), (QList<qint64>{1, 2, 1}));
}

TEST_F(LabelPrintHolderTest, OrderWithoutANumberRecordsNothing)
{
    const Order o = order(QString(), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Drinks"))});
    // With an empty order number nothing is stored, so the next new-lines build still takes the
    // line.
    LabelPrintHolder::build(false, std::nullopt, std::nullopt, o).recordPrinted(o);
    EXPECT_EQ(LabelPrintHolder::build(false, std::nullopt, std::nullopt, o).items.size(), 1);
    EXPECT_FALSE(OrderPrintDao::find(QString()).has_value());
}

TEST_F(LabelPrintHolderTest, SampleLabelOfThePrinterTest)
{
    const LabelPrintHolder sample = LabelPrintHolder::dummy();
    // The sample label belongs to no order line, so it has nothing to record.
    EXPECT_TRUE(sample.printedIds.isEmpty());
    const QStringList rows = tsplRows(sample.commandText(tspl()));
    ASSERT_GE(rows.size(), 1);
    EXPECT_EQ(rows[0], QStringLiteral("TRX-1234567890 (1/1)"));
    EXPECT_TRUE(rows.contains(QStringLiteral("Es Kopi Pana"))); // 12 characters a row
    const QByteArray bytes = testsupport::runTask(sample.ticket(tspl()));
    // The sample text is plain ASCII, so the job starts straight at SIZE with no CODEPAGE line.
    EXPECT_TRUE(bytes.startsWith("SIZE 40 mm, 30 mm\r\n"));
}

TEST_F(LabelPrintHolderTest, CharactersBeyondTheCodePageAreSentAsQuestionMarks)
{
    const Order o = order(QStringLiteral("A1"),
                          {line(1, QString::fromUtf8("Kopi \u2615 caf\u00e9"), "1", 1, QStringLiteral("Drinks"))});
    Printer p = tspl();
    p.setLabelMaxCharacter(40);
    const QByteArray bytes
        = testsupport::runTask(LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).ticket(p));
    // The coffee cup is outside code page 1252 and becomes '?'. é is in the code page and goes out
    // as byte 0xE9.
    EXPECT_TRUE(bytes.contains(QByteArray("\"Kopi ? caf\xe9\"")));
    // The bytes are code page 1252, which the TSPL job selects before anything else.
    EXPECT_TRUE(bytes.startsWith("CODEPAGE 1252\r\nSIZE "));
    const Order euro
        = order(QStringLiteral("A2"),
                {line(1, QString::fromUtf8("\u20ac5 \u201cextra\u201d"), "1", 1, QStringLiteral("Drinks"))});
    const QByteArray euroBytes
        = testsupport::runTask(LabelPrintHolder::build(true, std::nullopt, std::nullopt, euro).ticket(p));
    // In code page 1252 the euro sign is 0x80 and the curly quotes are 0x93 and 0x94.
    EXPECT_TRUE(euroBytes.contains(QByteArray("\x80"
                                              "5 \x93"
                                              "extra\x94")));
    // A job in plain ASCII goes out as it always did.
    const Order plain
        = order(QStringLiteral("A3"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Drinks"))});
    EXPECT_TRUE(testsupport::runTask(LabelPrintHolder::build(true, std::nullopt, std::nullopt, plain).ticket(p))
                    .startsWith("SIZE "));
}

TEST_F(LabelPrintHolderTest, ScreenShowsOneCardPerLabel)
{
    // Quantity 2 gives two label cards on screen, as it gives two labels on paper.
    const Order o = order(QStringLiteral("A1"), {line(1, QStringLiteral("Kopi"), "2", 1, QStringLiteral("Drinks"))});
    const auto widget = LabelPrintHolder::build(true, std::nullopt, std::nullopt, o).ticketWidget();
    const QList<QWidget*> cards = widget->findChildren<QWidget*>(QStringLiteral("labelCard"));
    ASSERT_EQ(cards.size(), 2);
    QStringList texts;
    for (QLabel* l : cards[1]->findChildren<QLabel*>())
        texts.append(l->text());
    // The second card shows its own counter, 2/2. With no customer or note, only the item name
    // follows.
    EXPECT_EQ(texts, (QStringList{"A1 (2/2)", "Kopi"}));
}

} // namespace

// The kitchen checklist: what it takes from an order, how it is cut into pieces of paper, and
// the bookkeeping of the lines it took. Paper output is read back through the ESC/POS decoder.
#include "quorvel/holder/checklist_paper_print_holder.h"

#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/print_fixtures/print_fixtures.h"
#include "tests/support/task_helpers/run_task.h"

#include "quorvel/realm/order_print_dao.h"

#include <QLabel>

using namespace printfix;
using testsupport::EscPosDecoder;
using testsupport::PrintedElement;

namespace {

// Fixture for checklist tests: helpers that build a kitchen printer with a chosen checklist setup
// and read the ESC/POS bytes back as text or as counted elements.
class ChecklistTest : public PrintTest {
protected:
    // Defaults are per-category pieces, the header on every piece and the cutter on. The header
    // and footer feeds are pinned at 1 and 3 so that feed counts in the tests do not depend on
    // printer defaults.
    Printer kitchen(const QString& style = QStringLiteral("EACH_CATEGORY"),
                    const QString& header = QStringLiteral("ALWAYS"), bool cutter = true)
    {
        Printer p = printer(QStringLiteral("Dapur"), QStringLiteral("127.0.0.1"));
        p.setChecklistPaperStyle(style);
        p.setChecklistPaperHeaderBehaviour(header);
        p.setChecklistPaperCutterEnabled(cutter);
        p.setLineFeedHeader(1);
        p.setLineFeedFooter(3);
        return p;
    }
    // The decoder keeps each line padded to the paper width, so trimming lets expectations name
    // only the words.
    static QStringList trimmedLines(const QByteArray& bytes)
    {
        QStringList out;
        for (const QString& l : EscPosDecoder::lines(bytes))
            out.append(l.trimmed());
        return out;
    }
    // Counts the decoded elements of one kind, such as cuts or feeds, across the whole job.
    static int count(const QByteArray& bytes, PrintedElement::Kind kind)
    {
        int n = 0;
        for (const PrintedElement& e : EscPosDecoder::decode(bytes))
            n += e.kind == kind ? 1 : 0;
        return n;
    }
    Order threeCategories()
    {
        return order(QStringLiteral("TRX-7"),
                     {line(1, QStringLiteral("Nasi Goreng"), "1", 1, QStringLiteral("Makanan")),
                      line(2, QStringLiteral("Es Teh"), "2", 2, QStringLiteral("Minuman")),
                      line(3, QStringLiteral("Mie Ayam"), "1", 1, QStringLiteral("Makanan")),
                      line(4, QStringLiteral("Pisang Goreng"), "3", 3, QStringLiteral("Snack"))});
    }
};

// Every optional header row is switched on here. The outlet numbers its queue and has its own
// caption, and the order carries a channel, a facility and a customer.
TEST_F(ChecklistTest, HeaderRowsFromTheOrder)
{
    setOutlet([](api::OutletItem& o) {
        o.queueNumber = true;
        o.customKitchenCaption = QStringLiteral("BAR");
    });
    const Timestamp when = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 5)));
    const Order o = order(QStringLiteral("TRX-7"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))},
                          {.date = when,
                           .queueNumber = 12,
                           .channel = OrderChannel(1, QStringLiteral("GoFood")),
                           .facility = OrderFacility(4, QStringLiteral("T4")),
                           .customer = OrderCustomer(QStringLiteral("Sari"))});
    // The first argument true takes all lines, not only the unrecorded ones. std::nullopt applies
    // no category filter.
    const ChecklistPaperPrintHolder h = ChecklistPaperPrintHolder::build(true, std::nullopt, o);
    const QByteArray bytes = testsupport::runTask(h.ticket(kitchen()));
    const QList<PrintedElement> lines = EscPosDecoder::textLines(bytes);
    QStringList texts;
    for (const PrintedElement& l : lines)
        texts.append(l.text.trimmed());
    // With no other setting, the printer lays out 32 characters a line, so dividers are 32 dashes.
    const QString dashes(32, '-');
    // The expected row order is: caption, divider, channel, number, date, customer, facility,
    // divider, queue, divider, then the category row and its items.
    EXPECT_EQ(texts,
              (QStringList{"BAR", dashes, "GoFood", "TRX-7", "17/05/2024 10:05", i18n::tr("customer") + " : Sari",
                           Privates::facilityLabel() + " : T4", dashes, i18n::tr("queue_number") + " : 12", dashes,
                           "Minuman", "1 x Kopi"}));
    // Index 0 is the caption and index 8 is the queue row, and both are bold. Index 2 is the
    // channel, which is not bold.
    EXPECT_TRUE(lines[0].bold);
    EXPECT_TRUE(lines[8].bold);
    EXPECT_FALSE(lines[2].bold);
    EXPECT_EQ(lines[0].text.size(), 32); // centred with spaces on a 32-character line
}

// The outlet hides the channel despite the order having one, and it does not number its queue, so
// queue 5 is dropped. Without its own caption the header falls back to the translated "kitchen".
TEST_F(ChecklistTest, HeaderWithoutQueueOrChannelHasTwoDividers)
{
    setOutlet([](api::OutletItem& o) { o.disableChannel = true; });
    const Order o = order(QStringLiteral("TRX-7"), {line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))},
                          {.queueNumber = 5, .channel = OrderChannel(1, QStringLiteral("GoFood"))});
    const QStringList texts
        = trimmedLines(testsupport::runTask(ChecklistPaperPrintHolder::build(true, std::nullopt, o).ticket(kitchen())));
    EXPECT_EQ(texts,
              (QStringList{i18n::tr("kitchen"), QString(32, '-'), "TRX-7", QString(32, '-'), "Minuman", "1 x Kopi"}));
}

TEST_F(ChecklistTest, OnePiecePerCategoryEachWithFeedsAndItsCut)
{
    const ChecklistPaperPrintHolder h = ChecklistPaperPrintHolder::build(true, std::nullopt, threeCategories());
    ASSERT_EQ(h.detailSection.categories.size(), 3);
    EXPECT_EQ(h.detailSection.categories[0].first, QStringLiteral("Makanan"));
    EXPECT_EQ(h.detailSection.categories[0].second.size(), 2);

    const QByteArray withCutter = h.ticketBytes(kitchen());
    // One cut per category piece: 3 categories give 3 cuts.
    EXPECT_EQ(count(withCutter, PrintedElement::Cut), 3);
    // Two feed elements per piece, from the header and footer feeds, give 3 × 2 = 6.
    EXPECT_EQ(count(withCutter, PrintedElement::Feed), 6);
    const QStringList texts = trimmedLines(withCutter);
    EXPECT_EQ(texts.count(QStringLiteral("TRX-7")), 3); // header on every piece
    EXPECT_TRUE(texts.contains(QStringLiteral("3 x Pisang Goreng")));

    // The same pieces with the cutter off carry no cut at all.
    EXPECT_EQ(count(h.ticketBytes(kitchen(QStringLiteral("EACH_CATEGORY"), QStringLiteral("ALWAYS"), false)),
                    PrintedElement::Cut),
              0);
}

TEST_F(ChecklistTest, PerItemPiecesWithTheHeaderOnlyOnTheFirst)
{
    const ChecklistPaperPrintHolder h = ChecklistPaperPrintHolder::build(true, std::nullopt, threeCategories());
    // EACH_ITEM makes one piece per line, so 4 lines give 4 pieces and 4 cuts. ONCE keeps the
    // header on the first piece only.
    const QByteArray bytes = h.ticketBytes(kitchen(QStringLiteral("EACH_ITEM"), QStringLiteral("ONCE")));
    EXPECT_EQ(count(bytes, PrintedElement::Cut), 4);
    const QStringList texts = trimmedLines(bytes);
    EXPECT_EQ(texts.count(QStringLiteral("TRX-7")), 1);
    // The order has no channel, so the number follows the caption and its divider at index 2.
    EXPECT_EQ(texts.indexOf(QStringLiteral("TRX-7")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("Makanan")), 2); // every piece names its category

    const QByteArray never = h.ticketBytes(kitchen(QStringLiteral("EACH_ITEM"), QStringLiteral("NEVER")));
    EXPECT_FALSE(trimmedLines(never).contains(QStringLiteral("TRX-7")));
    // Stored values the form does not know print per category without a header.
    const QByteArray odd = h.ticketBytes(kitchen(QStringLiteral("SOMETHING"), QStringLiteral("")));
    EXPECT_EQ(count(odd, PrintedElement::Cut), 3);
    EXPECT_FALSE(trimmedLines(odd).contains(QStringLiteral("TRX-7")));
}

TEST_F(ChecklistTest, NothingToTakeLeavesOnlyTheOpeningCommands)
{
    // The category filter {99} matches none of the category ids 1, 2 and 3, so nothing is taken.
    const ChecklistPaperPrintHolder h = ChecklistPaperPrintHolder::build(true, QList<qint64>{99}, threeCategories());
    EXPECT_TRUE(h.detailSection.categories.isEmpty());
    // Only the opening bytes are left: ESC @ (initialise) and ESC M 0 (font A), with no text, feed
    // or cut.
    EXPECT_EQ(h.ticketBytes(kitchen()), QByteArray("\x1B@\x1BM\x00", 5));
}

TEST_F(ChecklistTest, ItemsCarryQuantityModifierGroupsAndNoteLines)
{
    // Quantity "1000" and id 1000 test the thousands separator. The Taste modifiers are stored
    // apart to test that they are gathered under one group. The note has a line break.
    const Order o = order(QStringLiteral("TRX-7"),
                          {line(1000, QStringLiteral("Es Teh"), "1000", 2, QStringLiteral("Minuman"),
                                {.note = QStringLiteral("sedikit es\nbungkus"),
                                 .modifiers = {modifier(QStringLiteral("Sugar"), 1, QStringLiteral("Taste")),
                                               modifier(QStringLiteral("Ice"), 2, QStringLiteral("Extra")),
                                               modifier(QStringLiteral("Salt"), 1, QStringLiteral("Taste"))}}),
                           line(2, QStringLiteral("Tanpa kategori"), "1", 5, QString())});
    const ChecklistPaperPrintHolder h = ChecklistPaperPrintHolder::build(true, std::nullopt, o);
    const ChecklistPaperPrintHolder::DetailItem& item = h.detailSection.categories[0].second[0];
    EXPECT_EQ(item.id, QStringLiteral("1.000"));
    EXPECT_EQ(item.quantity, QStringLiteral("1.000"));
    // Groups keep first-appearance order. Sugar and Salt join under Taste even though Ice sits
    // between them.
    EXPECT_EQ(item.modifiers, (QStringList{"  - Taste : Sugar, Salt", "  - Extra : Ice"}));

    // With NEVER the header does not crowd the rows. The lines are not trimmed, so the
    // expectations are padded to 32 characters.
    const QStringList texts
        = EscPosDecoder::lines(h.ticketBytes(kitchen(QStringLiteral("EACH_CATEGORY"), QStringLiteral("NEVER"))));
    // The rows that follow the item are, in order: modifier groups, note lines split at the line
    // break, then the next group's item.
    const qsizetype at = texts.indexOf(QStringLiteral("1.000 x Es Teh").leftJustified(32));
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts[at + 1], QStringLiteral("  - Taste : Sugar, Salt").leftJustified(32));
    EXPECT_EQ(texts[at + 2], QStringLiteral("  - Extra : Ice").leftJustified(32));
    EXPECT_EQ(texts[at + 3], QStringLiteral("sedikit es").leftJustified(32));
    EXPECT_EQ(texts[at + 4], QStringLiteral("bungkus").leftJustified(32));
    // The line without a category name forms its own group with no category row.
    EXPECT_EQ(h.detailSection.categories[1].first, QString());
    EXPECT_EQ(texts[at + 5], QStringLiteral("1 x Tanpa kategori").leftJustified(32));
}

TEST_F(ChecklistTest, NewLinesModeAcrossTwoPrintersWithOverlappingCategories)
{
    const Order o = threeCategories();
    const ChecklistPaperPrintHolder first = ChecklistPaperPrintHolder::build(false, QList<qint64>{1, 2}, o);
    EXPECT_EQ(first.printedIds, (QList<qint64>{1, 2, 3}));
    // Nothing is recorded until the printer has taken the job.
    EXPECT_FALSE(OrderDetailExtension::checklistPaperPrinted(o.details()[1], o));
    first.recordPrinted(o);
    EXPECT_TRUE(OrderDetailExtension::checklistPaperPrinted(o.details()[1], o));
    EXPECT_FALSE(OrderDetailExtension::checklistPaperPrinted(o.details()[3], o));

    const ChecklistPaperPrintHolder second = ChecklistPaperPrintHolder::build(false, QList<qint64>{2, 3}, o);
    EXPECT_EQ(second.printedIds, (QList<qint64>{4}));
    second.recordPrinted(o);
    // The second record is appended: {1, 2, 3} then {4}.
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-7"))->checklistPaperPrintedIds(), (QList<qint64>{1, 2, 3, 4}));

    // All lines: the overlap is printed and recorded again.
    const ChecklistPaperPrintHolder again = ChecklistPaperPrintHolder::build(true, QList<qint64>{2}, o);
    EXPECT_EQ(again.printedIds, (QList<qint64>{2}));
    again.recordPrinted(o);
    // Records are appended without removing duplicates, so id 2 now appears twice.
    EXPECT_EQ(OrderPrintDao::find(QStringLiteral("TRX-7"))->checklistPaperPrintedIds().count(2), 2);
}

TEST_F(ChecklistTest, LineWithoutIdentifierIsTakenEveryTimeAndNeverRecorded)
{
    // A line with no id cannot be matched against records, so new-lines mode takes it every time.
    const Order o = order(QStringLiteral("TRX-8"),
                          {line(std::nullopt, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))});
    const ChecklistPaperPrintHolder first = ChecklistPaperPrintHolder::build(false, std::nullopt, o);
    EXPECT_EQ(first.detailSection.categories.size(), 1);
    first.recordPrinted(o);
    EXPECT_EQ(ChecklistPaperPrintHolder::build(false, std::nullopt, o).detailSection.categories.size(), 1);
    // Nothing with an id was taken, so no record for the order is created at all.
    EXPECT_FALSE(OrderPrintDao::find(QStringLiteral("TRX-8")).has_value());
}

TEST_F(ChecklistTest, EnumerationsFallBackToTheirFirstConstant)
{
    // valueOf matches the constant name exactly, case included. Lower case or an empty string
    // falls back to the first constant: EACH_CATEGORY or ALWAYS.
    EXPECT_EQ(ChecklistPaperStyles::valueOf(QStringLiteral("EACH_ITEM")), ChecklistPaperStyle::EACH_ITEM);
    EXPECT_EQ(ChecklistPaperStyles::valueOf(QStringLiteral("each_item")), ChecklistPaperStyle::EACH_CATEGORY);
    EXPECT_EQ(ChecklistPaperHeaderBehaviours::valueOf(QStringLiteral("ONCE")), ChecklistPaperHeaderBehaviour::ONCE);
    EXPECT_EQ(ChecklistPaperHeaderBehaviours::valueOf(QString()), ChecklistPaperHeaderBehaviour::ALWAYS);
    // enumText writes the type name and the constant joined by a dot.
    EXPECT_EQ(enumText(ChecklistPaperStyle::EACH_ITEM), QStringLiteral("ChecklistPaperStyle.EACH_ITEM"));
}

TEST_F(ChecklistTest, JsonFormAndScreenForm)
{
    const ChecklistPaperPrintHolder h = ChecklistPaperPrintHolder::build(true, std::nullopt, threeCategories());
    // ordered_json keeps insertion order, so the detail keys follow the category order of the
    // document.
    const nlohmann::ordered_json json = h.toJson();
    EXPECT_EQ(json["headerSection"]["nomor"], "TRX-7");
    // The order has no channel, so the key is present but null.
    EXPECT_TRUE(json["headerSection"]["channel"].is_null());
    std::vector<std::string> keys;
    for (const auto& [k, v] : json["detailSection"].items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Makanan", "Minuman", "Snack"}));
    EXPECT_EQ(json["detailSection"]["Minuman"][0]["quantity"], "2");

    // The screen form is a card named "checklistPaperCard", 400 wide.
    const auto widget = h.ticketWidget();
    QWidget* card = widget->findChild<QWidget*>(QStringLiteral("checklistPaperCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 400);
    int numbers = 0;
    for (QLabel* l : card->findChildren<QLabel*>())
        numbers += l->text() == QStringLiteral("TRX-7") ? 1 : 0;
    // Three categories give three headers, so the order number label appears three times.
    EXPECT_EQ(numbers, 3); // the header above every category on screen
}

} // namespace

// What a kitchen-ticket card shows, as tables over detached tickets: the category blocks, the
// modifier groups of a line, when a line and a ticket count as finished, and which header rows
// a ticket has.

#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_card.h"
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_detail_widget.h"

#include "platform/i18n/translator.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using objectdb::Timestamp;

// Each line is named "Item <id>". The quantity defaults to 1 and the finished count to 0, and the
// timestamp is left default.
FulfillmentTicketDetail line(qint64 id, const QString& category, qint64 quantity = 1, qint64 finished = 0,
                             QList<FulfillmentTicketDetailModifier> modifiers = {})
{
    return FulfillmentTicketDetail(id, QStringLiteral("Item %1").arg(id), category, quantity, Timestamp(), finished,
                                   {.modifiers = std::move(modifiers)});
}

// Every ticket is numbered TRX-1 on channel INSTORE. The caller's named fields are kept, except
// details, which this function replaces.
FulfillmentTicket ticket(QList<FulfillmentTicketDetail> details, FulfillmentTicket::Named named = {})
{
    named.details = std::move(details);
    return FulfillmentTicket(QStringLiteral("TRX-1"), Timestamp(), QStringLiteral("INSTORE"), Timestamp(),
                             std::move(named));
}

FulfillmentTicketDetailModifier modifier(const QString& name, qint64 groupId, const QString& group)
{
    // Every modifier gets the same first and last arguments, so the cases differ only in name,
    // group id and group name.
    return FulfillmentTicketDetailModifier(1, name, groupId, group, 1);
}

QList<qint64> ids(const QList<FulfillmentTicketDetail>& lines)
{
    QList<qint64> out;
    for (const auto& l : lines)
        out << l.id();
    return out;
}

} // namespace

TEST(FulfillmentTicketCardModel, LinesGoIntoOneBlockPerCategoryInTheOrderOfFirstUse)
{
    const FulfillmentTicket t = ticket({line(1, QStringLiteral("A")), line(2, QStringLiteral("B")),
                                        line(3, QStringLiteral("A")), line(4, QStringLiteral("C"))});
    EXPECT_EQ(FulfillmentTicketCard::categoriesOf(t), (QStringList{"A", "B", "C"}));
    const auto blocks = FulfillmentTicketCard::blocksOf(t);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].category, "A");
    EXPECT_EQ(ids(blocks[0].lines), (QList<qint64>{1, 3}));
    EXPECT_EQ(blocks[1].category, "B");
    EXPECT_EQ(ids(blocks[1].lines), (QList<qint64>{2}));
    EXPECT_EQ(ids(blocks[2].lines), (QList<qint64>{4}));
    // A ticket with no lines produces no blocks at all.
    EXPECT_TRUE(FulfillmentTicketCard::blocksOf(ticket({})).isEmpty());
}

TEST(FulfillmentTicketCardModel, ModifiersAreGroupedByGroupIdUnderTheFirstModifiersGroupName)
{
    struct Case {
        const char* what;
        QList<FulfillmentTicketDetailModifier> modifiers;
        QStringList rows; // "group : names"
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"two of one group", {modifier("Pedas", 5, "Level"), modifier("Telur", 5, "Level")}, {"Level : Pedas, Telur"}},
        {"groups interleaved",
         {modifier("Pedas", 5, "Level"), modifier("Keju", 6, "Topping"), modifier("Telur", 5, "Level")},
         {"Level : Pedas, Telur", "Topping : Keju"}},
        {"one id under two names", {modifier("a", 5, "Level"), modifier("b", 5, "Renamed")}, {"Level : a, b"}},
        {"one name under two ids", {modifier("a", 5, "Level"), modifier("b", 6, "Level")}, {"Level : a", "Level : b"}},
    };
    for (const Case& c : cases) {
        QStringList rows;
        for (const ModifierGroup& g :
             FulfillmentTicketDetailWidget::modifierGroupsOf(line(1, QStringLiteral("A"), 1, 0, c.modifiers)))
            rows << g.groupName + QStringLiteral(" : ") + g.names();
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST(FulfillmentTicketCardModel, ALineIsFinishedAtItsQuantityAndATicketWhenAllItsLinesAre)
{
    struct Case {
        qint64 quantity;
        qint64 finished;
        bool done;
    };
    // A line counts as finished once finished is at least its quantity, so 3 of 2 passes, while 1
    // of 2 and 0 of 1 do not.
    for (const Case& c : {Case{2, 1, false}, Case{2, 2, true}, Case{2, 3, true}, Case{1, 0, false}}) {
        EXPECT_EQ(FulfillmentTicketDetailWidget::isFinished(line(1, "A", c.quantity, c.finished)), c.done)
            << c.finished << " of " << c.quantity;
    }
    // A ticket is finished only when every one of its lines is; the single line still at 1 of 2 in
    // the next check keeps it open.
    EXPECT_TRUE(FulfillmentTicketCard::isFinished(ticket({line(1, "A", 2, 2), line(2, "B", 1, 1)})));
    EXPECT_FALSE(FulfillmentTicketCard::isFinished(ticket({line(1, "A", 2, 2), line(2, "B", 2, 1)})));
}

TEST(FulfillmentTicketCardModel, HeaderShowsTheChannelAlwaysAndCustomerAndFacilityOnlyWhenNamed)
{
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    const QString channel = i18n::tr("channel");
    const QString customer = i18n::tr("customer");
    struct Case {
        const char* what;
        FulfillmentTicket::Named named;
        QStringList rows; // "label=value"
    };
    const Case cases[] = {
        {"nothing named", {}, {channel + "=INSTORE"}},
        {"empty customer", {.customer = QString()}, {channel + "=INSTORE"}},
        {"customer", {.customer = QStringLiteral("Budi")}, {channel + "=INSTORE", customer + "=Budi"}},
        {"facility label without facility", {.facilityLabel = QStringLiteral("Meja")}, {channel + "=INSTORE"}},
        {"empty facility", {.facility = QString(), .facilityLabel = QStringLiteral("Meja")}, {channel + "=INSTORE"}},
        {"facility under the ticket's own word",
         {.customer = QStringLiteral("Budi"), .facility = QStringLiteral("5"), .facilityLabel = QStringLiteral("Meja")},
         {channel + "=INSTORE", customer + "=Budi", "Meja=5"}},
        {"facility without a word for it", {.facility = QStringLiteral("5")}, {channel + "=INSTORE", "=5"}},
    };
    for (const Case& c : cases) {
        QStringList rows;
        for (const auto& row : FulfillmentTicketCard::headerRowsOf(ticket({}, c.named)))
            rows << row.label + QLatin1Char('=') + row.value;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

/*
 * Tests how sold lines, return lines that take from them through referenceId, and serial numbers
 * add up to remaining and per-item quantities. It also covers modifier requirements and the
 * customer and staff selections held by the Orders singleton. sold makes a line with a temporary
 * id, and taking makes a line that refers to another line's temporary id. A return line counts as
 * stored when it has a temporary id and as pending when it has none.
 */
#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/order_quantities.h"

using namespace enginetest;

namespace {

class QuantitiesTest : public EngineTest {
protected:
    // A sold line with price 1000, PB1 and category 100. Its temporary id is what return lines
    // refer to.
    static OrderDetail sold(qint64 temporaryId, const char* quantity, qint64 itemId = 10)
    {
        OrderDetail l = line("1000", "PB1", itemId, 100, quantity);
        l.setTemporaryId(temporaryId);
        return l;
    }
    // A line taking quantity from the line whose temporary id is from. With a std::nullopt
    // temporary id it is still pending.
    static OrderDetail taking(std::optional<qint64> temporaryId, qint64 from, const char* quantity, qint64 itemId = 10)
    {
        OrderDetail l = line("1000", "PB1", itemId, 100, quantity);
        l.setTemporaryId(temporaryId);
        l.setReferenceId(from);
        return l;
    }
};

} // namespace

TEST_F(QuantitiesTest, StoredReturnLinesTakeQuantityPendingOnesDoNot)
{
    Order o = order();
    o.details().append(sold(1, "3"));
    o.details().append(taking(2, 1, "-1"));
    o.details().append(taking(std::nullopt, 1, "-1")); // pending
    // Only the stored return counts: 3 − 1 = 2. The pending line does not reduce the base line.
    EXPECT_EQ(OrderDetailExtension::remainingQuantity(o.details()[0], o).toString(), "2");
    // A return line reports the remaining quantity of the line it refers to.
    EXPECT_EQ(OrderDetailExtension::remainingQuantity(o.details()[1], o).toString(), "2"); // its base line's
    // The sold line and each of the two referring lines contribute its remaining 2, making 6.
    // Category 100 gives the same result.
    EXPECT_EQ(OrderExtension::quantityByItem(o, 10).toString(), "6"); // 2 for the line, 2 for each reference
    EXPECT_EQ(OrderExtension::quantityByCategory(o, 100).toString(), "6");
    EXPECT_EQ(OrderExtension::quantityByItem(o, 11).toString(), "0");

    EXPECT_FALSE(OrderDetailExtension::goingToReturn(o.details()[1]));
    EXPECT_TRUE(OrderDetailExtension::goingToReturn(o.details()[2]));
    EXPECT_TRUE(OrderDetailExtension::goingToReturn(o.details()[2], &o.details()[0]));
    EXPECT_FALSE(OrderDetailExtension::goingToReturn(o.details()[2], &o.details()[1]));
}

TEST_F(QuantitiesTest, SerialisedLinesCountTheirSerialNumbersNotTheirQuantity)
{
    Order o = order();
    OrderDetail serial = sold(1, "7");
    serial.serialNumbers() = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    o.details().append(serial);
    OrderDetail moved = taking(2, 1, "-5");
    moved.serialNumbers() = {QStringLiteral("B")};
    o.details().append(moved);
    // Serial numbers win over the quantity field. Three serials minus the one taken leaves 2, even
    // though the quantities are 7 and −5.
    EXPECT_EQ(OrderDetailExtension::remainingQuantity(o.details()[0], o).toString(), "2");
    // The returned list is the base line's serials minus those taken, in their original order.
    EXPECT_EQ(OrderDetailExtension::remainingSerialNumbers(o.details()[1], o), (QStringList{"A", "C"}));
}

TEST_F(QuantitiesTest, AFullyReturnedLineAddsNothingAndItemSalesSkipReturnsAndFreeLines)
{
    Order o = order();
    o.details().append(sold(1, "2"));
    o.details().append(taking(2, 1, "-2"));
    OrderDetail free = sold(3, "1");
    free.promotions().append(OrderDetailPromotion(1, QStringLiteral("x"), QStringLiteral("BUY_GET")));
    o.details().append(free);
    o.details().append(sold(4, "4"));
    // 0 from the fully returned line, 1 from the free line and 4 from the last line: 5.
    EXPECT_EQ(OrderExtension::quantityByItem(o, 10).toString(), "5"); // the free line counts here

    Item item(10, dec("1000"), 1, false, false, false, false, false);
    // Item sales skip the return and free lines, and the fully returned line adds nothing, so only
    // the last line's 4 counts.
    EXPECT_EQ(ItemExtension::orderQuantity(item, &o).toString(), "4");
    // With no order, the quantity is 0.
    EXPECT_EQ(ItemExtension::orderQuantity(item, nullptr).toString(), "0");
}

TEST_F(QuantitiesTest, ModifierRequirementAndCartSelections)
{
    Item optional(1, dec("1"), 1, false, false, false, false, false, {.modifierGroups = {ItemModifierGroup(1, 0, 2)}});
    Item required(1, dec("1"), 1, false, false, false, false, false,
                  {.modifierGroups = {ItemModifierGroup(1, 0, 2), ItemModifierGroup(2, 1, 1)}});
    EXPECT_FALSE(ItemExtension::requireModifierSelected(optional));
    // Only the item with a group whose second argument is 1 needs a modifier selected.
    EXPECT_TRUE(ItemExtension::requireModifierSelected(required));

    Customer nobody(objectdb::ObjectId::generate(), 1, false);
    Customer c(objectdb::ObjectId::generate(), 1, false,
               {.temporaryId = 7, .serverId = 70, .name = QStringLiteral("Ani")});
    // With no customer set on the cart, no customer is selected.
    EXPECT_FALSE(CustomerExtension::selected(c)); // no cart
    Orders::getInstance().updateCustomer(c);
    EXPECT_TRUE(CustomerExtension::selected(c));
    EXPECT_FALSE(CustomerExtension::selected(nobody));
    Customer sameTemporary(objectdb::ObjectId::generate(), 1, false, {.temporaryId = 7, .serverId = 71});
    // Selection matches by temporary id as well, so a customer sharing temporary id 7 counts even
    // with a different server id.
    EXPECT_TRUE(CustomerExtension::selected(sameTemporary));

    const Staff budi(QStringLiteral("s1"), 1, {.name = QStringLiteral("Budi")});
    EXPECT_FALSE(StaffExtension::selectedInHeader(budi));
    Orders::getInstance().updateStaff(budi);
    // updateStaff marks the staff member as selected in the header, which it was not before.
    EXPECT_TRUE(StaffExtension::selectedInHeader(budi));
}

#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/realm_extensions.h"
#include "quorvel/realm/order_dao.h"

#include <QSignalSpy>

#include <functional>
#include <vector>

using namespace enginetest;

namespace {

class CartTest : public EngineTest {
protected:
    static api::ChannelItem channel(qint64 id)
    {
        api::ChannelItem c;
        c.id = id;
        c.name = QStringLiteral("Channel %1").arg(id);
        return c;
    }
    static Item item(qint64 id = 10)
    {
        ItemModifierGroup size(1, 1, 1,
                               {.name = QStringLiteral("Size"),
                                .modifiers = {ItemModifier(11, dec("0"), {.name = QStringLiteral("S")}),
                                              ItemModifier(12, dec("3000"), {.name = QStringLiteral("L")})}});
        ItemModifierGroup topping(2, 0, 2,
                                  {.name = QStringLiteral("Topping"),
                                   .modifiers = {ItemModifier(21, dec("2000"), {.name = QStringLiteral("Keju")}),
                                                 ItemModifier(22, dec("1000"), {.name = QStringLiteral("Telur")})}});
        return Item(id, dec("15000"), 1, false, false, false, false, false,
                    {.categoryId = 100,
                     .name = QStringLiteral("Nasi"),
                     .categoryName = QStringLiteral("Makanan"),
                     .modifierGroups = {size, topping}});
    }
    static bool addLine(const api::ChannelItem& c, const Item& i, std::optional<qsizetype> existing = std::nullopt,
                        double quantity = 1, QStringList serials = {}, QList<Staff> staff = {},
                        std::optional<Price> special = std::nullopt)
    {
        return QCoro::waitFor(Orders::getInstance().saveLine(15000 * quantity, c, i, 15000, std::nullopt, existing,
                                                             15000, quantity, serials, staff, special));
    }
    static Order* cart() { return Orders::getInstance().currentOrder(); }
};

} // namespace

TEST_F(CartTest, ANewCartGetsAFreshIdZeroAmountsAndATrxNumber)
{
    session->nextId = 0x1A2B3C;
    const Order o = Orders::getInstance().create();
    EXPECT_EQ(o.number(), QStringLiteral("TRX-1A2B3C"));
    EXPECT_EQ(o.total().toString(), "0");
    EXPECT_EQ(o.version(), 0);
    EXPECT_FALSE(o.status().has_value());
    EXPECT_EQ(cart(), nullptr);
}

TEST_F(CartTest, TouchDropsOnlyTheEmptyCartItselfAndAlwaysNotifies)
{
    QSignalSpy changed(&Orders::getInstance(), &Orders::changed);
    Orders::getInstance().updateStaff(Staff(QStringLiteral("s1"), 1, {.name = QStringLiteral("Budi")}));
    ASSERT_NE(cart(), nullptr); // staff but no lines: the cart stays
    const Order other = *cart();
    Orders::getInstance().touch(other);
    EXPECT_NE(cart(), nullptr);
    cart()->staffs().clear();
    Orders::getInstance().touch(*cart());
    EXPECT_EQ(cart(), nullptr);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(CartTest, TheFirstLineMakesTheCartAndFixesItsChannel)
{
    ASSERT_TRUE(addLine(channel(1), item()));
    ASSERT_NE(cart(), nullptr);
    EXPECT_EQ(cart()->channel()->id(), 1);
    ASSERT_EQ(cart()->details().size(), 1);
    const OrderDetail& l = cart()->details()[0];
    EXPECT_EQ(l.discount().toString(), "0");
    EXPECT_EQ(l.taxType(), "PB1");
    EXPECT_EQ(l.item()->categoryName(), "Makanan");
    EXPECT_FALSE(l.temporaryId().has_value());
    EXPECT_EQ(cart()->total().toString(), "17325"); // priced: 15000 + 750 + 1575

    EXPECT_FALSE(addLine(channel(2), item()));
    EXPECT_EQ(screens->errors, QStringList{"channel_difference_error_message"});
    EXPECT_EQ(cart()->details().size(), 1);

    EXPECT_TRUE(addLine(channel(2), item(), 0, 2)); // editing a line skips the channel test
    EXPECT_EQ(cart()->channel()->id(), 1);
    EXPECT_EQ(cart()->details()[0].quantity().toString(), "2");
}

TEST_F(CartTest, SavingALineReplacesModifiersSerialsAndStaffAndKeepsItsPricing)
{
    Item i = item();
    i.modifierGroups()[0].modifiers()[1].selected = true; // L
    i.modifierGroups()[1].modifiers()[0].selected = true; // Keju
    i.modifierGroups()[1].modifiers()[1].selected = true; // Telur
    const Price special(9, dec("1"), dec("12000"), {.referenceType = QStringLiteral("ITEM"), .referenceId = 10});
    ASSERT_TRUE(addLine(channel(1), i, std::nullopt, 1, {QStringLiteral("A")},
                        {Staff(QStringLiteral("s1"), 1, {.name = QStringLiteral("Budi")})}, special));
    const auto& mods = cart()->details()[0].modifiers();
    ASSERT_EQ(mods.size(), 3);
    EXPECT_EQ(mods[0].name(), "L");
    EXPECT_EQ(mods[0].groupName(), "Size");
    EXPECT_EQ(mods[1].name(), "Keju");
    EXPECT_EQ(mods[2].name(), "Telur");
    EXPECT_EQ(mods[2].quantity().toString(), "1");

    i.modifierGroups()[1].modifiers()[1].selected = false;
    ASSERT_TRUE(addLine(channel(1), i, 0, 1, {QStringLiteral("B")}, {}));
    const OrderDetail& l = cart()->details()[0];
    EXPECT_EQ(l.modifiers().size(), 2);
    EXPECT_EQ(l.serialNumbers(), QStringList{"B"});
    EXPECT_TRUE(l.staffs().isEmpty());
    ASSERT_TRUE(l.pricing().has_value());
    EXPECT_EQ(l.pricing()->id(), 9);
}

TEST_F(CartTest, RemovingTheOnlyLineDropsTheCartUnlessItHasACustomer)
{
    ASSERT_TRUE(addLine(channel(1), item()));
    QCoro::waitFor(Orders::getInstance().removeLine(nullptr, 0));
    EXPECT_EQ(cart(), nullptr);
    EXPECT_EQ(screens->pops, 1);

    ASSERT_TRUE(addLine(channel(1), item()));
    Orders::getInstance().updateCustomer(
        Customer(objectdb::ObjectId::generate(), 1, false, {.serverId = 70, .name = QStringLiteral("Ani")}));
    QCoro::waitFor(Orders::getInstance().removeLine(nullptr, 0));
    ASSERT_NE(cart(), nullptr);
    EXPECT_TRUE(cart()->details().isEmpty());

    screens->answer = false;
    QCoro::waitFor(Orders::getInstance().cancelChanges());
    EXPECT_NE(cart(), nullptr);
    screens->answer = true;
    QCoro::waitFor(Orders::getInstance().cancelChanges());
    EXPECT_EQ(cart(), nullptr);
    EXPECT_EQ(screens->confirmations.last(), "cancel_changes_prompt");
}

TEST_F(CartTest, StaffAndCustomerToggle)
{
    const Staff budi(QStringLiteral("s1"), 1, {.name = QStringLiteral("Budi")});
    Orders::getInstance().updateStaff(budi);
    Orders::getInstance().updateStaff(Staff(QStringLiteral("s2"), 1, {.name = QStringLiteral("Citra")}));
    Orders::getInstance().updateStaff(budi);
    ASSERT_EQ(cart()->staffs().size(), 1);
    EXPECT_EQ(cart()->staffs()[0].id(), "s2");

    const Customer ani(objectdb::ObjectId::generate(), 1, false,
                       {.temporaryId = 5, .serverId = 70, .name = QStringLiteral("Ani")});
    Orders::getInstance().updateCustomer(ani);
    EXPECT_EQ(cart()->customer()->serverId(), 70);
    Orders::getInstance().updateCustomer(ani);
    EXPECT_FALSE(cart()->customer().has_value());
}

TEST_F(CartTest, AFacilityInUseIsAskedForAndTheCartsOwnFacilityIsCleared)
{
    Facility used(4, 4, true, 0, 0, 1, {.name = QStringLiteral("Meja 4")});
    int selected = 0;
    screens->answer = false;
    QCoro::waitFor(Orders::getInstance().updateFacility(used, [&](const Facility&) { ++selected; }));
    EXPECT_EQ(screens->confirmations, QStringList{"facility_is_in_use"});
    EXPECT_EQ(cart(), nullptr); // declined on an otherwise empty new cart
    EXPECT_EQ(selected, 0);

    screens->answer = true;
    QCoro::waitFor(Orders::getInstance().updateFacility(used, [&](const Facility&) { ++selected; }));
    ASSERT_NE(cart(), nullptr);
    EXPECT_EQ(cart()->facility()->name(), "Meja 4");
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(FacilityExtension::selected(used));
    EXPECT_FALSE(FacilityExtension::selected(Facility(5, 4, false, 0, 0, 1)));

    QCoro::waitFor(Orders::getInstance().updateFacility(used, [&](const Facility&) { ++selected; }));
    EXPECT_EQ(cart(), nullptr); // cleared, and the cart was otherwise empty
    EXPECT_EQ(selected, 1);
}

TEST_F(CartTest, ResumingMakesADetachedCopyTheCart)
{
    Order saved = order();
    saved.details().append(line("10000"));
    saved.setStatus(QStringLiteral("OPEN"));
    Realms::get().write([&] { OrderDao::save(saved); });

    QCoro::waitFor(Orders::getInstance().resume(nullptr, saved));
    ASSERT_NE(cart(), nullptr);
    EXPECT_EQ(cart()->id(), saved.id());
    EXPECT_EQ(screens->pushes, QStringList{"/sale"});
    cart()->details().clear();
    EXPECT_EQ(OrderDao::find(saved.id())->details().size(), 1);
    // The resuming task let its copy of the order go with it: the caller's lines are its own.
    EXPECT_TRUE(saved.details().isDetached());
}

TEST_F(CartTest, RemovingALineTakesTheLineConfirmedEvenWhenTheListChangedMeanwhile)
{
    struct Case {
        const char* what;
        qsizetype asked;                       // index of the line asked about (items 10, 11, 12)
        std::function<void(Order&)> meanwhile; // what happens while the question is open
        QList<qint64> left;                    // item ids left afterwards
    };
    const std::vector<Case> cases{
        {"nothing changed", 1, [](Order&) {}, {10, 12}},
        {"a line before it removed", 1, [](Order& o) { o.details().removeAt(0); }, {12}},
        {"a line added before it", 1, [](Order& o) { o.details().prepend(line("500", "PB1", 13)); }, {13, 10, 12}},
        {"the line itself removed", 1, [](Order& o) { o.details().removeAt(1); }, {10, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Orders::getInstance().setCurrentOrder(Orders::getInstance().create());
        for (qint64 id : {10, 11, 12})
            cart()->details().append(line("1000", "PB1", id));
        screens->whileAsking = [&c] { c.meanwhile(*cart()); };
        QCoro::waitFor(Orders::getInstance().removeLine(nullptr, c.asked));
        ASSERT_NE(cart(), nullptr);
        QList<qint64> left;
        for (const OrderDetail& l : cart()->details())
            left.append(l.item()->id());
        EXPECT_EQ(left, c.left);
        Orders::getInstance().clearCurrentOrder();
    }
}

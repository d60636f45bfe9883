// The order-line editor as a cashier uses it, against the fake server's demo outlet: a new line
// with quantity, custom price, modifiers, staff and note; a serialised item whose numbers are
// confirmed online; a customer's special price; editing and removing a line of the open order.
// Whatever the editor saves, the open order holds exactly what the order engine computes.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/module/sale/item/item_bloc.h"
#include "quorvel/module/sale/item/item_page.h"
#include "quorvel/module/sale/item/item_route.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using D = Decimal128Extension;

namespace {

api::ChannelItem channel(qint64 id)
{
    api::ChannelItem c;
    c.id = id;
    c.name = id == 1 ? QStringLiteral("Dine In") : id == 3 ? QStringLiteral("Online") : QStringLiteral("Take Away");
    return c;
}

double num(const objectdb::Decimal128& d)
{
    return D::numValue(d);
}

} // namespace

class ItemRoad : public SaleRoadFixture {
protected:
    void prepareDataset(fakeserver::FakeDataset& d) override
    {
        // The first customer buys at the "Grosir" prices: 9000 from 10 units of item 1, and a
        // category rule for the drinks (category 2) from 3 units.
        for (auto& row : d.table(QStringLiteral("CST")).rows)
            if (row.value("id", 0) == 1)
                row["priceGroupId"] = 1;
        for (auto& row : d.table(QStringLiteral("PRG")).rows)
            row["details"][0]["prices"].push_back({{"id", 2},
                                                   {"referenceType", "CATEGORY"},
                                                   {"referenceId", 2},
                                                   {"minimalQuantity", 3},
                                                   {"price", 7000}});
    }

    // Opens the editor for the stored item on the channel (for the cart line at `line`, if given).
    ItemPage* open(qint64 itemId, qint64 channelId = 1, std::optional<qsizetype> line = std::nullopt)
    {
        const std::optional<Item> item = ItemDao::find(itemId);
        EXPECT_TRUE(item);
        if (!item)
            return nullptr;
        m_app->router()->pushRoute(routes::sale::item, ItemRoute::extraOf(*item, channel(channelId), line));
        ItemPage* page = nullptr;
        EXPECT_TRUE(waitFor([&] {
            page = visible<ItemPage>(QStringLiteral("itemPage"));
            return page != nullptr;
        }));
        Guidances::tour().stop();
        pause(50);
        return page;
    }

    QPushButton* saveButton() { return visible<QPushButton>(QStringLiteral("itemSave")); }

    // The visible row of that kind whose label reads `name`, once the section has drawn it: on a
    // busy machine the section's rows come a few turns after the tab is tapped.
    QWidget* rowNamed(const QString& kind, const QString& name)
    {
        QWidget* row = nullptr;
        waitFor(
            [&] {
                for (QWidget* candidate : m_app->findChildren<QWidget*>(kind))
                    if (candidate->isVisible())
                        for (QLabel* label : candidate->findChildren<QLabel*>())
                            if (label->text() == name)
                                row = candidate;
                return row != nullptr;
            },
            5000);
        return row;
    }

    // Taps the modifier row of that name.
    void tapModifier(const QString& name)
    {
        QWidget* row = rowNamed(QStringLiteral("modifierRow"), name);
        ASSERT_TRUE(row) << name.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, row->height() / 2));
        pause(20);
    }

    void tapStaff(const QString& name)
    {
        QWidget* row = rowNamed(QStringLiteral("staffRow"), name);
        ASSERT_TRUE(row) << name.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
        pause(20);
    }

    // The open order priced again by the engine from what it holds equals the open order.
    void expectCartAsTheEngineComputes()
    {
        const Order* cart = Orders::getInstance().currentOrder();
        ASSERT_TRUE(cart);
        Order copy = *cart;
        OrderExtension::calculate(copy);
        const auto& schema = Order::schema();
        EXPECT_EQ(schema.toJson(copy, objectdb::JsonMode::Storage), schema.toJson(*cart, objectdb::JsonMode::Storage));
    }
};

TEST_F(ItemRoad, ANewLineWithQuantityCustomPriceModifiersStaffAndNote)
{
    // Item 12: 28.000 on Dine In; groups "Level Pedas" (up to 1) and "Tambahan" (up to 2).
    ItemPage* page = open(12);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentSection(), ItemPage::general);
    EXPECT_TRUE(saveButton()->text().startsWith(QStringLiteral("ADD TO CART - ")));
    EXPECT_EQ(visible<QWidget>(QStringLiteral("itemRemove")), nullptr);
    EXPECT_TRUE(waitFor([&] { return visible<QWidget>(QStringLiteral("noSpecialPrice")) != nullptr; }, 5000));

    click(QStringLiteral("quantityPlus"));
    EXPECT_DOUBLE_EQ(page->quantity(), 2);
    click(QStringLiteral("quantityMinus"));
    click(QStringLiteral("quantityMinus")); // stays at 1
    EXPECT_DOUBLE_EQ(page->quantity(), 1);
    type(QStringLiteral("quantityField"), QStringLiteral("0"));
    EXPECT_FALSE(saveButton()->isEnabled());
    type(QStringLiteral("quantityField"), QStringLiteral("2"));
    EXPECT_TRUE(saveButton()->isEnabled());

    // The outlet lets cashiers set their own price; 25% of the channel price, then a plain price.
    click(QStringLiteral("customPriceCheck"));
    type(QStringLiteral("customPriceField"), QStringLiteral("25"));
    click(QStringLiteral("percentButton"));
    EXPECT_DOUBLE_EQ(page->unitPrice(), 7000);
    click(QStringLiteral("percentButton"));
    type(QStringLiteral("customPriceField"), QStringLiteral("25000"));
    EXPECT_DOUBLE_EQ(page->unitPrice(), 25000);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("customPriceField"))->findChild<QLineEdit*>()->text(),
              QStringLiteral("25.000"));

    click(QStringLiteral("itemModifier"));
    EXPECT_EQ(page->currentSection(), ItemPage::modifier);
    tapModifier(QStringLiteral("Pedas"));
    tapModifier(QStringLiteral("Keju"));
    tapModifier(QStringLiteral("Telur"));
    tapModifier(QStringLiteral("Telur")); // and off again

    click(QStringLiteral("itemStaff"));
    tapStaff(QStringLiteral("Budi"));
    click(QStringLiteral("itemGeneral"));
    QWidget* note = visible<QWidget>(QStringLiteral("noteField"));
    ASSERT_TRUE(note);
    QWidget* noteInput = nullptr;
    for (QWidget* w : note->findChildren<QWidget*>())
        if (w->inherits("QPlainTextEdit") || w->inherits("QLineEdit"))
            noteInput = w;
    ASSERT_TRUE(noteInput);
    noteInput->setFocus();
    QTest::keyClicks(noteInput, QStringLiteral("tanpa es"));

    // (25.000 + 2.000 + 5.000) × 2
    EXPECT_DOUBLE_EQ(page->itemAmount(), 64000);
    EXPECT_TRUE(saveButton()->text().endsWith(QStringLiteral("64.000"))) << saveButton()->text().toStdString();
    click(QStringLiteral("itemSave"));
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));

    const Order* cart = Orders::getInstance().currentOrder();
    ASSERT_TRUE(cart);
    ASSERT_EQ(cart->details().size(), 1);
    const OrderDetail& line = cart->details().first();
    ASSERT_TRUE(line.item());
    EXPECT_EQ(line.item()->id(), 12);
    EXPECT_DOUBLE_EQ(num(line.quantity()), 2);
    EXPECT_DOUBLE_EQ(num(line.price()), 25000);
    EXPECT_DOUBLE_EQ(num(line.normalPrice()), 28000);
    EXPECT_DOUBLE_EQ(num(line.amount()), 64000);
    EXPECT_EQ(line.note(), QStringLiteral("tanpa es"));
    ASSERT_EQ(line.modifiers().size(), 2);
    EXPECT_EQ(line.modifiers()[0].name(), QStringLiteral("Pedas"));
    EXPECT_EQ(line.modifiers()[1].name(), QStringLiteral("Keju"));
    ASSERT_EQ(line.staffs().size(), 1);
    EXPECT_EQ(line.staffs()[0].name(), QStringLiteral("Budi"));
    ASSERT_TRUE(cart->channel());
    EXPECT_EQ(cart->channel()->id(), 1);
    EXPECT_DOUBLE_EQ(num(cart->subTotal()), 64000);
    expectCartAsTheEngineComputes();

    // A line of another channel is refused and the editor stays open.
    ItemPage* other = open(13, 3);
    ASSERT_TRUE(other);
    click(QStringLiteral("itemSave"));
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")),
              i18n::tr(QStringLiteral("channel_difference_error_message")));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_TRUE(visible<ItemPage>(QStringLiteral("itemPage")));
    EXPECT_EQ(Orders::getInstance().currentOrder()->details().size(), 1);
}

TEST_F(ItemRoad, ASerialisedItemTakesOnlyNumbersTheServerConfirms)
{
    // Item 100: serialised, no negative stock (10 left), numbers SN-100-001 and SN-100-002.
    ItemPage* page = open(100);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->stockLeft() == 10; }));
    EXPECT_FALSE(saveButton()->isEnabled()); // one unit, no number yet
    EXPECT_FALSE(visible<QAbstractButton>(QStringLiteral("itemSerialNumber")) == nullptr);
    click(QStringLiteral("itemSerialNumber"));
    EXPECT_TRUE(waitFor([&] { return visible<QWidget>(QStringLiteral("noSerialNumber")) != nullptr; }, 5000));

    const QString path = QStringLiteral("/rest/api/v8/orders/validate-sn");
    type(QStringLiteral("serialNumberField"), QStringLiteral("SN-100-001"), true);
    ASSERT_TRUE(waitFor([&] { return page->serialNumbers() == QStringList{QStringLiteral("SN-100-001")}; }));
    const auto sent = server.requests("POST", path);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].queryValue(QStringLiteral("itemId")), QStringLiteral("100"));
    EXPECT_EQ(sent[0].queryValue(QStringLiteral("code")), QStringLiteral("SN-100-001"));
    auto* input = page->findChild<QWidget*>(QStringLiteral("serialNumberField"))->findChild<QLineEdit*>();
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_TRUE(input->hasFocus());
    EXPECT_TRUE(saveButton()->isEnabled());

    // Typed again: nothing is asked and nothing changes.
    type(QStringLiteral("serialNumberField"), QStringLiteral("SN-100-001"), true);
    pause(100);
    EXPECT_EQ(server.requests("POST", path).size(), 1);
    EXPECT_EQ(page->serialNumbers().size(), 1);

    // Refused: the server's text, then "not available"; the list keeps what it had.
    type(QStringLiteral("serialNumberField"), QStringLiteral("SN-100-999"), true);
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), QStringLiteral("Nomor seri tidak ditemukan"));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), i18n::tr(QStringLiteral("sn_not_available")));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(page->serialNumbers(), QStringList{QStringLiteral("SN-100-001")});

    // Two units need two numbers; a third number is one too many.
    click(QStringLiteral("quantityPlus"));
    EXPECT_FALSE(saveButton()->isEnabled());
    type(QStringLiteral("serialNumberField"), QStringLiteral("SN-100-002"), true);
    ASSERT_TRUE(waitFor([&] { return page->serialNumbers().size() == 2; }));
    EXPECT_TRUE(saveButton()->isEnabled());

    // Deleting asks first; "no" keeps the number.
    click(QStringLiteral("serialNumberDelete"));
    answerConfirmation(false);
    EXPECT_EQ(page->serialNumbers().size(), 2);

    click(QStringLiteral("itemSave"));
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));
    const Order* cart = Orders::getInstance().currentOrder();
    ASSERT_TRUE(cart);
    ASSERT_EQ(cart->details().size(), 1);
    EXPECT_EQ(cart->details()[0].serialNumbers(),
              (QStringList{QStringLiteral("SN-100-001"), QStringLiteral("SN-100-002")}));
    expectCartAsTheEngineComputes();
}

TEST_F(ItemRoad, ACustomersSpecialPriceAppliesFromItsMinimumQuantity)
{
    const auto customer = CustomerDao::findByTemporaryOrServerId(std::nullopt, 1);
    ASSERT_TRUE(customer);
    Orders::getInstance().updateCustomer(*customer);

    // Item 1 (category 1) has one rule of its own: 9.000 from 10 units; channel price 11.500.
    ItemPage* page = open(1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("priceRule")).size(), 1);
    type(QStringLiteral("quantityField"), QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(page->itemAmount(), 9 * 11500);
    click(QStringLiteral("quantityPlus"));
    EXPECT_DOUBLE_EQ(page->itemAmount(), 10 * 9000);
    EXPECT_TRUE(saveButton()->text().endsWith(QStringLiteral("90.000")));
    // The special price stands even with a custom price switched on.
    click(QStringLiteral("customPriceCheck"));
    type(QStringLiteral("customPriceField"), QStringLiteral("5000"));
    EXPECT_DOUBLE_EQ(page->unitPrice(), 9000);
    click(QStringLiteral("itemSave"));
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));

    // Item 2 is a drink (category 2): the category rule applies from 3 units.
    ItemPage* drink = open(2);
    ASSERT_TRUE(drink);
    type(QStringLiteral("quantityField"), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(drink->unitPrice(), 7000);
    click(QStringLiteral("itemSave"));
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));

    const Order* cart = Orders::getInstance().currentOrder();
    ASSERT_TRUE(cart);
    ASSERT_EQ(cart->details().size(), 2);
    EXPECT_DOUBLE_EQ(num(cart->details()[0].price()), 9000);
    ASSERT_TRUE(cart->details()[0].pricing());
    EXPECT_EQ(cart->details()[0].pricing()->id(), 1);
    EXPECT_DOUBLE_EQ(num(cart->details()[1].price()), 7000);
    ASSERT_TRUE(cart->details()[1].pricing());
    EXPECT_EQ(cart->details()[1].pricing()->referenceType(), QStringLiteral("CATEGORY"));
    expectCartAsTheEngineComputes();
}

TEST_F(ItemRoad, AnExistingLineIsEditedAndRemovedAfterConfirmation)
{
    ItemPage* page = open(12);
    ASSERT_TRUE(page);
    click(QStringLiteral("itemModifier"));
    tapModifier(QStringLiteral("Sedang"));
    click(QStringLiteral("itemSave"));
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));

    // Stored at a price other than today's channel price: the editor opens on a custom price.
    Orders::getInstance().currentOrder()->details()[0].setPrice(objectdb::Decimal128(26000));
    ItemPage* edit = open(12, 1, 0);
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->existingLine());
    EXPECT_TRUE(saveButton()->text().startsWith(QStringLiteral("UPDATE CART - ")));
    EXPECT_TRUE(visible<QWidget>(QStringLiteral("itemRemove")));
    EXPECT_DOUBLE_EQ(edit->unitPrice(), 26000);
    EXPECT_TRUE(edit->item().modifierGroups()[0].modifiers()[0].selected);
    click(QStringLiteral("quantityPlus"));
    click(QStringLiteral("quantityPlus"));
    click(QStringLiteral("itemSave"));
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));
    const Order* cart = Orders::getInstance().currentOrder();
    ASSERT_EQ(cart->details().size(), 1);
    EXPECT_DOUBLE_EQ(num(cart->details()[0].quantity()), 3);
    EXPECT_DOUBLE_EQ(num(cart->details()[0].amount()), 3 * 26000);
    EXPECT_EQ(cart->details()[0].modifiers().size(), 1);
    expectCartAsTheEngineComputes();

    // Remove: "no" keeps line and editor, "yes" removes the line and closes the editor.
    ASSERT_TRUE(open(12, 1, 0));
    click(QStringLiteral("itemRemove"));
    answerConfirmation(false);
    EXPECT_TRUE(visible<ItemPage>(QStringLiteral("itemPage")));
    EXPECT_EQ(Orders::getInstance().currentOrder()->details().size(), 1);
    click(QStringLiteral("itemRemove"));
    answerConfirmation(true);
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));
    const Order* after = Orders::getInstance().currentOrder();
    EXPECT_TRUE(!after || after->details().isEmpty());
}

TEST_F(ItemRoad, AMandatoryModifierGroupHoldsTheLineBackUntilChosen)
{
    // Item 6 made to need exactly one choice of its group.
    std::optional<Item> item = ItemDao::find(6);
    ASSERT_TRUE(item);
    ItemModifierGroup group(77, 1, 1, {.name = QStringLiteral("Ukuran")});
    group.modifiers() = {ItemModifier(771, objectdb::Decimal128(0), {.name = QStringLiteral("Kecil")}),
                         ItemModifier(772, objectdb::Decimal128(3000), {.name = QStringLiteral("Besar")})};
    item->modifierGroups() = {group};
    m_app->router()->pushRoute(routes::sale::item, ItemRoute::extraOf(*item, channel(1)));
    ItemPage* page = nullptr;
    ASSERT_TRUE(waitFor([&] { return (page = visible<ItemPage>(QStringLiteral("itemPage"))) != nullptr; }));
    Guidances::tour().stop();
    pause(50);
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_TRUE(waitFor([&] { return visible<QLabel>(QStringLiteral("modifierBadge")) != nullptr; }, 5000));
    click(QStringLiteral("itemModifier"));
    tapModifier(QStringLiteral("Besar"));
    EXPECT_EQ(visible<QLabel>(QStringLiteral("modifierBadge")), nullptr);
    tapModifier(QStringLiteral("Besar")); // a mandatory single choice stays chosen
    EXPECT_TRUE(page->modifierValid());
    tapModifier(QStringLiteral("Kecil"));
    EXPECT_FALSE(page->item().modifierGroups()[0].modifiers()[1].selected);
    EXPECT_TRUE(saveButton()->isEnabled());
}

TEST_F(ItemRoad, StockAndStaffAnswersReachOnlyTheEditorTheyAreFor)
{
    server.dataset().stock[25] = 3;
    ItemPage* page = open(100);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->stockLeft() == 10; }));

    // An answer about another item (an earlier opening's) leaves this editor's stock alone.
    const QString other = QStringLiteral("/apis/v1/items/25/check-stock");
    bloc::controller<ItemBloc>().add(ItemCheckStock{25});
    ASSERT_TRUE(waitFor([&] { return !server.requests("GET", other).isEmpty(); }));
    pause(200);
    EXPECT_EQ(page->stockLeft(), 10);

    // A failed check says nothing and changes nothing.
    server.setBehavior("GET", QStringLiteral("/apis/v1/items/*/check-stock"),
                       fakeserver::FakeServer::Behavior::status(500, R"({"error":"stok tidak terbaca"})"));
    bloc::controller<ItemBloc>().add(ItemCheckStock{100});
    pause(300);
    EXPECT_EQ(page->stockLeft(), 10);
    EXPECT_EQ(visible<QWidget>(QStringLiteral("errorOverlay")), nullptr);
}

TEST_F(ItemRoad, AStaffPullAppliesTheStoredLineAgainWithoutDoublingItsSerialNumbers)
{
    ItemPage* page = open(100);
    ASSERT_TRUE(page);
    click(QStringLiteral("itemSerialNumber"));
    type(QStringLiteral("serialNumberField"), QStringLiteral("SN-100-001"), true);
    ASSERT_TRUE(waitFor([&] { return page->serialNumbers().size() == 1; }));
    click(QStringLiteral("itemStaff"));
    tapStaff(QStringLiteral("Citra"));
    click(QStringLiteral("itemSave"));
    ASSERT_TRUE(waitFor([&] { return visible<ItemPage>(QStringLiteral("itemPage")) == nullptr; }));

    ItemPage* edit = open(100, 1, 0);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->serialNumbers(), QStringList{QStringLiteral("SN-100-001")});
    server.dataset().upsert(
        QStringLiteral("USR"),
        {{"id", "staff-5"}, {"email", "staff5@demo.test"}, {"name", "Eka"}, {"phone", nullptr}, {"address", nullptr}});
    click(QStringLiteral("itemStaff"));
    click(QStringLiteral("staffRefresh"));
    ASSERT_TRUE(waitFor([&] { return edit->staffList().size() == 5; }));
    EXPECT_EQ(edit->serialNumbers(), QStringList{QStringLiteral("SN-100-001")});
    QStringList chosen;
    for (const Staff& member : edit->staffList())
        if (member.selected)
            chosen << member.name().value_or(QString());
    EXPECT_EQ(chosen, QStringList{QStringLiteral("Citra")});
    EXPECT_FALSE(server.requests("GET", QStringLiteral("/apis/v1/users")).isEmpty());
    EXPECT_EQ(visible<QWidget>(QStringLiteral("globalLoader")), nullptr);

    // A pull that gets no answer says so; the list keeps what it had.
    server.setBehavior("GET", QStringLiteral("/apis/v1/users"), fakeserver::FakeServer::Behavior::reset());
    click(QStringLiteral("staffRefresh"));
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")),
              i18n::tr(QStringLiteral("there_is_something_wrong_please_try_again_later")));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(edit->staffList().size(), 5);
    EXPECT_EQ(visible<QWidget>(QStringLiteral("globalLoader")), nullptr);
}

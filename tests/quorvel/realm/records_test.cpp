// The record classes: their schemas, constructor shapes, value (deep-copy) semantics, the
// extended-JSON codec, and how orders and unstored members behave in the database.
#include "tests/quorvel/realm/record_fixtures.h"
#include "tests/support/temp_dirs.h"

#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>

using namespace fixtures;
using objectdb::Update;

namespace {

// One row per class of the data model: its name, property count, primary key name, and for a part
// the one property holding it.
struct ExpectedRecord {
    const char* name;
    size_t properties;
    const char* primaryKey; // "" when none
    const char* heldBy;     // "Class.property" for a part, "" for a root
};

// The class table of the data model: property counts, keys and the one property holding each part.
const ExpectedRecord kClasses[] = {
    {"Order", 35, "id", ""},
    {"UsedNumber", 1, "number", ""},
    {"OrderChannel", 2, "", "Order.channel"},
    {"OrderCoupon", 8, "", "Order.coupons"},
    {"OrderPayment", 12, "", "Order.payments"},
    {"OrderPromotion", 6, "", "Order.promotions"},
    {"OrderStaff", 3, "", "Order.staffs"},
    {"OrderStaffCommission", 3, "", "OrderStaff.commission"},
    {"OrderDetail", 17, "", "Order.details"},
    {"OrderDetailItem", 4, "", "OrderDetail.item"},
    {"OrderDetailModifier", 6, "", "OrderDetail.modifiers"},
    {"OrderDetailPricing", 3, "", "OrderDetail.pricing"},
    {"OrderDetailPromotion", 7, "", "OrderDetail.promotions"},
    {"OrderDetailStaff", 3, "", "OrderDetail.staffs"},
    {"OrderDetailStaffCommission", 3, "", "OrderDetailStaff.commission"},
    {"OrderCustomer", 3, "", "Order.customer"},
    {"OrderFacility", 3, "", "Order.facility"},
    {"OrderFulfillment", 4, "", "Order.fulfillments"},
    {"OrderGoFood", 4, "", "Order.goFood"},
    {"OrderGrabFood", 4, "", "Order.grabFood"},
    {"OrderGrabMart", 4, "", "Order.grabMart"},
    {"Item", 18, "id", ""},
    {"ItemChannel", 2, "", "Item.channels"},
    {"ItemModifier", 3, "", "ItemModifierGroup.modifiers"},
    {"ItemModifierGroup", 5, "", "Item.modifierGroups"},
    {"Customer", 21, "id", ""},
    {"Facility", 9, "id", ""},
    {"PaymentType", 9, "id", ""},
    {"Staff", 6, "id", ""},
    {"Promotion", 13, "id", ""},
    {"PromotionBuyGet", 8, "id", "Promotion.buyGet"},
    {"PromotionDiscountAmount", 5, "id", "Promotion.discountAmount"},
    {"PromotionDiscountQuantity", 8, "id", "Promotion.discountQuantity"},
    {"PromotionDiscountTransactionQuantity", 7, "id", "Promotion.discountTransactionQuantity"},
    {"LoyaltyProgram", 10, "id", ""},
    {"LoyaltyProgramDetail", 3, "", "LoyaltyProgram.details"},
    {"PriceGroup", 4, "id", ""},
    {"PriceGroupDetail", 4, "id", "PriceGroup.details"},
    {"Price", 5, "id", "PriceGroupDetail.prices"},
    {"CashRecapitulation", 11, "id", ""},
    {"CashRecapitulationAuto", 17, "", "CashRecapitulation.autos"},
    {"CashRecapitulationAutoDetail", 4, "", "CashRecapitulationAuto.details"},
    {"CashRecapitulationManual", 4, "", "CashRecapitulation.manuals"},
    {"CashRecapitulationPayment", 4, "", "CashRecapitulation.payments"},
    {"CashRecapitulationTopupDeposit", 8, "", "CashRecapitulation.topupDeposits"},
    {"ApiHistory", 5, "id", ""},
    {"CashInOut", 5, "id", ""},
    {"SyncQueue", 8, "id", ""},
    {"Version", 3, "key", ""},
    {"OrderFulfillmentDisplay", 4, "id", ""},
    {"Printer", 29, "id", ""},
    {"FulfillmentQueue", 2, "", ""}, // the message and the display it waits for
    {"FulfillmentTicket", 10, "number", ""},
    {"FulfillmentTicketDetail", 8, "id", "FulfillmentTicket.details"},
    {"FulfillmentTicketDetailModifier", 5, "", "FulfillmentTicketDetail.modifiers"},
    {"OrderPrint", 4, "number", ""},
    {"News", 9, "id", ""},
    {"RunningText", 2, "id", ""},
    {"TutorialArticle", 5, "id", ""},
    {"TutorialVideo", 3, "id", ""},
};

// Keyed by class name, so a duplicate name would shrink the map and fail the size check against
// the class table.
std::map<QString, const objectdb::ClassInfo*> classesByName()
{
    std::map<QString, const objectdb::ClassInfo*> out;
    for (const auto* c : Realms::configuration(QString()).classes)
        out[c->name()] = c;
    return out;
}

// Positional properties are those the constructor takes by position. The decoder tests expect
// exactly these keys to be required in extended JSON.
QSet<QString> requiredKeys(const objectdb::ClassInfo& c)
{
    QSet<QString> keys;
    for (const auto& p : c.properties())
        if (p.isPositional())
            keys.insert(p.name);
    return keys;
}

// Points Realms at a new file in a fresh directory and drops the old handle, so the next get()
// opens an empty database.
void openFreshDatabase()
{
    Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
    Realms::reset();
}

} // namespace

TEST(RecordSchemas, MatchTheClassTableOfTheDataModel)
{
    const auto classes = classesByName();
    ASSERT_EQ(classes.size(), std::size(kClasses));
    // Every property with a target records "Class.property" under the target class, giving each
    // part the list of its holders.
    std::map<QString, QStringList> holders; // part class → properties that hold it
    for (const auto& [name, c] : classes)
        for (const auto& p : c->properties())
            if (p.target)
                holders[p.target->name()].append(name + "." + p.name);

    int roots = 0;
    for (const ExpectedRecord& e : kClasses) {
        SCOPED_TRACE(e.name);
        auto it = classes.find(QString::fromLatin1(e.name));
        ASSERT_NE(it, classes.end());
        const objectdb::ClassInfo& c = *it->second;
        EXPECT_EQ(c.properties().size(), e.properties);
        EXPECT_EQ(c.primaryKey() ? c.primaryKey()->name : QString(), QString::fromLatin1(e.primaryKey));
        if (c.primaryKey()) {
            // The key must come first among the constructor's arguments.
            EXPECT_EQ(c.primaryKeyIndex(), 0); // the key leads the constructor
        }
        // An empty heldBy marks a root. A part must be held by exactly the one listed property,
        // and a root by none.
        const bool part = *e.heldBy != '\0';
        EXPECT_EQ(c.kind(), part ? objectdb::Kind::Part : objectdb::Kind::Root);
        EXPECT_EQ(holders[c.name()], part ? QStringList{QString::fromLatin1(e.heldBy)} : QStringList{});
        roots += part ? 0 : 1;
        for (const auto& p : c.properties()) {
            // Single part links must be optional so a part can be absent. Lists must not be
            // optional; an absent list is empty instead.
            if (p.type == objectdb::Type::Link) {
                EXPECT_TRUE(p.optional) << p.name.toStdString();
            }
            if (p.isList()) {
                EXPECT_FALSE(p.optional) << p.name.toStdString();
            }
        }
    }
    // 24 roots, the same number of classes the clear test counts.
    EXPECT_EQ(roots, 24);
}

TEST(RecordSchemas, TypesKeysAndOptionalityOfTheOddCases)
{
    const auto classes = classesByName();
    struct Case {
        const char* cls;
        const char* prop;
        objectdb::Type type;
        bool optional;
    };
    // Each row pins a property whose type or optionality stands out, such as Item.image stored as
    // bytes but Customer.image as text.
    const Case cases[] = {
        {"Order", "id", objectdb::Type::ObjectId, false},
        {"Order", "taxCalculationType", objectdb::Type::Text, true},
        {"Order", "version", objectdb::Type::Int, false},
        {"Staff", "id", objectdb::Type::Text, true}, // the one optional key
        {"Version", "key", objectdb::Type::Text, false},
        {"Item", "image", objectdb::Type::Bytes, true},
        {"Customer", "image", objectdb::Type::Text, true},
        {"OrderDetail", "serialNumbers", objectdb::Type::TextList, false},
        {"Promotion", "days", objectdb::Type::IntList, false},
        {"Printer", "labelColumns", objectdb::Type::TextList, false},
        {"OrderDetailPromotion", "discountAppliedOnTotal", objectdb::Type::Bool, true},
        {"FulfillmentTicketDetail", "quantity", objectdb::Type::Int, false},
        {"PromotionBuyGet", "notMultiplied", objectdb::Type::Bool, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + "." + k.prop);
        const objectdb::ClassInfo& c = *classes.at(QString::fromLatin1(k.cls));
        // indexOf gives -1 for an unknown property, and ASSERT_GE stops the case before that index
        // is used.
        const int i = c.indexOf(QString::fromLatin1(k.prop));
        ASSERT_GE(i, 0);
        EXPECT_EQ(c.properties()[size_t(i)].type, k.type);
        EXPECT_EQ(c.properties()[size_t(i)].optional, k.optional);
    }
}

// The order list and the dashboard read orders by date, number and status, and every downloaded
// customer is matched by its server or temporary id; nothing else is indexed.
TEST(RecordSchemas, OnlyTheSearchedColumnsAreIndexed)
{
    QStringList indexed;
    for (const auto& [name, c] : classesByName())
        for (const auto& p : c->properties())
            if (p.indexed)
                indexed << name + QLatin1Char('.') + p.name;
    // Sorted so the comparison does not depend on class or property order.
    indexed.sort();
    EXPECT_EQ(indexed,
              (QStringList{"Customer.serverId", "Customer.temporaryId", "Order.date", "Order.number", "Order.status"}));
}

TEST(RecordSchemas, DecodersRequireExactlyThePositionalKeys)
{
    const auto classes = classesByName();
    // 16 keys: the id, the fourteen amounts and the version, matching the 16 positional arguments
    // newOrder passes.
    const QSet<QString> orderKeys = {"id",        "pb1ableAmount",      "ppnableAmount",       "subTotal",
                                     "discount",  "serviceChargeRatio", "serviceChargeAmount", "pb1Ratio",
                                     "pb1Amount", "ppnRatio",           "ppnAmount",           "rounding",
                                     "total",     "pointRedeemed",      "pointRedeemedAmount", "version"};
    EXPECT_EQ(requiredKeys(*classes.at("Order")), orderKeys);
    EXPECT_EQ(
        requiredKeys(*classes.at("OrderDetail")),
        (QSet<QString>{"waste", "quantity", "price", "discount", "amount", "normalPrice", "excludeTax", "taxType"}));
    EXPECT_EQ(requiredKeys(*classes.at("OrderPayment")),
              (QSet<QString>{"temporaryId", "paymentTypeId", "paymentTypeName", "amount", "orderAmount",
                             "discountValue", "discountAmount"}));
    EXPECT_EQ(requiredKeys(*classes.at("Staff")), (QSet<QString>{"id", "version"})); // the key although optional
    EXPECT_EQ(requiredKeys(*classes.at("Customer")), (QSet<QString>{"id", "version", "membership"}));
    EXPECT_EQ(requiredKeys(*classes.at("OrderCustomer")), QSet<QString>{"name"});
    // OrderGoFood has no positional properties, so an empty object decodes.
    EXPECT_EQ(requiredKeys(*classes.at("OrderGoFood")), QSet<QString>{});
    EXPECT_EQ(requiredKeys(*classes.at("Item")),
              (QSet<QString>{"id", "price", "version", "serialized", "customPrice", "forbidMinusStock", "excludeTax",
                             "favorite"}));
}

TEST(RecordConstructors, PositionalOnlyLeavesOptionalsAbsentAndListsEmpty)
{
    const ObjectId id = ObjectId::generate();
    // newOrder passes only positional arguments, so every optional stays absent and every list
    // empty.
    const Order o = newOrder(id);
    EXPECT_EQ(o.id(), id);
    EXPECT_EQ(o.version(), 0);
    EXPECT_TRUE(o.total().isZero());
    EXPECT_FALSE(o.date() || o.number() || o.status() || o.note() || o.queueNumber() || o.payLaterDue()
                 || o.taxCalculationType());
    EXPECT_FALSE(o.channel() || o.facility() || o.customer() || o.grabFood() || o.grabMart() || o.goFood());
    EXPECT_TRUE(o.details().isEmpty() && o.promotions().isEmpty() && o.payments().isEmpty() && o.staffs().isEmpty()
                && o.coupons().isEmpty() && o.fulfillments().isEmpty());

    const OrderDetail line(false, 1, 5000, 0, 5000, 5000, false, "PB1");
    EXPECT_FALSE(line.temporaryId() || line.referenceId() || line.note() || line.item() || line.pricing());
    EXPECT_TRUE(line.serialNumbers().isEmpty() && line.modifiers().isEmpty() && line.staffs().isEmpty()
                && line.promotions().isEmpty());
    // quantityController and movedToNumber are plain members, not accessors, and start empty.
    EXPECT_FALSE(line.quantityController || line.movedToNumber);

    // Staff takes an optional id as its key, here absent.
    const Staff nobody(std::nullopt, 3);
    EXPECT_FALSE(nobody.id());
    EXPECT_FALSE(nobody.selected);
    const OrderGoFood empty;
    EXPECT_FALSE(empty.number() || empty.pin() || empty.status() || empty.type());
    const Promotion promotion(1, 0, false, 0);
    // A new promotion starts applied, with no messages.
    EXPECT_TRUE(promotion.applied);
    EXPECT_TRUE(promotion.messages.isEmpty());
}

TEST(RecordConstructors, NamedValuesLandOnTheirProperties)
{
    // The named values set only the fields they name; reference and discountType stay absent.
    const OrderPayment refund(
        7, 3, "Pengembalian", -20000, -20000, 0, 0,
        {.refundMethodId = 1, .refundMethodName = "Tunai", .date = Timestamp::fromMillis(1700000000000)});
    EXPECT_EQ(refund.refundMethodId(), 1);
    EXPECT_EQ(refund.refundMethodName(), QStringLiteral("Tunai"));
    EXPECT_FALSE(refund.reference());
    EXPECT_FALSE(refund.discountType());
    EXPECT_EQ(refund.amount(), Decimal128(-20000));
    EXPECT_EQ(refund.date()->millis(), 1700000000000);

    const Order o = fullOrder();
    EXPECT_EQ(o.customer()->serverId(), 123);
    EXPECT_EQ(o.facility()->validUntil()->millis(), 1700005400000);
    EXPECT_EQ(o.details()[1].item()->name(), QStringLiteral("Lemonade"));
    EXPECT_EQ(o.details()[0].staffs()[0].commission()->amount(), dec("1500.5"));
}

TEST(RecordConstructors, ListsAreTheRecordsOwnAndCopiesAreDeep)
{
    QList<OrderDetail> lines{saleLine(1, "Iced tea")};
    QStringList serials{"A", "B"};
    Order o = newOrder();
    o.details() = lines;
    const OrderDetail line(false, 2, 1, 0, 2, 1, false, "PB1", {.serialNumbers = serials});
    Order built(ObjectId::generate(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {.details = lines});

    // The caller's lists change afterwards; the records keep what they were given.
    lines.append(saleLine(2, "Lemonade"));
    lines[0].setNote("changed");
    serials.append("C");
    // Both the named details value and the details() assignment took their own copy, so later
    // edits to lines and serials do not reach the records.
    EXPECT_EQ(built.details().size(), 1);
    EXPECT_EQ(built.details()[0].note(), QStringLiteral("less ice"));
    EXPECT_EQ(o.details().size(), 1);
    EXPECT_EQ(line.serialNumbers(), (QStringList{"A", "B"}));

    // A copy is a new record down to the deepest part.
    const Order original = fullOrder();
    // The copy shares the id but none of its parts. Changes three levels deep, and clearing
    // payments, leave the original untouched.
    Order copy = original;
    copy.details()[0].staffs()[0].commission()->setAmount(dec("1"));
    copy.details()[0].serialNumbers().append("SN-3");
    copy.staffs()[0].commission()->setName("changed");
    copy.customer()->setName("Other");
    copy.payments().clear();
    EXPECT_EQ(original.details()[0].staffs()[0].commission()->amount(), dec("1500.5"));
    EXPECT_EQ(original.details()[0].serialNumbers().size(), 2);
    EXPECT_EQ(original.staffs()[0].commission()->name(), QStringLiteral("Sales"));
    EXPECT_EQ(original.customer()->name(), QStringLiteral("Budi"));
    EXPECT_EQ(original.payments().size(), 1);
    EXPECT_EQ(copy.id(), original.id());
}

TEST(RecordConstructors, InMemoryFlagsSurviveAListDetach)
{
    // Screens keep their choice flags on records inside shared lists; writing through one
    // list must neither lose the flags nor reach the other list.
    ItemModifierGroup group(1, 0, 1, {.modifiers = {ItemModifier(1, 0), ItemModifier(2, 500)}});
    // Modifier 2 is selected before copying; the copy then selects modifier 1 on its own list.
    group.modifiers()[1].selected = true;
    ItemModifierGroup other = group;
    other.modifiers()[0].selected = true;
    // The source keeps its own flag and does not see the copy's. The copy still carries the flag
    // it was copied with.
    EXPECT_TRUE(group.modifiers()[1].selected);
    EXPECT_FALSE(group.modifiers()[0].selected);
    EXPECT_TRUE(other.modifiers()[1].selected);
}

TEST(RecordCodec, OrderRoundTripsThroughExtendedJson)
{
    const Order o = fullOrder();
    // toEJson writes every property in schema order, so key i must be property i.
    const objectdb::json j = Order::toEJson(o);
    // Every property, in schema order.
    const auto& props = Order::schema().properties();
    ASSERT_EQ(j.size(), props.size());
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i)
        EXPECT_EQ(QString::fromStdString(it.key()), props[i].name);

    const Order back = Order::fromEJson(j);
    // Re-encoding the decoded order gives the same JSON, a full round trip. It includes the
    // negative rounding -35 and the nested commission 1500.5.
    EXPECT_EQ(Order::toEJson(back), j);
    EXPECT_EQ(back.id(), o.id());
    EXPECT_EQ(back.date()->millis(), o.date()->millis());
    EXPECT_EQ(back.rounding(), dec("-35"));
    EXPECT_EQ(back.details()[0].staffs()[0].commission()->amount(), dec("1500.5"));
    EXPECT_EQ(back.details()[0].promotions()[0].discountAppliedOnTotal(), false);
    EXPECT_EQ(back.grabFood()->type(), QStringLiteral("DeliveredByGrab"));
}

TEST(RecordCodec, OrderDecoderRefusesMissingRequiredKeysAndNonMaps)
{
    const objectdb::json full = Order::toEJson(newOrder());
    // Removing any single required key must throw a CodecError whose message names Order.
    for (const QString& key : requiredKeys(Order::schema())) {
        SCOPED_TRACE(key.toStdString());
        objectdb::json j = full;
        j.erase(key.toStdString());
        try {
            Order::fromEJson(j);
            ADD_FAILURE() << "decoded without " << key.toStdString();
        } catch (const objectdb::CodecError& e) {
            EXPECT_NE(std::string(e.what()).find("Order"), std::string::npos) << e.what();
        }
    }
    // JSON that is not an object, here an array or a plain string, is refused as well.
    EXPECT_THROW(Order::fromEJson(objectdb::json::array({full})), objectdb::CodecError);
    EXPECT_THROW(Order::fromEJson(objectdb::json("TRX-1")), objectdb::CodecError);

    // Optional keys may be left out.
    objectdb::json lean = full;
    // note, details and channel are optional; leaving them out gives absent values and an empty
    // list.
    lean.erase("note");
    lean.erase("details");
    lean.erase("channel");
    const Order o = Order::fromEJson(lean);
    EXPECT_FALSE(o.note());
    EXPECT_TRUE(o.details().isEmpty());
}

TEST(RecordCodec, AbsentValuesAreEncodedAsNull)
{
    // Absent values keep their key with a null value, and empty lists are written as empty arrays.
    const objectdb::json j = Order::toEJson(newOrder());
    ASSERT_TRUE(j.contains("channel"));
    EXPECT_TRUE(j["channel"].is_null());
    EXPECT_TRUE(j["note"].is_null());
    EXPECT_TRUE(j["details"].is_array() && j["details"].empty());

    // Staff's optional key is required as a key, but null is accepted for it.
    const Staff s = Staff::fromEJson(objectdb::json{{"id", nullptr}, {"version", 2}});
    EXPECT_FALSE(s.id());
    EXPECT_EQ(s.version(), 2);
    // Leaving Staff's key out entirely throws, even though null is accepted for it.
    EXPECT_THROW(Staff::fromEJson(objectdb::json{{"version", 2}}), objectdb::CodecError);
}

TEST(InMemoryRecords, DepositTopUpItem)
{
    // Built in memory: id 1 in category 1, zero price, customPrice on. Its description, code and
    // image are set to empty values rather than left absent.
    const Item deposit = Item::depositTopUp();
    EXPECT_EQ(deposit.id(), 1);
    EXPECT_EQ(deposit.categoryId(), 1);
    EXPECT_EQ(deposit.name(), QStringLiteral("DEPOSIT"));
    EXPECT_EQ(deposit.categoryName(), QStringLiteral("CUSTOM"));
    EXPECT_EQ(deposit.uom(), QStringLiteral("Pcs"));
    ASSERT_TRUE(deposit.description() && deposit.code() && deposit.image()); // empty, not absent
    EXPECT_TRUE(deposit.description()->isEmpty() && deposit.code()->isEmpty() && deposit.image()->isEmpty());
    EXPECT_TRUE(deposit.price().isZero());
    EXPECT_EQ(deposit.version(), 0);
    EXPECT_TRUE(deposit.customPrice());
    EXPECT_FALSE(deposit.serialized() || deposit.forbidMinusStock() || deposit.excludeTax() || deposit.favorite());
    EXPECT_FALSE(deposit.taxType());
    EXPECT_TRUE(deposit.modifierGroups().isEmpty() && deposit.channels().isEmpty());
}

TEST(InMemoryRecords, OfficialPaymentTypes)
{
    const QStringList wallets{"GOPAY-OFFICIAL", "DANA-OFFICIAL", "SHOPEE PAY-OFFICIAL", "LINKAJA-OFFICIAL"};
    for (bool terminal : {false, true}) {
        // Without a terminal, the four wallet types come back with ids 1 to 4. With a terminal,
        // ECR-BCA-OFFICIAL is added as id 5. Every type has zero discount and version 0.
        const QList<PaymentType> types = PaymentType::officialTypes(terminal);
        ASSERT_EQ(types.size(), terminal ? 5 : 4);
        for (qsizetype i = 0; i < types.size(); ++i) {
            const PaymentType& t = types[i];
            EXPECT_EQ(t.id(), i + 1);
            EXPECT_EQ(t.name(), i < 4 ? wallets[i] : QStringLiteral("ECR-BCA-OFFICIAL"));
            EXPECT_TRUE(t.discountValue().isZero());
            EXPECT_FALSE(t.inputable() || t.referenceNumberMandatory());
            EXPECT_EQ(t.version(), 0);
            EXPECT_FALSE(t.discountType() || t.start() || t.end());
        }
    }
}

TEST(OrderStorage, AddWithUpdateOfACopyReplacesTheStoredOrderWithItsParts)
{
    openFreshDatabase();
    auto& db = Realms::get();
    const Order stored = fullOrder();
    // The order is stored once, with all its parts.
    db.write([&] { db.add(stored, Update::Modified); });

    std::optional<Order> copy = db.find<Order>(stored.id());
    ASSERT_TRUE(copy);
    EXPECT_EQ(&copy->objectSchema(), &Order::schema());
    // The found copy is changed in several ways before writing back. A line is removed, a note
    // cleared and a line added; payments, the channel and a nested facility date are cleared.
    copy->details().removeFirst();
    copy->details()[0].setNote(std::nullopt);
    copy->details().append(OrderDetail(false, 1, 8000, 0, 8000, 8000, false, "PPN",
                                       {.temporaryId = 3, .item = OrderDetailItem(30, "Cake", 4, "Food")}));
    copy->payments().clear();
    copy->setChannel(std::nullopt);
    copy->setNote("moved to T5");
    copy->facility()->setValidUntil(std::nullopt);

    // Without update the key is taken.
    EXPECT_THROW(db.write([&] { db.add(*copy); }), objectdb::Error);
    db.write([&] { db.add(*copy, Update::Modified); });

    EXPECT_EQ(db.count<Order>(), 1);
    const std::optional<Order> back = db.find<Order>(stored.id());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->note(), QStringLiteral("moved to T5"));
    ASSERT_EQ(back->details().size(), 2); // nothing of the replaced lines is left behind
    // The first remaining line is the former second line, temporary id 2, with its note now
    // absent.
    EXPECT_EQ(back->details()[0].temporaryId(), 2);
    EXPECT_FALSE(back->details()[0].note());
    EXPECT_EQ(back->details()[1].taxType(), QStringLiteral("PPN"));
    EXPECT_TRUE(back->payments().isEmpty());
    EXPECT_FALSE(back->channel());
    ASSERT_TRUE(back->facility());
    EXPECT_FALSE(back->facility()->validUntil());
    // The copy kept the server's commissions, so writing it back keeps them too.
    ASSERT_TRUE(back->staffs()[0].commission());
    EXPECT_EQ(back->staffs()[0].commission()->amount(), dec("2500"));
    ASSERT_TRUE(back->details()[0].staffs()[0].commission());
    EXPECT_EQ(back->details()[0].staffs()[0].commission()->amount(), dec("1500.5"));

    // remove reports true for the stored order, and afterwards neither count nor find sees it.
    db.write([&] { EXPECT_TRUE(db.remove(*back)); });
    EXPECT_EQ(db.count<Order>(), 0);
    EXPECT_FALSE(db.find<Order>(stored.id()));
}

TEST(OrderStorage, UnstoredMembersStartFreshOnEveryRead)
{
    openFreshDatabase();
    auto& db = Realms::get();

    Promotion promotion(5, 2, true, 100000,
                        {.type = "BUY_GET",
                         .days = {1, 7},
                         .buyGet = PromotionBuyGet(50, 2, 1, false, {.sourceItemId = 10, .destinationItemId = 11})});
    // The in-memory flags are changed before storing, so reading back shows whether they were
    // persisted.
    promotion.applied = false;
    promotion.messages = {"not_eligible_for_today"};
    Item item(
        20, 15000, 3, false, false, false, false, true,
        {.modifierGroups = {ItemModifierGroup(2, 1, 1, {.modifiers = {ItemModifier(21, 0), ItemModifier(22, 3000)}})}});
    item.modifierGroups()[0].modifiers()[1].selected = true;
    Staff staff("s1", 1, {.name = "Ayu"});
    staff.selected = true;
    Order order = newOrder();
    order.details().append(saleLine(1, "Iced tea"));
    order.details()[0].movedToNumber = "TRX-NEW";
    order.details()[0].quantityController = "1";

    db.write([&] {
        db.add(promotion, Update::Modified);
        db.add(item, Update::Modified);
        db.add(staff, Update::Modified);
        db.add(order, Update::Modified);
    });

    const auto p = db.find<Promotion>(5);
    ASSERT_TRUE(p);
    // applied, messages, selected, movedToNumber and quantityController come back with their
    // defaults. Stored properties such as days, buyGet and the modifier price keep what was
    // written.
    EXPECT_TRUE(p->applied);
    EXPECT_TRUE(p->messages.isEmpty());
    EXPECT_EQ(p->days(), (QList<qint64>{1, 7}));
    EXPECT_EQ(p->buyGet()->destinationItemId(), 11);
    EXPECT_FALSE(p->discountQuantity());

    const auto i = db.find<Item>(20);
    ASSERT_TRUE(i);
    EXPECT_FALSE(i->modifierGroups()[0].modifiers()[1].selected);
    EXPECT_EQ(i->modifierGroups()[0].modifiers()[1].price(), Decimal128(3000));
    EXPECT_FALSE(db.find<Staff>(QStringLiteral("s1"))->selected);
    const auto o = db.find<Order>(order.id());
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->details()[0].movedToNumber || o->details()[0].quantityController);
}

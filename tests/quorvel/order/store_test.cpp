/*
 * Tests the Orders store operations save, resume, singlePay, splitPay, splitOrder and returnOrder
 * against the object database. For each one it checks the stored status, payments and refunds,
 * facility reservation, and the SyncQueue rows written per order and facility. Each operation is a
 * coroutine that the tests run to completion with QCoro::waitFor before checking its StoreResult.
 * The fixture's screens object records confirmations, authorisations, successes, errors and pops,
 * and tests script its answers through authorization and answer. The session settings cancelAccess
 * and the outlet flags decide which dialog a cancel or refund shows.
 */
#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/realm/order_dao.h"

#include <cmath>
#include <vector>

using namespace enginetest;

namespace {

class StoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Saved orders take their queue number from here, so the first saved order gets 1.
        session->nextQueue = 1;
        Realms::get().write([] {
            auto& db = Realms::get();
            db.add(Facility(4, 4, false, 0, 0, 1, {.name = QStringLiteral("Meja 4")}));
            // Facility 5 is timed: its stored validUntil is 30 minutes after the order's date.
            // Facility 4 sets none.
            db.add(Facility(5, 4, false, 30, 5, 1, {.name = QStringLiteral("Meja 5")}));
            db.add(PaymentType(1, dec("0"), false, false, 1, {.name = QStringLiteral("Tunai")}));
            db.add(PaymentType(2, dec("0"), false, false, 1, {.name = QStringLiteral("Kartu")}));
            // Payment type 99 is the one refunds are recorded under, and one test removes it to
            // make a return fail.
            db.add(PaymentType(99, dec("0"), false, false, 1, {.name = QStringLiteral("Pengembalian")}));
        });
    }

    static Orders& orders() { return Orders::getInstance(); }
    static Order* cart() { return orders().currentOrder(); }

    static PaymentType type(qint64 id) { return *Realms::get().find<PaymentType>(id); }
    static Facility facility(qint64 id) { return *Realms::get().find<Facility>(id); }
    static qint64 entries(const QString& type, const QString& reference)
    {
        // Counts the SyncQueue rows for a type and referenceId. Each stored change adds one, so
        // the counts show how many times a store operation wrote.
        return Realms::get().count<SyncQueue>(QStringLiteral("type == $0 AND referenceId == $1"), {type, reference});
    }
    // Order rows are keyed by the hex form of the order id.
    static qint64 orderEntries(const Order& o) { return entries(QStringLiteral("ORDER"), o.id().toHex()); }

    // A cart with two lines (10000 PB1, 5000 PPN) on the given facility.
    void buildCart(std::optional<qint64> facilityId = 4)
    {
        // create makes a new order, and setCurrentOrder makes it the cart that the store
        // operations clear or keep.
        orders().setCurrentOrder(orders().create());
        cart()->details().append(line("10000", "PB1"));
        cart()->details().append(line("5000", "PPN", 11));
        if (facilityId)
            cart()->setFacility(OrderFacility(*facilityId, facility(*facilityId).name().value_or(QString())));
        // The cart is priced before any test reads its total, giving the worked 17458 with a
        // facility or without one.
        OrderExtension::calculate(*cart());
    }

    // The payment screen's way: a fresh copy of the stored order priced with the chosen type.
    static Order priceForPayment(const Order& stored, qint64 typeId)
    {
        // Pricing runs on an unmanaged copy, so the stored order is not changed until a store
        // operation writes it.
        Order copy = OrderDao::unmanaged(stored);
        OrderExtension::PricingInputs in;
        in.paymentTypes = {type(typeId)};
        OrderExtension::calculate(copy, in);
        return copy;
    }

    // A negative copy of part of a sold line, as the split-bill and return screens make it.
    static OrderDetail takenFrom(const OrderDetail& sold, const char* quantity, std::optional<qint64> temporaryId)
    {
        OrderDetail l = OrderDao::unmanagedOrderDetail(sold);
        l.setReferenceId(sold.temporaryId());
        l.setTemporaryId(temporaryId);
        l.setQuantity(dec(quantity));
        // The amount is price × quantity in doubles, such as 5000 × −1 = −5000 for the PPN line.
        l.setAmount(Decimal128::fromDouble(sold.price().toDouble() * dec(quantity).toDouble()));
        return l;
    }
};

} // namespace

TEST_F(StoreTest, SavingACartStoresAnOpenBillWithItsFacilityAndOneEntryEach)
{
    buildCart();
    Order& c = *cart();
    const StoreResult r = QCoro::waitFor(orders().save(c));
    // A successful save takes the order out of the cart, which is why c is read by reference
    // before the call.
    ASSERT_TRUE(r.stored()) << r.error.toStdString();
    EXPECT_EQ(cart(), nullptr);

    const Order stored = *OrderDao::find(c.id());
    EXPECT_EQ(stored.status(), QStringLiteral("OPEN"));
    EXPECT_EQ(stored.date()->toLocal(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10)));
    EXPECT_EQ(stored.queueNumber(), 1);
    // Saving gives every line a temporary id.
    EXPECT_TRUE(stored.details()[0].temporaryId() && stored.details()[1].temporaryId());
    EXPECT_TRUE(facility(4).used());
    EXPECT_EQ(orderEntries(stored), 1);
    // The first save writes one ORDER row and reserves facility 4 with one FACILITY row.
    EXPECT_EQ(entries(QStringLiteral("FACILITY"), QStringLiteral("4")), 1);

    Order again = *OrderDao::find(c.id());
    ASSERT_TRUE(QCoro::waitFor(orders().save(again)).stored());
    EXPECT_EQ(orderEntries(stored), 2);
    EXPECT_EQ(entries(QStringLiteral("FACILITY"), QStringLiteral("4")), 2);
    // A second save writes one more row of each type but keeps the queue number first given.
    EXPECT_EQ(OrderDao::find(c.id())->queueNumber(), 1); // kept
}

TEST_F(StoreTest, OpenBillResumedAndPaidInCashWithChange)
{
    buildCart(5); // a timed facility: the stored copy gets validUntil
    const objectdb::ObjectId id = cart()->id();
    ASSERT_TRUE(QCoro::waitFor(orders().save(*cart())).stored());
    const Order saved = *OrderDao::find(id);
    ASSERT_TRUE(saved.facility()->validUntil().has_value());
    // The timed facility gives the stored copy a validUntil 30 minutes after the order date.
    EXPECT_EQ(saved.facility()->validUntil()->toLocal(), QDateTime(QDate(2024, 1, 5), QTime(14, 15, 10)));

    // resume puts the saved order back into the cart.
    QCoro::waitFor(orders().resume(nullptr, saved));
    ASSERT_NE(cart(), nullptr);
    Order payment = priceForPayment(*cart(), 1);
    EXPECT_EQ(payment.total().toString(), "17458");

    const StoreResult r = QCoro::waitFor(orders().singlePay(payment, 20000, std::nullopt));
    ASSERT_TRUE(r.stored());
    // The paid copy has the cart's id, so the cart is cleared even though a different object was
    // passed.
    EXPECT_EQ(cart(), nullptr); // the paid order was the cart (by id)

    const Order paid = *OrderDao::find(id);
    EXPECT_EQ(paid.status(), QStringLiteral("CLOSED"));
    ASSERT_EQ(paid.payments().size(), 1);
    EXPECT_EQ(paid.payments()[0].amount().toString(), "20000");
    EXPECT_EQ(paid.payments()[0].orderAmount().toString(), "17458");
    EXPECT_TRUE(paid.payments()[0].date().has_value());
    // Change is the tendered amount minus the order amount: 20000 − 17458 = 2542.
    EXPECT_EQ(OrderExtension::amountChange(paid).toString(), "2542");
    EXPECT_EQ(orderEntries(paid), 2);                      // one for the save, one for the payment
    EXPECT_TRUE(facility(5).used());                       // the table stays reserved until the cashier frees it
    // singlePay writes the stored state back into the caller's order.
    EXPECT_EQ(payment.status(), QStringLiteral("CLOSED")); // the caller's order holds what was stored
}

TEST_F(StoreTest, PayingAnotherSavedOrderLeavesTheCartAlone)
{
    buildCart(std::nullopt);
    Order other = *cart();
    other.setId(objectdb::ObjectId::generate());
    Order payment = priceForPayment(other, 1);
    // A new id makes this a different order from the cart, so paying it leaves the cart untouched.
    ASSERT_TRUE(QCoro::waitFor(orders().singlePay(payment, 50000, QStringLiteral("REF"))).stored());
    ASSERT_NE(cart(), nullptr);
    EXPECT_EQ(cart()->details().size(), 2);
    EXPECT_EQ(OrderDao::find(other.id())->payments()[0].reference(), QStringLiteral("REF"));
}

TEST_F(StoreTest, SplitPaymentOnlyDatesThePayments)
{
    buildCart(std::nullopt);
    Order o = OrderDao::unmanaged(*cart());
    o.payments().append(
        OrderPayment(1, 1, QStringLiteral("Tunai"), dec("10000"), dec("10000"), Decimal128(), Decimal128()));
    o.payments().append(OrderPayment(2, 2, QStringLiteral("Kartu"), dec("7458"), dec("7458"), Decimal128(),
                                     Decimal128(), {.reference = QStringLiteral("EDC-1")}));
    ASSERT_TRUE(QCoro::waitFor(orders().splitPay(o)).stored());
    const Order paid = *OrderDao::find(o.id());
    EXPECT_EQ(paid.payments()[0].amount().toString(), "10000");
    EXPECT_EQ(paid.payments()[1].reference(), QStringLiteral("EDC-1"));
    // splitPay keeps the amounts and references given and stamps all payments with one shared
    // date.
    EXPECT_EQ(paid.payments()[0].date(), paid.payments()[1].date());
    EXPECT_TRUE(paid.payments()[0].date().has_value());
    EXPECT_EQ(cart(), nullptr);
}

TEST_F(StoreTest, AFailedWriteIsReportedAndTheCartIsKept)
{
    buildCart();
    Order& c = *cart();
    StoreResult r;
    // Inside another write the store operation's own write cannot open: it must fail cleanly.
    Realms::get().write([&] { r = QCoro::waitFor(orders().save(c)); });
    EXPECT_EQ(r.status, StoreResult::Status::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(cart(), &c);
    EXPECT_FALSE(OrderDao::find(c.id()).has_value());
    EXPECT_EQ(orderEntries(c), 0);
    // On failure nothing is stored: no order, no sync rows, no reservation, and the cart is still
    // the same object.
    EXPECT_FALSE(facility(4).used());
}

TEST_F(StoreTest, AFacilityTheBillNoLongerHoldsIsFreedUnlessAnotherOpenBillSitsThere)
{
    buildCart(4);
    const objectdb::ObjectId id = cart()->id();
    ASSERT_TRUE(QCoro::waitFor(orders().save(*cart())).stored());
    Order moved = *OrderDao::find(id);
    moved.setFacility(OrderFacility(5, QStringLiteral("Meja 5")));
    ASSERT_TRUE(QCoro::waitFor(orders().save(moved)).stored());
    // Moving the bill to facility 5 frees facility 4, which no open bill holds any longer.
    EXPECT_FALSE(facility(4).used());
    EXPECT_TRUE(facility(5).used());

    // A second bill on table 5; moving the first one back leaves table 5 reserved.
    buildCart(5);
    ASSERT_TRUE(QCoro::waitFor(orders().save(*cart())).stored());
    Order back = *OrderDao::find(id);
    back.setFacility(OrderFacility(4, QStringLiteral("Meja 4")));
    ASSERT_TRUE(QCoro::waitFor(orders().save(back)).stored());
    EXPECT_TRUE(facility(4).used());
    // Facility 5 stays reserved when the first bill leaves it, because the second open bill still
    // sits there.
    EXPECT_TRUE(facility(5).used());
}

TEST_F(StoreTest, SplittingAnOpenBillIntoTwo)
{
    buildCart(4);
    const objectdb::ObjectId id = cart()->id();
    ASSERT_TRUE(QCoro::waitFor(orders().save(*cart())).stored());

    // Move the PPN line to a new bill.
    Order reduced = *OrderDao::find(id);
    const OrderDetail sold = reduced.details()[1];
    // The stored return line (temporary id 900) cancels the PPN line on the reduced bill.
    reduced.details().append(takenFrom(sold, "-1", 900));
    Order bill = orders().create();
    OrderDetail copied = OrderDao::unmanagedOrderDetail(sold);
    copied.setTemporaryId(901);
    // The new bill gets a copy of the PPN line with its own temporary id, 901.
    bill.details().append(copied);
    bill.setStatus(QStringLiteral("OPEN"));
    OrderExtension::calculate(reduced);
    OrderExtension::calculate(bill);

    const StoreResult r = QCoro::waitFor(orders().splitOrder(nullptr, reduced, {bill}));
    ASSERT_TRUE(r.stored());
    // A split asks for one confirmation, reports one success and pops one screen.
    EXPECT_EQ(screens->confirmations, QStringList{"are_you_sure_want_to_proceed"});
    EXPECT_EQ(screens->successes, QStringList{"data_has_been_successfully_updated"});
    EXPECT_EQ(screens->pops, 1);

    const Order storedReduced = *OrderDao::find(id);
    EXPECT_EQ(storedReduced.status(), QStringLiteral("OPEN"));
    EXPECT_EQ(storedReduced.total().toString(), "11550"); // 10000 + 5 % + 10 %
    // The new bill is 5000 + 5 % = 5250, and PPN is 11 % of 5250 = 577.5 → 578, totalling 5828.
    // The reduced bill's PPN lines cancel, leaving only the 10000 line.
    EXPECT_EQ(OrderDao::find(bill.id())->total().toString(), "5828");
    EXPECT_EQ(orderEntries(storedReduced), 2);
    // The reduced bill has its save and split rows, and the new bill has one row from the split.
    EXPECT_EQ(orderEntries(bill), 1);
    EXPECT_TRUE(facility(4).used());
}

TEST_F(StoreTest, TheVoidRuleAsksSupervisorsAndOpenBillsButAuthorisesTheRest)
{
    buildCart(4);
    Order o = OrderDao::unmanaged(*cart());
    o.setStatus(QStringLiteral("CLOSED"));
    // The closed order is saved directly through OrderDao, so it writes no sync row and
    // orderEntries starts at 0.
    Realms::get().write([&] { OrderDao::save(o); });

    {
        SCOPED_TRACE("a closed order without cancel access: the sheet, and a refusal stores nothing");
        screens->authorization = false;
        Order copy = o;
        const StoreResult r = QCoro::waitFor(orders().splitOrder(nullptr, copy, {}));
        // Without cancel access, a closed order goes to the authorisation sheet. A refusal returns
        // Declined before any question is asked or anything stored.
        EXPECT_EQ(r.status, StoreResult::Status::Declined);
        EXPECT_EQ(screens->authorizations, 1);
        EXPECT_TRUE(screens->confirmations.isEmpty());
        EXPECT_EQ(orderEntries(o), 0);
    }
    {
        SCOPED_TRACE("an accepted authorisation goes on without a question");
        screens->authorization = true;
        Order copy = o;
        ASSERT_TRUE(QCoro::waitFor(orders().splitOrder(nullptr, copy, {})).stored());
        EXPECT_TRUE(screens->confirmations.isEmpty());
        // After an accepted authorisation the split goes ahead with no confirmation and writes one
        // sync row.
        EXPECT_EQ(orderEntries(o), 1);
    }
    {
        SCOPED_TRACE("an open bill with the outlet's authorisation setting on: the sheet");
        Order open = o;
        open.setStatus(QStringLiteral("OPEN"));
        session->outlet.authorizeCancelSavedTransaction = true;
        screens->authorization = false;
        EXPECT_EQ(QCoro::waitFor(orders().splitOrder(nullptr, open, {})).status, StoreResult::Status::Declined);
        // The sheet was shown once in each of the three blocks, so the count reaches 3.
        EXPECT_EQ(screens->authorizations, 3);
    }
    {
        SCOPED_TRACE("cancel access: a plain confirmation, declined");
        session->cancelAccess = true;
        screens->answer = false;
        Order copy = o;
        EXPECT_EQ(QCoro::waitFor(orders().splitOrder(nullptr, copy, {})).status, StoreResult::Status::Declined);
        EXPECT_EQ(screens->confirmations, QStringList{"are_you_sure_want_to_proceed"});
        // With cancel access the sheet is skipped and a plain confirmation is asked, so the
        // authorisation count stays at 3.
        EXPECT_EQ(screens->authorizations, 3);
    }
}

TEST_F(StoreTest, ReturningOneLineOfAPaidOrderAddsTheRefund)
{
    session->cancelAccess = true;
    buildCart(4);
    const objectdb::ObjectId id = cart()->id();
    ASSERT_TRUE(QCoro::waitFor(orders().save(*cart())).stored());
    Order payment = priceForPayment(*OrderDao::find(id), 1);
    ASSERT_TRUE(QCoro::waitFor(orders().singlePay(payment, 17458, std::nullopt)).stored());
    const Order before = *OrderDao::find(payment.id());

    Order after = OrderDao::unmanaged(before);
    after.details().append(takenFrom(after.details()[1], "-1", std::nullopt));
    // The discount set on the return line is expected to be stored as 0.
    after.details().last().setDiscount(dec("100"));
    OrderExtension::calculate(after);
    // The refund is the drop in total that the return line causes.
    const Decimal128 refund = Decimal128::fromDouble(before.total().toDouble() - after.total().toDouble());

    const StoreResult r = QCoro::waitFor(orders().returnOrder(nullptr, after, refund, type(1)));
    ASSERT_TRUE(r.stored());
    // The single paid type is the same as the refund type, so the confirmation is the plain one.
    EXPECT_EQ(screens->confirmations, QStringList{"are_you_sure_want_to_proceed"}); // paid in Tunai, refunded in Tunai

    const Order stored = *OrderDao::find(payment.id());
    EXPECT_EQ(stored.status(), QStringLiteral("CLOSED"));
    ASSERT_EQ(stored.details().size(), 3);
    EXPECT_TRUE(stored.details()[2].temporaryId().has_value());
    EXPECT_EQ(stored.details()[2].discount().toString(), "0");
    const auto refunds = OrderExtension::refunds(stored);
    ASSERT_EQ(refunds.size(), 1);
    EXPECT_EQ(refunds[0].amount(), -refund);
    EXPECT_EQ(refunds[0].orderAmount(), -refund);
    EXPECT_EQ(refunds[0].paymentTypeId(), 99);
    // The refund payment is recorded under type 99 with a negative amount and keeps the chosen
    // type's name as its refund method.
    EXPECT_EQ(refunds[0].refundMethodName(), QStringLiteral("Tunai"));
    EXPECT_EQ(OrderExtension::amountRefunded(stored), refund);
    EXPECT_EQ(orderEntries(stored), 3); // saved, paid, returned
    // Saved, paid and returned give three sync rows. The table stays reserved after a partial
    // return.
    EXPECT_TRUE(facility(4).used());
}

TEST_F(StoreTest, ReturningEverythingCancelsTheOrderAndFreesItsTable)
{
    session->cancelAccess = true;
    buildCart(4);
    const objectdb::ObjectId id = cart()->id();
    ASSERT_TRUE(QCoro::waitFor(orders().save(*cart())).stored());
    Order open = *OrderDao::find(id);
    for (const OrderDetail& sold : QList<OrderDetail>(open.details()))
        open.details().append(takenFrom(sold, "-1", std::nullopt));
    OrderExtension::calculate(open);
    ASSERT_EQ(open.total().toString(), "0");

    ASSERT_TRUE(QCoro::waitFor(orders().returnOrder(nullptr, open, dec("17458"), type(1))).stored());
    const Order stored = *OrderDao::find(open.id());
    // Returning every line of an open bill brings its total to 0 and cancels it instead of closing
    // it.
    EXPECT_EQ(stored.status(), QStringLiteral("CANCEL"));
    // The open bill had no payments, so the refund amount passed in is not recorded.
    EXPECT_TRUE(OrderExtension::refunds(stored).isEmpty()); // an open bill was never paid
    // The cancelled bill releases facility 4.
    EXPECT_FALSE(facility(4).used());
}

TEST_F(StoreTest, RefundConfirmationNamesBothPaidTypesAndAMissingRefundTypeStoresNothing)
{
    session->cancelAccess = true;
    buildCart(std::nullopt);
    Order o = OrderDao::unmanaged(*cart());
    o.setStatus(QStringLiteral("CLOSED"));
    o.payments().append(
        OrderPayment(1, 1, QStringLiteral("Tunai"), dec("10000"), dec("10000"), Decimal128(), Decimal128()));
    o.payments().append(
        OrderPayment(2, 2, QStringLiteral("Kartu"), dec("7458"), dec("7458"), Decimal128(), Decimal128()));
    Realms::get().write([&] {
        OrderDao::save(o);
        // Removing type 99 leaves the return with no payment type to record the refund under.
        Realms::get().removeByKey<PaymentType>(99);
    });

    Order after = o;
    after.details().append(takenFrom(after.details()[1], "-1", std::nullopt));
    OrderExtension::calculate(after);
    const StoreResult r = QCoro::waitFor(orders().returnOrder(nullptr, after, dec("5633"), type(1)));
    EXPECT_EQ(r.status, StoreResult::Status::Refused);
    // Paid with two types and refunded in Tunai, the confirmation lists both paid types and the
    // refund type.
    EXPECT_EQ(screens->confirmations, QStringList{"are_you_sure_want_to_refund_transaction Tunai, Kartu to Tunai?"});
    EXPECT_EQ(screens->errors, QStringList{"something_wrong_please_try_again"});
    EXPECT_EQ(OrderDao::find(o.id())->details().size(), 2);
    // Without type 99 the return is refused after the confirmation. The stored order keeps its 2
    // lines and no sync row is written.
    EXPECT_EQ(orderEntries(o), 0);

    session->outlet.disableDifferenceRefundMethodReminder = true;
    screens->confirmations.clear();
    Order again = o;
    QCoro::waitFor(orders().returnOrder(nullptr, again, dec("5633"), type(1)));
    // With the outlet's reminder setting on, the refund question becomes the plain confirmation.
    EXPECT_EQ(screens->confirmations, QStringList{"are_you_sure_want_to_proceed"});
}

TEST_F(StoreTest, AnOrderIsClosedOnlyWhenItsPaymentCoversIt)
{
    // Payment type 3 is given no name.
    Realms::get().write([] { Realms::get().add(PaymentType(3, dec("0"), false, false, 1, {})); });
    buildCart(std::nullopt);
    const Order cartBefore = *cart();

    // A payment type without a name cannot become a payment: pricing says so and changes nothing.
    Order unnamed = OrderDao::unmanaged(cartBefore);
    OrderExtension::PricingInputs in;
    in.paymentTypes = {type(3)};
    // Pricing with the unnamed type fails and leaves the copy unchanged, so it still has no
    // payment.
    EXPECT_FALSE(OrderExtension::calculate(unnamed, in));
    EXPECT_TRUE(unnamed.payments().isEmpty());
    EXPECT_EQ(unnamed.total(), cartBefore.total());

    struct Case {
        const char* what;
        Order order;
        double amount;
    };
    Order underpaid = priceForPayment(cartBefore, 1);
    ASSERT_EQ(underpaid.payments().size(), 1);
    // Each case must fail: an order with no payment, a tender 1 short of the total, and a NaN
    // tender.
    const std::vector<Case> cases{
        {"no payment", unnamed, 50000},
        {"less tendered than the total", underpaid, underpaid.total().toDouble() - 1},
        {"an amount that is not a number", underpaid, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Order o = c.order;
        const StoreResult r = QCoro::waitFor(orders().singlePay(o, c.amount, std::nullopt));
        EXPECT_EQ(r.status, StoreResult::Status::Failed);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(OrderDao::find(o.id()).has_value());
        EXPECT_EQ(orderEntries(o), 0);
        // A failed payment does not set a status on the caller's order, and the cart is kept.
        EXPECT_FALSE(o.status().has_value());
        ASSERT_NE(cart(), nullptr);
    }
}

// The split bill's arithmetic: pending quantities and serial numbers, moves to new and existing
// bills, removal of a bill, and bill numbers that never repeat.

#include "quorvel/module/sale/split_bill/split_bill_model.h"

#include "tests/quorvel/order/engine_fixture.h"

#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/realm/order_dao.h"

using namespace enginetest;
using D = Decimal128Extension;

namespace {

class SplitBillTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Plain figures: no service charge or taxes, so the bills' totals read as sub-totals.
        session->outlet.serviceChargeRatio = api::Number(qint64(0));
        session->outlet.taxRatio = api::Number(qint64(0));
        session->outlet.ppnRatio = api::Number(qint64(0));
    }

    // A saved bill: 3 × 10.000 (line 1), 2 × 5.000 (line 2) and a serialised 2 × 7.000 (line 3).
    Order savedBill()
    {
        Order o = order();
        o.setNumber(QStringLiteral("TRX-9"));
        o.setStatus(QStringLiteral("OPEN"));
        OrderDetail a = line("10000", "PB1", 10, 100, "3");
        a.setTemporaryId(1);
        OrderDetail b = line("5000", "PB1", 11, 100, "2");
        b.setTemporaryId(2);
        OrderDetail c = line("7000", "PB1", 12, 100, "2");
        c.setTemporaryId(3);
        c.serialNumbers() = {QStringLiteral("SN-A"), QStringLiteral("SN-B")};
        o.details() = {a, b, c};
        OrderExtension::calculate(o);
        return o;
    }

    SplitBillModel model(const Order& o)
    {
        SplitBillModel m(o);
        m.setIdSource([this] { return nextId++; });
        m.setMovedToWord(QStringLiteral("moved to"));
        return m;
    }

    static double total(const Order& o) { return D::numValue(o.total()); }
    static int pendingLines(const Order& o)
    {
        int n = 0;
        for (const OrderDetail& l : o.details())
            n += OrderDetailExtension::goingToReturn(l) ? 1 : 0;
        return n;
    }

    qint64 nextId = 9000;
};

} // namespace

TEST_F(SplitBillTest, QuantitiesTypedOrSteppedOnASoldLine)
{
    const Order bill = savedBill();
    ASSERT_EQ(total(bill), 54000);
    struct Case {
        const char* name;
        QList<double> typed; // in order, on line 1 (3 units)
        int pending;
        double afterTotal;
        bool valid;
    };
    const Case cases[] = {
        {"two of three", {2}, 1, 34000, true},
        {"all three", {3}, 1, 24000, true},
        {"back down to zero drops the pending line and reprices", {2, 0}, 0, 54000, false},
        {"negative counts as nothing", {-1}, 0, 54000, false},
        {"more than remain keeps the line but blocks the move", {5}, 1, 4000, false},
    };
    for (const Case& c : cases) {
        SplitBillModel m = model(bill);
        for (double q : c.typed)
            m.updateQuantity(0, q);
        EXPECT_EQ(pendingLines(m.after()), c.pending) << c.name;
        EXPECT_EQ(total(m.after()), c.afterTotal) << c.name;
        EXPECT_EQ(m.valid(), c.valid) << c.name;
        EXPECT_EQ(total(m.before()), 54000) << c.name;
    }
}

TEST_F(SplitBillTest, SerialNumbersTapTwiceLeavesNothing)
{
    SplitBillModel m = model(savedBill());
    m.updateSerialNumber(2, QStringLiteral("SN-B"));
    const OrderDetail* pending = m.pendingOf(m.after().details()[2]);
    ASSERT_TRUE(pending);
    EXPECT_EQ(D::numValue(pending->quantity()), -1);
    EXPECT_EQ(pending->serialNumbers(), QStringList{QStringLiteral("SN-B")});
    EXPECT_EQ(total(m.after()), 47000);
    m.updateSerialNumber(2, QStringLiteral("SN-B"));
    EXPECT_EQ(pendingLines(m.after()), 0);
    EXPECT_EQ(total(m.after()), 54000);
}

TEST_F(SplitBillTest, MovesToNewAndExistingBillsKeepTheTotal)
{
    const Order bill = savedBill();
    SplitBillModel m = model(bill);
    m.updateQuantity(0, 1);
    EXPECT_EQ(m.move(), QStringLiteral("TRX-9#1"));
    m.updateQuantity(1, 2);
    EXPECT_EQ(m.move(), QStringLiteral("TRX-9#2"));
    m.setTarget(QStringLiteral("TRX-9#1"));
    m.updateSerialNumber(2, QStringLiteral("SN-A"));
    EXPECT_EQ(m.move(), QStringLiteral("TRX-9#1"));
    EXPECT_FALSE(m.target()) << "back to a new bill after each move";

    ASSERT_EQ(m.newBills().size(), 2);
    const Order& first = m.newBills()[0];
    ASSERT_EQ(first.details().size(), 2);
    EXPECT_EQ(total(first), 17000);
    EXPECT_EQ(total(m.newBills()[1]), 10000);
    EXPECT_EQ(total(m.after()), 27000);
    EXPECT_EQ(total(m.after()) + total(first) + total(m.newBills()[1]), total(bill));

    // The moved line stays on the current bill, recorded; the new bill holds a positive copy.
    const OrderDetail& copy = first.details()[0];
    EXPECT_EQ(D::numValue(copy.quantity()), 1);
    EXPECT_FALSE(copy.referenceId());
    EXPECT_TRUE(copy.temporaryId());
    EXPECT_EQ(first.details()[1].serialNumbers(), QStringList{QStringLiteral("SN-A")});
    int moved = 0;
    for (const OrderDetail& l : m.after().details()) {
        if (!l.referenceId())
            continue;
        ++moved;
        EXPECT_TRUE(l.temporaryId());
        EXPECT_TRUE(D::isNegative(l.quantity()));
        EXPECT_TRUE(l.note()->startsWith(QStringLiteral("moved to TRX-9#")));
        EXPECT_NE(l.temporaryId(), copy.temporaryId());
    }
    EXPECT_EQ(moved, 3);
    EXPECT_EQ(D::numValue(OrderDetailExtension::remainingQuantity(m.after().details()[0], m.after())), 2);
    EXPECT_EQ(m.shownLines().size(), 6) << "three sold lines, each followed by its move";
}

TEST_F(SplitBillTest, RemovingABillGivesBackItsUnitsAndNumbersNeverRepeat)
{
    SplitBillModel m = model(savedBill());
    m.updateQuantity(0, 2);
    m.move();
    m.updateQuantity(1, 1);
    m.move();
    ASSERT_EQ(total(m.after()), 29000);
    m.setTarget(QStringLiteral("TRX-9#1"));

    m.removeBill(QStringLiteral("TRX-9#1"));
    EXPECT_EQ(total(m.after()), 49000);
    EXPECT_FALSE(m.target()) << "the removed bill is no longer a target";
    EXPECT_EQ(D::numValue(OrderDetailExtension::remainingQuantity(m.after().details()[0], m.after())), 3);
    ASSERT_EQ(m.newBills().size(), 1);

    // A count-based suffix would give "#2" again and tie two bills to one number.
    m.updateQuantity(0, 1);
    EXPECT_EQ(m.move(), QStringLiteral("TRX-9#3"));
    QStringList numbers;
    for (const Order& b : m.newBills())
        numbers << *b.number();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("TRX-9#2"), QStringLiteral("TRX-9#3")}));
    m.removeBill(QStringLiteral("TRX-9#2"));
    EXPECT_EQ(total(m.after()), 44000) << "only the lines of that bill come back";
}

TEST_F(SplitBillTest, MovingEverythingThenStoringCancelsTheCurrentBill)
{
    Order bill = savedBill();
    Realms::get().write([&] { OrderDao::save(bill); });
    SplitBillModel m = model(bill);
    m.updateQuantity(0, 3);
    m.updateQuantity(1, 2);
    m.updateSerialNumber(2, QStringLiteral("SN-A"));
    m.updateSerialNumber(2, QStringLiteral("SN-B"));
    ASSERT_TRUE(m.move());
    EXPECT_EQ(total(m.after()), 0);

    const StoreResult result = QCoro::waitFor(Orders::getInstance().splitOrder({}, m.after(), m.newBills()));
    ASSERT_TRUE(result.stored());
    const auto stored = OrderDao::find(bill.id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status(), QStringLiteral("CANCEL"));
    const auto fresh = OrderDao::find(m.newBills()[0].id());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status(), QStringLiteral("OPEN"));
    EXPECT_EQ(total(*fresh), 54000);
}

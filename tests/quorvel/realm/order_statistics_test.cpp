// The home dashboard's figures, straight from the stored orders of a day.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/order_dao.h"

using namespace fixtures;

namespace {

class OrderStatisticsTest : public DaoTest {};

Timestamp at(const QDate& d, const QTime& t, int extraMicros = 0)
{
    return Timestamp::fromMicros(Timestamp::fromDateTime(QDateTime(d, t, Qt::LocalTime)).micros() + extraMicros);
}

// A day with an open, a closed, a cancelled and a returned order, plus neighbours outside it.
TEST_F(OrderStatisticsTest, DayWithOpenClosedCancelledAndReturnedOrders)
{
    const QDate day(2024, 5, 17);
    Order open = orderWith("O", "OPEN", at(day, QTime(0, 0)), dec("10000"));
    open.details() = {line(1, 11, "Tea", "2")};
    Order closed = orderWith("C", "CLOSED", at(day, QTime(12, 0)), dec("0.1"));
    closed.details() = {line(2, 12, "Coffee", "3")};
    Order cancelled = orderWith("X", "CANCEL", at(day, QTime(13, 0)), dec("0.2"));
    cancelled.details() = {line(3, 11, "Tea", "1")};
    // 3 sold, 1 returned (stored return line): both lines count the remaining 2.
    Order returned = orderWith("R", "CLOSED", at(day, QTime(23, 59, 59), 999999), dec("5000"));
    returned.details() = {line(4, 13, "Cake", "3"), returnLine(5, 4, 13, "-1")};
    Order yesterdayOpen = orderWith("Y", "OPEN", at(day.addDays(-1), QTime(9, 0)), dec("700"));
    Order nextMidnight = orderWith("T", "CLOSED", at(day.addDays(1), QTime(0, 0)), dec("900"));
    nextMidnight.details() = {line(6, 11, "Tea", "50")};
    for (const Order& o : {open, closed, cancelled, returned, yesterdayOpen, nextMidnight})
        store(o);

    const QDateTime moment(day, QTime(18, 30), Qt::LocalTime);
    // 10000 + 0.1 + 0.2 through doubles, then + 5000.
    EXPECT_EQ(OrderDao::salesAmount(moment), Decimal128("15000.300000000001"));
    EXPECT_EQ(OrderDao::totalOrder(moment), 4);
    EXPECT_EQ(OrderDao::totalCancelledOrder(moment), 1);
    EXPECT_EQ(OrderDao::totalOpenOrder(), 2); // yesterday's open bill too
    EXPECT_EQ(OrderDao::productSold(moment), 2 + 3 + 1 + 2 + 2);

    // productPerformance is always today: the clock stands on the same Friday.
    const auto rows = OrderDao::productPerformance();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (OrderDao::ProductPerformance{13, "Cake", 4, false}));
    const QSet<QString> tied{rows[1].name, rows[2].name};
    EXPECT_EQ(tied, (QSet<QString>{"Tea", "Coffee"})); // 3 each, in any order
    EXPECT_EQ(rows[1].sold, 3);
    EXPECT_EQ(rows[2].sold, 3);
}

TEST_F(OrderStatisticsTest, AnEmptyDay)
{
    EXPECT_EQ(OrderDao::salesAmount(), Decimal128::zero());
    EXPECT_EQ(OrderDao::totalOrder(), 0);
    EXPECT_EQ(OrderDao::totalCancelledOrder(), 0);
    EXPECT_EQ(OrderDao::productSold(), 0);
    EXPECT_TRUE(OrderDao::productPerformance().isEmpty());
}

TEST_F(OrderStatisticsTest, FractionsAreTruncatedPerLineBeforeAdding)
{
    Order o = orderWith("F", "CLOSED", now(), dec("1"));
    o.details() = {line(1, 11, "Tea", "0.5"), line(2, 11, "Tea", "0.5"), line(3, 12, "Coffee", "1.9")};
    store(o);
    EXPECT_EQ(OrderDao::productSold(), 1);
    const auto rows = OrderDao::productPerformance();
    ASSERT_EQ(rows.size(), 1); // Tea adds up to 0 and is left out
    EXPECT_EQ(rows[0].name, QStringLiteral("Coffee"));
}

// Serial numbers count one unit each, less those a stored return lists; the lines of one order
// never refer to another order's, though their line numbers repeat.
TEST_F(OrderStatisticsTest, SerialNumbersAndLineNumbersStayWithinTheirOrder)
{
    Order serials = orderWith("S", "CLOSED", now(), dec("1"));
    OrderDetail phone = line(1, 21, "Phone", "3");
    phone.serialNumbers() = {"A", "B", "C"};
    OrderDetail returned = returnLine(2, 1, 21, "-1");
    returned.serialNumbers() = {"B"};
    serials.details() = {phone, returned};
    Order plain = orderWith("T", "CLOSED", now(), dec("1"));
    plain.details() = {line(1, 22, "Case", "5")};
    store(serials);
    store(plain);

    // The phone and its return line each count the 2 left; the case its 5.
    EXPECT_EQ(OrderDao::productSold(), 2 + 2 + 5);
    const auto rows = OrderDao::productPerformance();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (OrderDao::ProductPerformance{22, "Case", 5, false}));
    EXPECT_EQ(rows[1], (OrderDao::ProductPerformance{21, "Phone", 4, false}));
}

TEST_F(OrderStatisticsTest, NineItemRowsThenTheRestAsOther)
{
    struct Case {
        int items;
        qsizetype rows;
        qint64 other;
    };
    for (const Case& c : {Case{9, 9, 0}, Case{12, 10, 1 + 2 + 3}}) {
        SCOPED_TRACE(c.items);
        db().write([&] { db().removeAll<Order>(); });
        Order o = orderWith("P", "CLOSED", now(), dec("1"));
        for (int i = 1; i <= c.items; ++i) // item i sells i units
            o.details().append(line(i, 100 + i, QStringLiteral("Item %1").arg(i), QByteArray::number(i).constData()));
        // A second order with the first item again, under another name: one row, first name kept.
        Order again = orderWith("Q", "CLOSED", now(), dec("1"));
        again.details() = {line(99, 101, QStringLiteral("Renamed"), "0")};
        store(o);
        store(again);

        const auto rows = OrderDao::productPerformance();
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0].sold, c.items);
        for (qsizetype i = 1; i < 9; ++i)
            EXPECT_GE(rows[i - 1].sold, rows[i].sold);
        if (c.other) {
            // The rest has no name of its own: the dashboard names it in the language on show.
            EXPECT_EQ(rows.last(), (OrderDao::ProductPerformance{0, QString(), c.other, true}));
        } else {
            EXPECT_EQ(rows.last().name, QStringLiteral("Item 1"));
        }
    }
}

} // namespace

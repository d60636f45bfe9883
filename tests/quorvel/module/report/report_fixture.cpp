#include "tests/quorvel/module/report/report_fixture.h"

#include "quorvel/realm/realms.h"

#include "platform/objectdb/values.h"

void ReportRoad::prepareDataset(fakeserver::FakeDataset& d)
{
    fakeserver::Json bar = fakeserver::FakeDataset::tableRow(9, QStringLiteral("Bar"), nullptr);
    bar["capacity"] = 0;
    d.upsert(QStringLiteral("OTT"), bar);
}

Order ReportRoad::order(const QString& number, const QDateTime& at, const QString& status,
                        std::optional<std::pair<qint64, QString>> facility, const QList<StaffEntry>& staffs)
{
    const objectdb::Decimal128 z;
    Order::Named named;
    named.date = objectdb::Timestamp::fromDateTime(at);
    named.number = number;
    named.status = status;
    if (facility)
        named.facility = OrderFacility(facility->first, facility->second);
    for (const StaffEntry& s : staffs) {
        OrderStaff::Named staffNamed;
        if (s.commission)
            staffNamed.commission = OrderStaffCommission(s.id, s.name, objectdb::Decimal128(*s.commission));
        named.staffs << OrderStaff(s.id, s.name, staffNamed);
    }
    return Order(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, objectdb::Decimal128(10000), z, z, 0,
                 std::move(named));
}

void ReportRoad::store(const QList<Order>& orders)
{
    Realms::get().write([&] {
        for (const Order& o : orders)
            Realms::get().add(o, objectdb::Update::Modified);
    });
}

void ReportRoad::storeFixture()
{
    const auto at = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute));
    };
    const std::pair<qint64, QString> meja1{1, QStringLiteral("Meja 1")};
    const std::pair<qint64, QString> meja2{2, QStringLiteral("Meja 2")};
    const std::pair<qint64, QString> bar{9, QStringLiteral("Bar")};
    const std::pair<qint64, QString> gone{99, QStringLiteral("Meja Lama")};
    const QString closed = QStringLiteral("CLOSED");
    const StaffEntry andi1500{QStringLiteral("staff-1"), QStringLiteral("Andi"), QStringLiteral("1500.75")};
    const StaffEntry andi2500{QStringLiteral("staff-1"), QStringLiteral("Andi"), QStringLiteral("2500.50")};
    const StaffEntry budiNone{QStringLiteral("staff-2"), QStringLiteral("Budi"), std::nullopt};
    const StaffEntry citra{QStringLiteral("staff-3"), QStringLiteral("Citra"), QStringLiteral("100.99")};
    store({
        order("T-01", at(3, 10, 10, 0), closed, meja1, {andi2500, citra}),
        order("T-02", at(3, 12, 10, 0), closed, meja1, {budiNone}),
        order("T-03", at(3, 31, 23, 59), closed, meja1, {andi1500, budiNone}), // the end's day, 23:59: counts
        order("T-04", at(4, 1, 0, 0), closed, meja2,
              {{QStringLiteral("staff-4"), QStringLiteral("Dewi"), QStringLiteral("700")}}), // the next day
        order("T-05", at(3, 20, 9, 0), QStringLiteral("OPEN"), meja2,
              {{QStringLiteral("staff-1"), QStringLiteral("Andi"), QStringLiteral("9999")}}),
        order("T-06", at(3, 21, 9, 0), QStringLiteral("CANCEL"), meja2,
              {{QStringLiteral("staff-4"), QStringLiteral("Dewi"), QStringLiteral("500")}}),
        order("T-07", at(3, 25, 19, 0), closed, bar),
        order("T-08", at(3, 30, 12, 0), closed, gone),   // its facility is no longer stored
        order("T-09", at(3, 1, 0, 0), closed, meja2),    // the start's day at midnight: counts
        order("T-10", at(2, 28, 23, 59), closed, meja2), // the day before the start: the oldest order
        order("T-11", at(3, 15, 12, 0), closed, std::nullopt),
    });
}

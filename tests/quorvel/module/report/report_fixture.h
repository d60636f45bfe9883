#pragma once
// The signed-in demo outlet of the sale roads, with what the report roads add: a table of
// capacity 0 without a group ("Bar", id 9), a small set of stored orders whose report rows the
// tests work out by hand, and deposit movements on the fake server.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "quorvel/realm/schemas_order.h"

#include <QDate>
#include <QDateTime>

class ReportRoad : public SaleRoadFixture {
protected:
    void prepareDataset(fakeserver::FakeDataset& d) override;

    // The range the stored fixture is made for: March 2026.
    static QDate rangeStart() { return QDate(2026, 3, 1); }
    static QDate rangeEnd() { return QDate(2026, 3, 31); }

    struct StaffEntry {
        QString id;
        QString name;
        std::optional<QString> commission; // a decimal text
    };
    // A stored order at local time `at`.
    static Order order(const QString& number, const QDateTime& at, const QString& status,
                       std::optional<std::pair<qint64, QString>> facility, const QList<StaffEntry>& staffs = {});
    static void store(const QList<Order>& orders);
    // The fixture (see the tests for the rows it gives).
    static void storeFixture();

    // The page of that class on top, shown, or null.
    template <class P> P* shown() const
    {
        for (P* p : m_app->findChildren<P*>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
};

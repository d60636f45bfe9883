#pragma once
// A small week of stored orders for the dashboard, on a virtual clock standing on Friday
// 17 May 2024, 10:00 local time.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "quorvel/module/shell/guidance/guidance_config.h"

#include "platform/bloc/provider.h"
#include "platform/prefs/store.h"

namespace homefixture {

using namespace fixtures;

class HomeTest : public DaoTest {
protected:
    void SetUp() override
    {
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        DaoTest::SetUp();
        Guidances::reset();
    }
    void TearDown() override
    {
        Guidances::reset();
        bloc::Provider::reset();
        DaoTest::TearDown();
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
    }

    Timestamp daysAgo(int days, const QTime& time) const
    {
        return Timestamp::fromDateTime(QDateTime(fridayMorning().date().addDays(-days), time, Qt::LocalTime));
    }

    // Today: three orders (one open, one cancelled) with 9 units; yesterday: two orders with 8
    // units and sales of 8000; three days ago: one order of 2500.5; an open bill of last week.
    void storeWeek()
    {
        Order a = orderWith("A", "CLOSED", daysAgo(0, QTime(8, 0)), dec("7000"));
        a.details() = {line(1, 11, "Tea", "4"), line(2, 12, "Coffee", "2")};
        Order b = orderWith("B", "OPEN", daysAgo(0, QTime(9, 30)), dec("2000"));
        b.details() = {line(3, 11, "Tea", "2")};
        Order c = orderWith("C", "CANCEL", daysAgo(0, QTime(0, 0)), dec("1000"));
        c.details() = {line(4, 13, "Cake", "1")};
        Order y1 = orderWith("Y1", "CLOSED", daysAgo(1, QTime(23, 59, 59)), dec("5000"));
        y1.details() = {line(5, 11, "Tea", "5")};
        Order y2 = orderWith("Y2", "CANCEL", daysAgo(1, QTime(12, 0)), dec("3000"));
        y2.details() = {line(6, 12, "Coffee", "3")};
        Order w = orderWith("W", "CLOSED", daysAgo(3, QTime(15, 0)), dec("2500.5"));
        Order old = orderWith("OLD", "OPEN", daysAgo(9, QTime(15, 0)), dec("999"));
        for (const Order& o : {a, b, c, y1, y2, w, old})
            store(o);
    }
};

} // namespace homefixture

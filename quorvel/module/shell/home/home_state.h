#pragma once
// The home controller's one state, and the values the dashboard derives from the store on every
// build (nothing of them is kept between builds).

#include "platform/objectdb/values.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

struct HomeInitial {
    bool operator==(const HomeInitial&) const = default;
};
using HomeState = std::variant<HomeInitial>;

// A change against yesterday as a badge: up (green), down (red) or none at all.
struct HomeTrend {
    enum class Direction { none, up, down };
    Direction direction = Direction::none;
    // The floor of the change in percent, absolute, spelled, then "%" ("12%"); empty for none.
    QString text;
    bool operator==(const HomeTrend&) const = default;
};

struct HomeSummaryCard {
    QString titleKey; // "total_order", "open_bill", "cancelled_order", "product_sold"
    QString icon;     // icon name
    qint64 value = 0;
    QString unitKey; // "order" or "item"
    HomeTrend trend; // no badge for open bills
};

struct HomeChartPoint {
    QString label;    // weekday abbreviation in the system's locale
    qint64 value = 0; // the day's sales, truncated toward zero
};

struct HomePerformanceRow {
    qint64 id = 0;
    QString name;
    qint64 sold = 0;
};

// Every statistic the dashboard shows, as of one moment.
struct HomeFigures {
    HomeSummaryCard orders;
    HomeSummaryCard openBills;
    HomeSummaryCard cancelledOrders;
    HomeSummaryCard productsSold;
    objectdb::Decimal128 salesToday;
    objectdb::Decimal128 salesYesterday;
    HomeTrend salesTrend;
    QList<HomeChartPoint> series; // seven days, oldest first; the last is today
    QList<HomePerformanceRow> performance;
};

// One entry of the narrow layout's menu.
struct HomeMenu {
    QString label; // translated
    QString icon;
    QString route; // empty for "all", which opens the full-menu sheet
    bool redrawOnReturn = false;
    bool inGrid = false;
    bool inSheet = false;
};

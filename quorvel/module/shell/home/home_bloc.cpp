#include "quorvel/module/shell/home/home_bloc.h"

#include "quorvel/constant/route_paths.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/schemas.h"

#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"

#include <QLocale>
#include <QSet>
#include <QUrlQuery>

#include <cmath>

namespace {

using D = Decimal128Extension;

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// The video service's hosts are settings; these are their defaults.
const char* const kThumbnailHostKey = "VIDEO_THUMBNAIL_HOST";
const char* const kWatchHostKey = "VIDEO_WATCH_HOST";
const char* const kThumbnailHostDefault = "https://img.youtube.com";
const char* const kWatchHostDefault = "https://www.youtube.com";

QString setting(const char* key, const char* fallback)
{
    prefs::Store& store = prefs::Store::instance();
    if (store.isOpen()) {
        const std::optional<QString> value = store.getString(QString::fromLatin1(key));
        if (value && !value->isEmpty())
            return *value;
    }
    return QString::fromLatin1(fallback);
}

HomeTrend badgeHome(double change)
{
    HomeTrend t;
    if (change > 0)
        t.direction = HomeTrend::Direction::up;
    else if (change < 0)
        t.direction = HomeTrend::Direction::down;
    else
        return t;
    t.text = Formats::spell(static_cast<qint64>(std::fabs(std::floor(change)))) + QLatin1Char('%');
    return t;
}

HomeSummaryCard cardHome(const char* title, const char* icon, qint64 value, const char* unit)
{
    HomeSummaryCard c;
    c.titleKey = QString::fromLatin1(title);
    c.icon = QString::fromLatin1(icon);
    c.value = value;
    c.unitKey = QString::fromLatin1(unit);
    return c;
}

} // namespace

HomeBloc::HomeBloc() : Bloc(HomeInitial{}) {}

QCoro::Task<void> HomeBloc::handle(HomeEvent)
{
    co_return;
}

HomeTrend HomeBloc::trend(qint64 today, qint64 yesterday)
{
    const double change = yesterday == 0 ? 0.0 : double(today - yesterday) * 100.0 / double(yesterday);
    return badgeHome(change);
}

HomeTrend HomeBloc::salesTrend(const objectdb::Decimal128& today, const objectdb::Decimal128& yesterday)
{
    objectdb::Decimal128 change = objectdb::Decimal128::zero();
    if (D::isNotZero(yesterday))
        change = D::divide(D::multiply(D::subtract(today, yesterday), D::hundred()), yesterday);
    if (!D::isPositive(change) && !D::isNegative(change))
        return {};
    HomeTrend t = badgeHome(Formats::tryParseNumber(change));
    // The sign of the decimal decides the arrow, whatever rounding did to the number.
    t.direction = D::isPositive(change) ? HomeTrend::Direction::up : HomeTrend::Direction::down;
    return t;
}

HomeFigures HomeBloc::blankFigures(const QDateTime& now)
{
    HomeFigures f;
    f.orders = cardHome("total_order", "receipt_long", 0, "order");
    f.openBills = cardHome("open_bill", "receipt", 0, "order");
    f.cancelledOrders = cardHome("cancelled_order", "assignment_return", 0, "order");
    f.productsSold = cardHome("product_sold", "fastfood", 0, "item");
    const QLocale system = QLocale::system();
    for (int i = 6; i >= 0; --i) {
        HomeChartPoint point;
        point.label = system.toString(now.addMSecs(-i * kDayMs).date(), QStringLiteral("ddd"));
        f.series.append(point);
    }
    return f;
}

HomeFigures HomeBloc::figures(const QDateTime& now)
{
    const QDateTime yesterday = now.addMSecs(-kDayMs);
    HomeFigures f = blankFigures(now);

    f.orders.value = OrderDao::totalOrder(now);
    f.orders.trend = trend(f.orders.value, OrderDao::totalOrder(yesterday));
    f.openBills.value = OrderDao::totalOpenOrder();
    f.cancelledOrders.value = OrderDao::totalCancelledOrder(now);
    f.cancelledOrders.trend = trend(f.cancelledOrders.value, OrderDao::totalCancelledOrder(yesterday));
    // Only the lines of today's and yesterday's orders are read, and only the totals of the week's.
    const std::vector<OrderDao::SoldLine> today = OrderDao::soldLinesOfDay(now);
    const std::vector<OrderDao::SoldLine> before = OrderDao::soldLinesOfDay(yesterday);

    f.productsSold.value = OrderDao::productSold(today);
    f.productsSold.trend = trend(f.productsSold.value, OrderDao::productSold(before));

    f.salesToday = OrderDao::salesAmount(now);
    f.salesYesterday = OrderDao::salesAmount(yesterday);
    f.salesTrend = salesTrend(f.salesToday, f.salesYesterday);

    for (int i = 6; i >= 0; --i) {
        const objectdb::Decimal128 sales = i == 0 ? f.salesToday
            : i == 1                              ? f.salesYesterday
                                                  : OrderDao::salesAmount(now.addMSecs(-i * kDayMs));
        f.series[6 - i].value = static_cast<qint64>(std::trunc(D::numValue(sales)));
    }

    for (const OrderDao::ProductPerformance& row : OrderDao::productPerformance(today)) {
        HomePerformanceRow r;
        r.id = row.id;
        r.name = row.rest ? i18n::tr("other") : row.name;
        r.sold = row.sold;
        f.performance.append(r);
    }
    return f;
}

QStringList HomeBloc::newsTags(const std::vector<News>& news)
{
    QStringList tags{QStringLiteral("all")};
    QSet<QString> seen{tags.first()};
    for (const News& n : news) {
        for (const QString& piece : n.tags().value_or(QString()).split(QLatin1Char(','))) {
            if (!seen.contains(piece)) {
                seen.insert(piece);
                tags.append(piece);
            }
        }
    }
    return tags;
}

std::vector<News> HomeBloc::filteredNews(const std::vector<News>& news, const QString& tag)
{
    if (tag == QLatin1String("all"))
        return news;
    std::vector<News> kept;
    for (const News& n : news) {
        if (n.tags().value_or(QString()).contains(tag))
            kept.push_back(n);
    }
    return kept;
}

QString HomeBloc::runningText(const std::vector<RunningText>& texts)
{
    QStringList parts;
    for (const RunningText& t : texts)
        parts.append(t.description().value_or(QString()));
    return parts.join(QStringLiteral("  \u25CF  "));
}

std::optional<QString> HomeBloc::newsLink(const News& news)
{
    const QString type = news.targetType().value_or(QString());
    if (type == QLatin1String("URL"))
        return news.targetUrl().value_or(QString());
    if (type == QLatin1String("YOUTUBE_VIDEO"))
        return videoWatchPage(news.targetYoutubeId().value_or(QString())).toString();
    return std::nullopt;
}

QUrl HomeBloc::videoThumbnail(const QString& youtubeId)
{
    QUrl url(setting(kThumbnailHostKey, kThumbnailHostDefault));
    url.setPath(QStringLiteral("/vi/") + youtubeId + QStringLiteral("/hqdefault.jpg"));
    return url;
}

QUrl HomeBloc::videoWatchPage(const QString& youtubeId)
{
    QUrl url(setting(kWatchHostKey, kWatchHostDefault));
    url.setPath(QStringLiteral("/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), youtubeId);
    url.setQuery(query);
    return url;
}

QList<HomeMenu> HomeBloc::menus()
{
    const QString facility = Privates::facilityLabel();
    auto entry = [](QString label, const char* icon, QString route, bool redraw, bool grid, bool sheet) {
        return HomeMenu{std::move(label), QString::fromLatin1(icon), std::move(route), redraw, grid, sheet};
    };
    return {
        entry(i18n::tr("order"), "history", routes::orders::orders, true, true, true),
        entry(i18n::tr("cash_recapitulation"), "assignment", routes::cash::cashRecapitulations, true, true, true),
        entry(i18n::tr("customer"), "people", routes::catalogue::customers, true, true, true),
        entry(facility, "table_bar", routes::facility::facilities, true, true, true),
        entry(i18n::tr("promotion"), "loyalty", routes::catalogue::promotions, false, true, true),
        entry(i18n::tr("production"), "engineering", routes::stock::productions, false, true, true),
        entry(i18n::tr("stock_opname"), "warehouse", routes::stock::stockOpnames, false, true, true),
        entry(i18n::tr("all"), "grid_view", QString(), false, true, false),
        entry(i18n::tr("staff"), "groups_3", routes::catalogue::staffs, false, false, true),
        entry(i18n::tr("some_report", {facility}), "trending_up", routes::report::facilityReports, false, false, true),
        entry(i18n::tr("commission_report"), "badge", routes::report::commissionReports, false, false, true),
        entry(i18n::tr("order_status_board"), "sticky_note_2", routes::device_setup::orderStatusBoard, true, false,
              true),
        entry(i18n::tr("deposit_mutation"), "wallet", routes::report::depositMutationReports, false, false, true),
    };
}

int HomeBloc::newsColumns(int width)
{
    return qMax(1, width / 360);
}

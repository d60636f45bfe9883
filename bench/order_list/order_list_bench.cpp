// The order list over 20,000 stored orders of one day: the time from opening the screen to its
// first frame, the time to filter again after one keystroke of the search (the list filters its
// kept texts, the view redraws) and the first keystroke after opening. Each run checks the
// row count against a count made here.

#include "bench/run_checked.h"
#include "quorvel/module/orders/order_list/order_list_page.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/session_service.h"

#include "base/src/list/live_list_model.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "platform/bloc/provider.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr int kOrders = 20000;

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

QString numberOf(int i)
{
    return QStringLiteral("TRX-%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Every order of today, every third with a customer, two lines each.
void storeOrders()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Realms::setPath(tmp().path() + QStringLiteral("/orders.odb"));
    Realms::reset();
    api::SessionService::install(); // a new order's number is checked against the stored ones
    BasePreferences::getInstance().init(tmp().path() + QStringLiteral("/preferences.json"));
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    const QDateTime start = QDate::currentDate().startOfDay();
    const char* statuses[] = {"CLOSED", "OPEN", "CLOSED", "CANCEL"};
    auto& db = Realms::get();
    db.write([&] {
        for (int i = 0; i < kOrders; ++i) {
            Order o = Orders::getInstance().create();
            o.setNumber(numberOf(i));
            o.setStatus(QString::fromLatin1(statuses[i % 4]));
            o.setDate(objectdb::Timestamp::fromDateTime(start.addSecs(i * 4)));
            o.setTotal(objectdb::Decimal128(qint64(15000 + i % 500)));
            if (i % 3 == 0)
                o.setCustomer(OrderCustomer(i % 2 ? QStringLiteral("Budi Santoso") : QStringLiteral("Sari Dewi")));
            for (int l = 0; l < 2; ++l) {
                OrderDetail line(
                    false, objectdb::Decimal128(1LL), objectdb::Decimal128(7500LL), objectdb::Decimal128(),
                    objectdb::Decimal128(7500LL), objectdb::Decimal128(7500LL), false, QStringLiteral("PB1"),
                    {.item = OrderDetailItem(l + 1, QStringLiteral("Item %1").arg(l), 1, QStringLiteral("Food"))});
                o.details().append(line);
            }
            db.add(o, objectdb::Update::Modified);
        }
    });
}

// The rows a search should leave: the number or the customer's name holds the text.
int expectedRows(const QString& search)
{
    int n = 0;
    for (int i = 0; i < kOrders; ++i) {
        const QString name
            = i % 3 == 0 ? (i % 2 ? QStringLiteral("Budi Santoso") : QStringLiteral("Sari Dewi")) : QString();
        if (numberOf(i).contains(search, Qt::CaseInsensitive) || name.contains(search, Qt::CaseInsensitive))
            ++n;
    }
    return n;
}

void BM_OrderListFirstFrame(benchmark::State& state)
{
    storeOrders();
    for (auto _ : state) {
        OrderListPage page;
        page.resize(1280, 720);
        page.show();
        const QImage frame = page.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        if (page.model()->rowCount() != kOrders) {
            state.SkipWithError("the list does not hold every order of the day");
            break;
        }
    }
    state.counters["rows"] = kOrders;
}
BENCHMARK(BM_OrderListFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrderListSearchKeystroke(benchmark::State& state)
{
    storeOrders();
    OrderListPage page;
    page.resize(1280, 720);
    page.show();
    page.setSearching(true);
    // One keystroke each way: "trx-1" then "trx-12", and back.
    const QString texts[] = {QStringLiteral("trx-1"), QStringLiteral("trx-12")};
    const int expected[] = {expectedRows(texts[0]), expectedRows(texts[1])};
    page.setSearchText(texts[1]);
    int k = 0;
    for (auto _ : state) {
        page.setSearchText(texts[k]);
        const QImage frame = page.list()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        if (page.model()->rowCount() != expected[k]) {
            state.SkipWithError("the search left the wrong rows");
            break;
        }
        k = 1 - k;
    }
    state.counters["rows"] = expected[0];
}
BENCHMARK(BM_OrderListSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first keystroke after the screen opened: nothing is left to read then either.
void BM_OrderListFirstSearchKeystroke(benchmark::State& state)
{
    storeOrders();
    const QString text = QStringLiteral("trx-1");
    const int expected = expectedRows(text);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<OrderListPage>();
        page->resize(1280, 720);
        page->show();
        page->setSearching(true);
        state.ResumeTiming();
        page->setSearchText(text);
        const QImage frame = page->list()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        const int rows = page->model()->rowCount();
        page.reset();
        state.ResumeTiming();
        if (rows != expected) {
            state.SkipWithError("the search left the wrong rows");
            break;
        }
    }
    state.counters["rows"] = expected;
}
BENCHMARK(BM_OrderListFirstSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    bloc::Provider::reset();
    return status;
}

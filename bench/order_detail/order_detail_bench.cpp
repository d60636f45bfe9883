// The order detail of an open order of 200 lines, offscreen at 1280 × 720: the time to its first
// frame, and the time to redraw after a quantity change, beside the engine's own pricing of that
// change. The goal: the redraw fits in one 16 ms frame beyond pricing
// (BM_RedrawAfterQuantityChange fails beyond that; rebuild_ms is the page's update, redraw_ms adds
// painting the window). Every run checks what was drawn: 200 rows,
// the changed line's new quantity and the order's total on the page.

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "bench/run_checked.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/sale/order_detail/order_detail_page.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/widget/order_lines_view.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using objectdb::Decimal128;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLines = 200;

class BenchSession : public OrderSession {
public:
    explicit BenchSession(api::OutletItem o) : outlet(std::move(o)) {}
    const api::OutletItem& currentOutlet() override { return outlet; }
    qint64 uniqueId() override { return ++next; }
    QCoro::Task<std::optional<qint64>> queueNumber() override { co_return std::nullopt; }
    QString facilityLabel() override { return QStringLiteral("Table"); }
    bool hasCancelAccess() override { return true; }
    api::OutletItem outlet;
    qint64 next = 1;
};

Order cartOf(int lines)
{
    const Decimal128 z;
    Order o(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
    o.setNumber(QStringLiteral("TRX-BENCH"));
    for (int i = 0; i < lines; ++i) {
        const Decimal128 price(qint64(5000 + (i % 11) * 1500));
        const Decimal128 quantity(qint64(1 + i % 3));
        OrderDetail l(false, quantity, price, z, Decimal128Extension::multiply(price, quantity), price, false,
                      QStringLiteral("PB1"),
                      {.note = i % 4 == 0 ? std::optional<QString>(QStringLiteral("tidak pedas")) : std::nullopt,
                       .item = OrderDetailItem(10 + i, QStringLiteral("Item %1").arg(i), 100 + i % 3,
                                               QStringLiteral("Kategori %1").arg(i % 3))});
        o.details().append(l);
    }
    return o;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// What the page drew: every line a row, the total as priced, and a picture that is not blank.
template <class T> T* shown(OrderDetailPage& page, const QString& name = {})
{
    for (T* w : page.findChildren<T*>(name))
        if (w->isVisibleTo(&page))
            return w;
    return nullptr;
}

std::string drawnFault(OrderDetailPage& page, const QImage& frame, std::optional<QString> changedTitle = {})
{
    const Order* cart = Orders::getInstance().currentOrder();
    auto* lines = shown<OrderLinesView>(page);
    if (!cart || !lines || lines->model()->rowCount() != kLines)
        return "the page does not list the 200 lines";
    auto* totalRow = shown<QWidget>(page, QStringLiteral("totalRow"));
    auto* total = totalRow ? totalRow->findChild<QLabel*>(QStringLiteral("value")) : nullptr;
    if (!total || total->text() != Formats::spell(cart->total()))
        return "the page does not show the order's total";
    if (changedTitle && lines->linesModel()->row(0).view.title != *changedTitle)
        return "the changed line is not drawn with its new quantity";
    if (frame.isNull() || frame.pixel(10, 10) == frame.pixel(frame.width() / 2, 120))
        return "nothing was drawn";
    return {};
}

void BM_FirstFrame(benchmark::State& state)
{
    std::string fault;
    for (auto _ : state) {
        OrderDetailPage page;
        page.resize(1280, 720);
        page.show();
        const QImage frame = page.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        if (fault.empty())
            fault = drawnFault(page, frame);
        state.ResumeTiming();
    }
    if (!fault.empty())
        state.SkipWithError(fault.c_str());
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RedrawAfterQuantityChange(benchmark::State& state)
{
    OrderDetailPage page;
    page.resize(1280, 720);
    page.show();
    (void)page.grab();
    double pricing = 0;
    double redraw = 0;
    double rebuild = 0;
    int runs = 0;
    std::string fault;
    for (auto _ : state) {
        Order* cart = Orders::getInstance().currentOrder();
        OrderDetail& line = cart->details()[0];
        const qint64 quantity = 1 + (runs % 5);
        line.setQuantity(Decimal128(quantity));
        line.setAmount(Decimal128Extension::multiply(line.price(), line.quantity()));
        // The engine's pricing alone (the page is not told).
        const auto t0 = Clock::now();
        {
            const QSignalBlocker quiet(&Orders::getInstance());
            OrderExtension::calculate(*cart);
        }
        const auto t1 = Clock::now();
        // The page's answer to the change: rebuilt and drawn.
        page.redraw();
        rebuild += ms(Clock::now() - t1);
        const QImage frame = page.grab().toImage();
        const auto t2 = Clock::now();
        pricing += ms(t1 - t0);
        redraw += ms(t2 - t1);
        ++runs;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        if (fault.empty())
            fault = drawnFault(page, frame, QStringLiteral("%1 x Item 0").arg(quantity));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["pricing_ms"] = pricing / runs;
    state.counters["rebuild_ms"] = rebuild / runs;
    state.counters["redraw_ms"] = redraw / runs;
    if (!fault.empty())
        state.SkipWithError(fault.c_str());
    else if (redraw / runs > 16.0)
        state.SkipWithError("the redraw takes more than one 16 ms frame beyond pricing");
}
BENCHMARK(BM_RedrawAfterQuantityChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    BasePreferences::getInstance().init(dir.path() + QStringLiteral("/preferences.json"));
    Realms::setPath(dir.path() + QStringLiteral("/bench.odb"));
    api::OutletItem outlet;
    outlet.id = 1;
    outlet.name = QStringLiteral("Bench");
    outlet.roleGroup = QStringLiteral("Kasir");
    outlet.serviceChargeRatio = api::Number(qint64(5));
    outlet.taxRatio = api::Number(qint64(10));
    Privates::setCurrentOutlet(outlet);
    OrderPorts::setSession(std::make_shared<BenchSession>(outlet));
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    BaseTheme::apply();
    Orders::getInstance().setCurrentOrder(cartOf(kLines));
    OrderExtension::calculate(*Orders::getInstance().currentOrder());

    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    Orders::resetInstance();
    OrderPorts::reset();
    Realms::reset();
    return status;
}

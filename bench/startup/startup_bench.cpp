// The root view from nothing to its first drawn frame: signed out (the sign-in screen) and
// signed in to an outlet with 20,000 items and 5,000 stored orders (the home dashboard), beside
// a bare window of the same size drawn once, all in the same run and on the offscreen platform.

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/app.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/app_colors.h"
#include "quorvel/helper/base_preferences.h"
#include "quorvel/helper/preferences.h"
#include "quorvel/helper/privates.h"
#include "quorvel/module/home/home_bloc.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "platform/router/navigator.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using objectdb::Decimal128;

constexpr QSize kWindow(1280, 720);

// Shows the view and draws it once, as the first frame would.
void firstFrame(QWidget& view)
{
    view.resize(kWindow);
    view.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view.grab());
}

void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        firstFrame(window);
    }
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);

void BM_SignInFirstFrame(benchmark::State& state)
{
    Preferences::remove(PreferenceKey::SESSION_ID);
    for (auto _ : state) {
        App app;
        firstFrame(app);
    }
}
BENCHMARK(BM_SignInFirstFrame)->Unit(benchmark::kMillisecond);

void BM_HomeDashboardFirstFrame(benchmark::State& state)
{
    Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("bench-session"));
    api::OutletItem outlet;
    outlet.id = 10;
    outlet.name = QStringLiteral("Outlet Besar");
    Privates::setCurrentOutlet(outlet);
    for (auto _ : state) {
        App app;
        firstFrame(app);
    }
    Preferences::remove(PreferenceKey::SESSION_ID);
}
BENCHMARK(BM_HomeDashboardFirstFrame)->Unit(benchmark::kMillisecond);

// The dashboard's figures alone (cards, week chart, best sellers), read from the same orders.
void BM_HomeFigures(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(HomeBloc::figures(now));
}
BENCHMARK(BM_HomeFigures)->Unit(benchmark::kMillisecond);

void fillLargeOutlet()
{
    const Decimal128 zero;
    Realms::get().write([&] {
        for (qint64 i = 1; i <= 20000; ++i)
            Realms::get().add(Item(i, Decimal128(qint64(5000 + i % 50 * 500)), 1, false, false, false, false, false,
                                   {.categoryId = 100 + i % 20, .name = QStringLiteral("Item %1").arg(i),
                                    .categoryName = QStringLiteral("Kategori %1").arg(i % 20)}));
        // A week of orders, one in ten still an open bill.
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 5000; ++i) {
            const Decimal128 total(qint64(10000 + i % 40 * 2500));
            Order order(objectdb::ObjectId::generate(), total, zero, zero, zero, zero, zero, zero, zero, zero, zero, zero,
                        zero, zero, total, 0);
            order.setDate(objectdb::Timestamp::fromDateTime(now.addSecs(-qint64(i) * 120)));
            order.setStatus(i % 10 == 0 ? QStringLiteral("OPEN") : QStringLiteral("PAID"));
            Realms::get().add(order);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QUORVEL_ASSETS_DIR"))
        qputenv("QUORVEL_ASSETS_DIR", QUORVEL_SOURCE_ASSETS);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    BasePreferences::getInstance().init(dir.path() + QStringLiteral("/preferences.json"));
    Realms::setPath(dir.path() + QStringLiteral("/bench.odb"));
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    router::Navigator::setAnimationsEnabled(false);
    fillLargeOutlet();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Realms::reset();
    return 0;
}

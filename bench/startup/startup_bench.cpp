// Start-up to the first drawn frame, each time as a program started afresh: signed out (the
// sign-in screen) and signed in to an outlet with 20,000 items and 5,000 stored orders (the home
// dashboard), beside a bare Qt program that opens an empty window of the same size, all in the
// same run and on the offscreen platform. A child program prints "frame" once its window is shown
// and drawn; the time runs from starting it to that line (its closing down is left out).
//
// The application runs as the program does: the host's window loads the built application
// library, with its data folder under a temporary home. Its servers are set to a closed port on
// loopback, so nothing leaves the machine.

#include "base/src/storage/base_preferences.h"
#include "bench/run_checked.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/shell/home/home_bloc.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using objectdb::Decimal128;

// The two data folders' homes, made in main().
QString g_signedOutHome;
QString g_signedInHome;

QString besideBenchmark(const char* program)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(program);
}

QProcessEnvironment childEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    }
    for (const char* server : {"QUORVEL_API_SERVER", "QUORVEL_SALE_SERVER", "QUORVEL_BACKOFFICE_SERVER"}) {
        env.insert(QLatin1String(server), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QLatin1String(server) + QStringLiteral("_BACKUP"), QStringLiteral("http://127.0.0.1:9"));
    }
    return env;
}

// Starts the child and waits for its "frame" line; the time is the benchmark's. With `shows`,
// the frame must hold that screen (the widget of that object name, visible).
void timeFirstFrames(benchmark::State& state, const QString& program, const QStringList& arguments, const QString& home,
                     const QString& shows = {})
{
    QProcessEnvironment env = childEnvironment(home);
    if (!shows.isEmpty())
        env.insert(QStringLiteral("STARTUP_FRAME_SHOWS"), shows);
    const QByteArray expected = shows.isEmpty() ? QByteArray("frame") : "frame " + shows.toUtf8();
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(program, arguments);
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(60000)) {
                state.SkipWithError("the program ended or hung before its first frame");
                return;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (const QByteArray said = child.readLine().trimmed(); said != expected) {
            state.SkipWithError(("the program said \"" + said + "\", not \"" + expected + "\"").constData());
            return;
        }
        child.waitForFinished(60000);
    }
}

void BM_BareProgram(benchmark::State& state)
{
    timeFirstFrames(state, besideBenchmark("startup_bare_window"), {}, {});
}
BENCHMARK(BM_BareProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SignInFirstFrame(benchmark::State& state)
{
    timeFirstFrames(state, besideBenchmark("startup_first_frame_host"), {QStringLiteral(QUORVEL_DATA_FOLDER)},
                    g_signedOutHome, QStringLiteral("signInPage"));
}
BENCHMARK(BM_SignInFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HomeDashboardFirstFrame(benchmark::State& state)
{
    timeFirstFrames(state, besideBenchmark("startup_first_frame_host"), {QStringLiteral(QUORVEL_DATA_FOLDER)},
                    g_signedInHome, QStringLiteral("home_page"));
}
BENCHMARK(BM_HomeDashboardFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The dashboard's figures alone (cards, week chart, best sellers), read from the same orders.
void BM_HomeFigures(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        const HomeFigures figures = HomeBloc::figures(now);
        // One open bill in ten of the 5,000 orders, and a week of sales spread over the chart.
        qint64 week = 0;
        for (const HomeChartPoint& point : figures.series)
            week += point.value;
        if (figures.openBills.value != 500 || figures.series.size() != 7 || week <= 0) {
            state.SkipWithError("the figures are not those of the stored orders");
            return;
        }
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_HomeFigures)->Unit(benchmark::kMillisecond);

void fillLargeOutlet()
{
    const Decimal128 zero;
    Realms::get().write([&] {
        for (qint64 i = 1; i <= 20000; ++i)
            Realms::get().add(Item(i, Decimal128(qint64(5000 + i % 50 * 500)), 1, false, false, false, false, false,
                                   {.categoryId = 100 + i % 20,
                                    .name = QStringLiteral("Item %1").arg(i),
                                    .categoryName = QStringLiteral("Kategori %1").arg(i % 20)}));
        // A week of orders of two lines each, one in ten still an open bill.
        const QDateTime now = QDateTime::currentDateTime();
        auto line = [](qint64 temporaryId, qint64 itemId, qint64 quantity) {
            const Decimal128 price(qint64(5000 + itemId % 50 * 500));
            return OrderDetail(
                false, Decimal128(quantity), price, Decimal128(), price, price, false, QStringLiteral("PB1"),
                {.temporaryId = temporaryId,
                 .item = OrderDetailItem(itemId, QStringLiteral("Item %1").arg(itemId), 100 + itemId % 20,
                                         QStringLiteral("Kategori %1").arg(itemId % 20))});
        };
        for (int i = 0; i < 5000; ++i) {
            const Decimal128 total(qint64(10000 + i % 40 * 2500));
            Order order(objectdb::ObjectId::generate(), total, zero, total, zero, zero, zero, zero, zero, zero, zero,
                        zero, total, zero, zero, 0);
            order.setDate(objectdb::Timestamp::fromDateTime(now.addSecs(-qint64(i) * 120)));
            order.setStatus(i % 10 == 0 ? QStringLiteral("OPEN") : QStringLiteral("PAID"));
            order.details() = {line(1, 1 + i % 30, 1 + i % 3), line(2, 1 + (i * 7) % 200, 1)};
            Realms::get().add(order);
        }
    });
}

// The data folder of a program run under `home` (as the program names it).
QString dataFolder(const QString& home)
{
    const QString folder = home + QStringLiteral("/data/com.halvaro/quorvel");
    QDir().mkpath(folder);
    return folder;
}

// Signed in to the large outlet: its database, the session and the chosen outlet.
void prepareSignedIn(const QString& home)
{
    const QString folder = dataFolder(home);
    BasePreferences::getInstance().init(folder + QStringLiteral("/preferences.json"));
    Realms::setPath(folder + QStringLiteral("/default.odb"));
    fillLargeOutlet();
    Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("bench-session"));
    // The outlet as the server describes it, which the program reads back at start.
    Preferences::setString(PreferenceKey::OUTLET,
                           QStringLiteral(R"({"id": 10, "version": 1, "name": "Outlet Besar"})"));
    if (!Privates::authenticated() || Privates::currentOutlet().name != QLatin1String("Outlet Besar"))
        qFatal("startup_bench: the signed-in outlet was not stored");
    // Closed as the program leaves it when it ends: the database file whole, without a write-ahead
    // log that each start would first have to read. The figures' case opens it again.
    Realms::reset();
    if (QFileInfo::exists(Realms::path() + QStringLiteral("-wal")))
        qFatal("startup_bench: the database was not closed");
}

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir signedOut;
    QTemporaryDir signedIn;
    g_signedOutHome = signedOut.path();
    g_signedInHome = signedIn.path();
    dataFolder(g_signedOutHome);
    prepareSignedIn(g_signedInHome);

    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    Realms::reset();
    return status;
}

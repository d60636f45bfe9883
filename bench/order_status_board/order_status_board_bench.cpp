// The order status board of a busy kitchen, 50 open tickets of five lines each, in the kit's
// look: the time from opening the board to its first frame, and the time from one finished
// quantity stored (as a display reports it) to the board's next frame. Each run checks what
// the board shows against what was stored.

#include "bench/run_checked.h"
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_card.h"
#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_detail_widget.h"
#include "quorvel/module/device_setup/order_status_board/order_status_board_page.h"
#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

constexpr int kTickets = 50;
constexpr int kLines = 5;

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

qint64 lineId(int ticket, int line)
{
    return qint64(ticket) * 10 + line + 1;
}

void storeTickets()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Realms::setPath(tmp().path() + QStringLiteral("/board.odb"));
    Realms::reset();
    BasePreferences::getInstance().init(tmp().path() + QStringLiteral("/preferences.json"));
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    BaseTheme::apply();
    const QDateTime start = QDate::currentDate().startOfDay().addSecs(10 * 3600);
    Realms::get().write([&] {
        for (int t = 0; t < kTickets; ++t) {
            FulfillmentTicketPayload p;
            p.number = QStringLiteral("TRX-%1").arg(t, 4, 10, QLatin1Char('0'));
            p.date = objectdb::Timestamp::fromDateTime(start.addSecs(t * 60));
            p.channel = QStringLiteral("INSTORE");
            p.customer = QStringLiteral("Budi Santoso");
            p.facility = QString::number(t % 12 + 1);
            p.facilityLabel = QStringLiteral("Meja");
            for (int l = 0; l < kLines; ++l)
                p.details.append({lineId(t, l),
                                  QStringLiteral("Nasi Goreng Spesial %1").arg(l),
                                  l % 2 ? QStringLiteral("Makanan") : QStringLiteral("Minuman"),
                                  2,
                                  QStringLiteral("Tanpa bawang goreng"),
                                  {{1, QStringLiteral("Pedas"), 5, QStringLiteral("Level"), 1},
                                   {2, QStringLiteral("Telur"), 6, QStringLiteral("Tambahan"), 1},
                                   {3, QStringLiteral("Keju"), 6, QStringLiteral("Tambahan"), 1}}});
            FulfillmentTicketDao::insertOrUpdate(p);
        }
    });
}

// The finished quantity the board shows for one line; -1 when the line is not on the board.
qint64 shownFinished(const OrderStatusBoardPage& page, qint64 id)
{
    for (FulfillmentTicketCard* card : page.cards())
        for (FulfillmentTicketDetailWidget* line : card->lines())
            if (line->detail().id() == id)
                return line->detail().finishedQuantity();
    return -1;
}

void BM_OrderStatusBoardFirstFrame(benchmark::State& state)
{
    storeTickets();
    for (auto _ : state) {
        OrderStatusBoardPage page;
        page.resize(1280, 720);
        page.show();
        const QImage frame = page.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        if (page.cards().size() != kTickets) {
            state.SkipWithError("the board does not show every open ticket");
            break;
        }
    }
    state.counters["cards"] = kTickets;
}
BENCHMARK(BM_OrderStatusBoardFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrderStatusBoardKitchenUpdate(benchmark::State& state)
{
    storeTickets();
    OrderStatusBoardPage page;
    page.resize(1280, 720);
    page.show();
    (void)page.grab();
    qint64 quantity = 0;
    int n = 0;
    for (auto _ : state) {
        // Lines of tickets on screen and off it, one report at a time.
        const qint64 id = lineId(n % kTickets, n % kLines);
        quantity = shownFinished(page, id) == 1 ? 0 : 1;
        ++n;
        OrderFulfillmentDisplayDao::updateFinishedQuantity(quantity, id);
        QDeadlineTimer deadline(5000);
        while (shownFinished(page, id) != quantity && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        const QImage frame = page.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        if (shownFinished(page, id) != quantity || page.cards().size() != kTickets) {
            state.SkipWithError("the board does not show the reported quantity");
            break;
        }
    }
}
BENCHMARK(BM_OrderStatusBoardKitchenUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The sale screen over an outlet of 5,000, 20,000 and 80,000 items (or the counts "--items=" or
// QUORVEL_BENCH_ITEMS names), beside plain list views over the same names in the same run:
//   - opening: from nothing to the first drawn frame (the catalogue read from the database, the
//     screen built, laid out and painted), beside a QListView fed two ways: by the names of
//     fully decoded records (the object database's list), and by a bare "SELECT name" (the
//     floor: what showing 80,000 names costs at all);
//   - one keystroke in the search field: from the key to the redrawn grid.
// Each benchmark checks what it drew: the rows the grid holds after the open and the keystroke.
// The ratios to the baselines are printed after the table.

#include "bench/checked_pause.h"
#include "bench/item_counts.h"
#include "bench/ratio_reporter.h"
#include "bench/run_checked.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/sale/sale/sale_catalogue.h"
#include "quorvel/module/sale/sale/sale_page.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/version_dao.h"

#include "base/src/list/base_grid_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

// The name of the item numbered `n` of `count`: zero-padded to the digits of the largest number,
// so that names sort as numbers and "Item 1" leads about a tenth of them at every size.
QString itemName(int n, int count)
{
    const int digits = int(QString::number(std::max(count - 1, 0)).size());
    return QStringLiteral("Item %1").arg(n, digits, 10, QLatin1Char('0'));
}

api::VersioningItemResponse catalogue(int count)
{
    api::VersioningItemResponse p;
    p.details.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        api::VersioningItem it;
        it.id = i + 2; // 1 is the deposit top-up's
        it.categoryId = 2 + i % 40;
        it.categoryName = QStringLiteral("Category %1").arg(i % 40);
        it.name = itemName(int((qint64(i) * 7919) % count), count);
        it.code = QStringLiteral("899%1").arg(i, 10, 10, QLatin1Char('0'));
        it.price = api::Number(15000.0 + i % 100);
        it.uom = QStringLiteral("pcs");
        it.favorite = i % 10 == 0;
        it.version = 1;
        api::VersioningItemChannel ch;
        ch.channelId = 1;
        ch.price = api::Number(16000.0);
        it.channels.push_back(ch);
        p.details.push_back(std::move(it));
    }
    return p;
}

// The outlet with `count` items: one database per count, filled once, the outlet chosen once.
void setUpOutlet(int count)
{
    static int stored = 0;
    if (stored == count)
        return;
    if (stored == 0) {
        qputenv("XDG_DATA_HOME", tmp().path().toUtf8());
        BasePreferences::getInstance().init(tmp().path() + QStringLiteral("/prefs.json"));
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        BaseTheme::apply();
    }
    Realms::setPath(tmp().path() + QStringLiteral("/sale-%1.odb").arg(count));
    Realms::reset();
    if (Realms::get().count<Item>() == 0)
        ItemDao::insertOrUpdate(VersionKey::ITEM, catalogue(count));
    stored = count;
    api::OutletItem outlet;
    outlet.id = 1;
    outlet.name = QStringLiteral("Bench outlet");
    outlet.deposit = true;
    outlet.defaultChannelId = 1;
    api::ChannelItem instore;
    instore.id = 1;
    instore.name = QStringLiteral("INSTORE");
    outlet.channels = {instore};
    Privates::setCurrentOutlet(outlet);
}

// The names, read from the database through whole records (the object database's list).
QStringList decodedNames()
{
    QStringList names;
    for (const Item& item : Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(name ASC)")))
        names << item.name().value_or(QString());
    return names;
}

// The names alone, read by hand-written SQL: nothing is decoded but the one column shown.
QStringList selectedNames()
{
    QStringList names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Realms::get().handle(), "SELECT name FROM Item ORDER BY name COLLATE NOCASE, rowid", -1, &st,
                           nullptr)
        != SQLITE_OK)
        return names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                   sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    return names;
}

// One keystroke as the keyboard sends it: press and release.
void keystroke(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// A window's first drawn frame: laid out and painted once, as it would reach the screen.
void drawFrame(QWidget* window)
{
    window->show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window->grab().cacheKey());
}

void BM_SaleScreen_OpenToFirstFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    setUpOutlet(count);
    for (auto _ : state) {
        auto* page = new SalePage;
        page->resize(1280, 720);
        drawFrame(page);
        state.PauseTiming();
        const int rows = page->catalogueModel()->rowCount();
        const bool shown = rows == count + 1 && page->catalogueGrid() && page->catalogueGrid()->columns() >= 2;
        state.counters["decoded_rows"] = double(page->catalogueModel()->decodeCount());
        delete page;
        QCoreApplication::processEvents();
        if (!bench::resumeIfHeld(state, shown, "the grid does not show the catalogue"))
            break;
    }
}

// A plain list view over the names `names` reads, opened to its first frame.
void openPlainList(benchmark::State& state, QStringList (*names)())
{
    const int count = int(state.range(0));
    setUpOutlet(count);
    for (auto _ : state) {
        auto* window = new QWidget;
        window->resize(1280, 720);
        auto* column = new QVBoxLayout(window);
        auto* view = new QListView(window);
        view->setUniformItemSizes(true);
        view->setModel(new QStringListModel(names(), view));
        column->addWidget(view);
        drawFrame(window);
        state.PauseTiming();
        const QAbstractItemModel* model = view->model();
        const bool shown = model->rowCount() == count && model->index(0, 0).data().toString() == itemName(0, count);
        delete window;
        QCoreApplication::processEvents();
        if (!bench::resumeIfHeld(state, shown, "the list does not show the names"))
            break;
    }
}

void BM_PlainListDecoded_OpenToFirstFrame(benchmark::State& state)
{
    openPlainList(state, decodedNames);
}

void BM_PlainListSelectName_OpenToFirstFrame(benchmark::State& state)
{
    openPlainList(state, selectedNames);
}

// The rows a search for text leaves, counted the plain way.
int expectedRows(const sale::Catalogue& c, const QString& text)
{
    int n = 0;
    for (const Item& item : c.items)
        n += (item.code().value_or(QString()) + item.name().value_or(QString())).contains(text, Qt::CaseInsensitive);
    return n;
}

void BM_SaleScreen_SearchKeystroke(benchmark::State& state)
{
    setUpOutlet(int(state.range(0)));
    auto* page = new SalePage;
    page->resize(1280, 720);
    drawFrame(page);
    auto* edit = page->findChild<QLineEdit*>(QStringLiteral("itemSearch"));
    if (!edit) {
        state.SkipWithError("no search field");
        return;
    }
    // Alternating "Item 1" + "2" and back: each keystroke narrows or widens thousands of rows.
    edit->setFocus();
    edit->setText(QStringLiteral("Item 1"));
    edit->end(false);
    const int wide = expectedRows(page->catalogue(), QStringLiteral("Item 1"));
    const int narrow = expectedRows(page->catalogue(), QStringLiteral("Item 12"));
    bool typed = false;
    for (auto _ : state) {
        if (!typed)
            keystroke(edit, Qt::Key_2, QStringLiteral("2"));
        else
            keystroke(edit, Qt::Key_Backspace, {});
        page->catalogueGrid()->viewport()->repaint();
        typed = !typed;
        state.PauseTiming();
        if (!bench::resumeIfHeld(state, page->catalogueModel()->rowCount() == (typed ? narrow : wide) && wide > 0,
                                 "the grid does not show the search's rows"))
            break;
    }
    state.counters["rows_after_key"] = double(narrow);
    delete page;
}

void BM_PlainList_SearchKeystroke(benchmark::State& state)
{
    setUpOutlet(int(state.range(0)));
    QWidget window;
    window.resize(1280, 720);
    auto* column = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* view = new QListView(&window);
    view->setUniformItemSizes(true);
    auto* source = new QStringListModel(decodedNames(), view);
    auto* proxy = new QSortFilterProxyModel(view);
    proxy->setSourceModel(source);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    view->setModel(proxy);
    QObject::connect(edit, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);
    column->addWidget(edit);
    column->addWidget(view);
    drawFrame(&window);
    edit->setFocus();
    edit->setText(QStringLiteral("Item 1"));
    edit->end(false);
    const auto matching = [&](const QString& text) { return int(source->stringList().filter(text).size()); };
    const int wide = matching(QStringLiteral("Item 1"));
    const int narrow = matching(QStringLiteral("Item 12"));
    bool typed = false;
    for (auto _ : state) {
        if (!typed)
            keystroke(edit, Qt::Key_2, QStringLiteral("2"));
        else
            keystroke(edit, Qt::Key_Backspace, {});
        view->viewport()->repaint();
        typed = !typed;
        state.PauseTiming();
        if (!bench::resumeIfHeld(state, proxy->rowCount() == (typed ? narrow : wide) && wide > 0,
                                 "the list does not show the search's rows"))
            break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One size at a time: its database is opened once for the four cases.
    for (int count : bench::itemCounts(argc, argv, {5000, 20000, 80000})) {
        benchmark::RegisterBenchmark("BM_SaleScreen_OpenToFirstFrame", BM_SaleScreen_OpenToFirstFrame)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark("BM_PlainListDecoded_OpenToFirstFrame", BM_PlainListDecoded_OpenToFirstFrame)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark("BM_PlainListSelectName_OpenToFirstFrame", BM_PlainListSelectName_OpenToFirstFrame)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark("BM_SaleScreen_SearchKeystroke", BM_SaleScreen_SearchKeystroke)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(40);
        benchmark::RegisterBenchmark("BM_PlainList_SearchKeystroke", BM_PlainList_SearchKeystroke)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(40);
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({{"BM_SaleScreen_OpenToFirstFrame", "BM_PlainListDecoded_OpenToFirstFrame"},
                                   {"BM_SaleScreen_OpenToFirstFrame", "BM_PlainListSelectName_OpenToFirstFrame"},
                                   {"BM_SaleScreen_SearchKeystroke", "BM_PlainList_SearchKeystroke"}});
    const int status = bench::runChecked(&reporter);
    benchmark::Shutdown();
    return status;
}

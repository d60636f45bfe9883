// The sale screen over an outlet of 20,000 items, beside a plain QListView over the same 20,000
// names in the same run:
//   - opening: from nothing to the first drawn frame (the catalogue read from the database, the
//     screen built, laid out and painted);
//   - one keystroke in the search field: from the key to the redrawn grid.
// Each benchmark checks what it drew: the rows the grid holds after the open and the keystroke.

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

namespace {

constexpr int kItems = 20000;

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

api::VersioningItemResponse catalogue()
{
    api::VersioningItemResponse p;
    p.details.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        api::VersioningItem it;
        it.id = i + 2; // 1 is the deposit top-up's
        it.categoryId = 2 + i % 40;
        it.categoryName = QStringLiteral("Category %1").arg(i % 40);
        it.name = QStringLiteral("Item %1").arg((i * 7919) % kItems, 5, 10, QLatin1Char('0'));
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

void setUpOutlet()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("XDG_DATA_HOME", tmp().path().toUtf8());
    BasePreferences::getInstance().init(tmp().path() + QStringLiteral("/prefs.json"));
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    BaseTheme::apply();
    Realms::setPath(tmp().path() + QStringLiteral("/sale.odb"));
    Realms::reset();
    ItemDao::insertOrUpdate(VersionKey::ITEM, catalogue());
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

// The names, read from the database the way a plain list would.
QStringList storedNames()
{
    QStringList names;
    names.reserve(kItems);
    for (const Item& item : Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(name ASC)")))
        names << item.name().value_or(QString());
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

void BM_SaleScreen_OpenToFirstFrame20k(benchmark::State& state)
{
    setUpOutlet();
    for (auto _ : state) {
        auto* page = new SalePage;
        page->resize(1280, 720);
        drawFrame(page);
        state.PauseTiming();
        const int rows = page->catalogueModel()->rowCount();
        if (rows != kItems + 1 || !page->catalogueGrid() || page->catalogueGrid()->columns() < 2)
            state.SkipWithError("the grid does not show the catalogue");
        state.counters["decoded_rows"] = double(page->catalogueModel()->decodeCount());
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_PlainList_OpenToFirstFrame20k(benchmark::State& state)
{
    setUpOutlet();
    for (auto _ : state) {
        auto* window = new QWidget;
        window->resize(1280, 720);
        auto* column = new QVBoxLayout(window);
        auto* view = new QListView(window);
        view->setUniformItemSizes(true);
        view->setModel(new QStringListModel(storedNames(), view));
        column->addWidget(view);
        drawFrame(window);
        state.PauseTiming();
        if (view->model()->rowCount() != kItems)
            state.SkipWithError("the list does not show the names");
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The rows a search for text leaves, counted the plain way.
int expectedRows(const sale::Catalogue& c, const QString& text)
{
    int n = 0;
    for (const Item& item : c.items)
        n += (item.code().value_or(QString()) + item.name().value_or(QString())).contains(text, Qt::CaseInsensitive);
    return n;
}

void BM_SaleScreen_SearchKeystroke20k(benchmark::State& state)
{
    setUpOutlet();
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
        if (page->catalogueModel()->rowCount() != (typed ? narrow : wide))
            state.SkipWithError("the grid does not show the search's rows");
        state.ResumeTiming();
    }
    state.counters["rows_after_key"] = double(narrow);
    delete page;
}

void BM_PlainList_SearchKeystroke20k(benchmark::State& state)
{
    setUpOutlet();
    QWidget window;
    window.resize(1280, 720);
    auto* column = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* view = new QListView(&window);
    view->setUniformItemSizes(true);
    auto* source = new QStringListModel(storedNames(), view);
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
    bool typed = false;
    for (auto _ : state) {
        if (!typed)
            keystroke(edit, Qt::Key_2, QStringLiteral("2"));
        else
            keystroke(edit, Qt::Key_Backspace, {});
        view->viewport()->repaint();
        typed = !typed;
        state.PauseTiming();
        if (proxy->rowCount() == 0)
            state.SkipWithError("the list shows nothing");
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SaleScreen_OpenToFirstFrame20k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainList_OpenToFirstFrame20k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaleScreen_SearchKeystroke20k)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlainList_SearchKeystroke20k)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The kit's list and grid views over a LiveListModel: taps and Enter activate the right row,
// the grid reflows with the width, the empty state shows while there are no rows, a view of
// 20,000 rows decodes only what it shows, and pictures of the grid in light and dark.
#include "tests/base/list/list_fixture.h"

#include "base/src/list/base_grid_view.h"
#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "tests/support/temp_dirs.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

using objectdb::Update;

namespace {

// Runs the event loop three times, so that work posted while earlier events were handled, such as
// a relayout after a model update, has also run before a test measures the views.
void settleViews()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Each test starts with fresh preferences, both colour schemes and the theme applied, an empty
// product database, and a page widget that owns the views under test.
class ListViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs"))
                                            + QStringLiteral("/prefs.json"));
        // THEME_MODE 1 is the value the picture test below uses for light.
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), 1);
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        BaseTheme::apply();
        db = openProducts();
        page = std::make_unique<QWidget>();
        page->setObjectName(QStringLiteral("page"));
        page->setProperty("kit", QStringLiteral("page"));
        layout = new QVBoxLayout(page.get());
        // With no margins the view added to the layout gets the page's whole 900x600.
        layout->setContentsMargins(0, 0, 0, 0);
        page->resize(900, 600);
    }
    // The page owns the views and their models, so resetting it destroys them; settling afterwards
    // runs whatever the destruction posted before the next test starts.
    void TearDown() override
    {
        page.reset();
        settleViews();
    }

    // Adds a View over model to the page, shows the page and settles, so the view has its real
    // geometry before the caller measures rows.
    template <class View> View* show(LiveListModel* model)
    {
        auto* view = new View(page.get());
        view->setModel(model);
        layout->addWidget(view);
        page->show();
        settleViews();
        return view;
    }
    // The model is parented to the page, so it lives until TearDown.
    LiveListModel* productsModel() { return LiveListModel::over(byPosition(*db), productRoles, page.get()); }
    void click(BaseListView* view, int row)
    {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // Fails instead of clicking when the row's centre is off the viewport, printing the row's
        // rectangle and the viewport's size; ASSERT_TRUE returns only from this helper, so the
        // caller carries on and its own checks then fail.
        ASSERT_TRUE(view->viewport()->rect().contains(rect.center()))
            << "row " << row << " is on screen: " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
            << rect.height() << " in " << view->viewport()->width() << "x" << view->viewport()->height();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    std::shared_ptr<objectdb::Database> db;
    std::unique_ptr<QWidget> page;
    QVBoxLayout* layout = nullptr;
};

TEST_F(ListViewsTest, ATapOrEnterOnAnEnabledRowActivatesIt)
{
    addProducts(*db, 10);
    // Product 5 is replaced in place with hidden set, so there are still ten rows and row 4
    // (position 50 sorts fifth) is disabled through productRoles.
    db->write([&] { db->add(Product(5, QStringLiteral("Hidden"), 50, 1, true), Update::Modified); });
    auto* list = show<BaseListView>(productsModel());
    EXPECT_EQ(list->objectName(), "listView");
    QSignalSpy activated(list, &BaseListView::rowActivated);

    // Rows 3 and 6 hold products 4 and 7, both enabled; each activation carries the row number.
    click(list, 3);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 3);
    EXPECT_EQ(list->currentIndex().row(), 3);

    // Enter activates the current row, which is set here without a click.
    list->setCurrentIndex(list->model()->index(6, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 6);

    click(list, 4); // the hidden product
    // A click on a disabled row emits nothing.
    EXPECT_EQ(activated.size(), 0);
    // Rows are 64 pixels high, the height the icon test below paints its row at.
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), 64);
}

TEST_F(ListViewsTest, GridTilesReflowWithTheWidthAndATapActivatesTheTile)
{
    addProducts(*db, 40);
    auto* grid = show<BaseGridView>(productsModel());
    EXPECT_EQ(grid->objectName(), "gridView");
    // At a width of 900 the grid must fit at least four columns.
    const int columns = grid->columns();
    ASSERT_GE(columns, 4);
    // Counts the tiles that share the first tile's top edge, which is the width of the first line
    // as actually laid out.
    int onFirstLine = 0;
    while (grid->visualRect(grid->model()->index(onFirstLine, 0)).top()
           == grid->visualRect(grid->model()->index(0, 0)).top())
        ++onFirstLine;
    EXPECT_EQ(onFirstLine, columns) << "the grid lays out the columns it computed";
    // The width left over after the columns must be less than one minimum tile, or another column
    // would have fitted.
    EXPECT_LT(grid->viewport()->width() - columns * grid->gridSize().width(), grid->minimumTileWidth())
        << "tiles fill the width";
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    const QRect nextLine = grid->visualRect(grid->model()->index(columns, 0));
    EXPECT_EQ(second.top(), first.top());
    // Tiles touch with no gap: the second starts one pixel right of the first's right edge.
    EXPECT_EQ(second.left(), first.right() + 1);
    EXPECT_GT(nextLine.top(), first.top());
    EXPECT_EQ(nextLine.left(), first.left());
    EXPECT_GE(first.width(), grid->minimumTileWidth());

    QSignalSpy activated(grid, &BaseListView::rowActivated);
    // Row columns + 2 is the third tile on the second line.
    click(grid, columns + 2);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), columns + 2);

    // At a width of 400 only two columns fit, so row 2 starts the second line and row 3 is its
    // second tile.
    page->resize(400, 600);
    settleViews();
    EXPECT_EQ(grid->columns(), 2);
    EXPECT_GT(grid->visualRect(grid->model()->index(2, 0)).top(), grid->visualRect(grid->model()->index(0, 0)).top());
    click(grid, 3);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 3);
}

// A list first laid out wider than it ends up (a page built before its sheet has its size, a
// window made narrower) keeps every row inside its width, so what a row shows at its end stays
// in sight; 20,000 rows re-lay out without decoding them.
TEST_F(ListViewsTest, RowsFollowTheListWhenItGetsNarrower)
{
    addProducts(*db, 20000);
    auto* model = productsModel();
    auto* list = show<BaseListView>(model);
    // Decodes are counted from here on, so the first layout's decodes are not charged to the
    // resizes.
    const quint64 decoded = model->decodeCount();
    // The widths go down and back up; after each resize rows 0 and 3 must end at the viewport's
    // right edge.
    for (int width : {500, 320, 700}) {
        page->resize(width, 600);
        settleViews();
        for (int row : {0, 3}) {
            const QRect rect = list->visualRect(model->index(row, 0));
            EXPECT_EQ(rect.right(), list->viewport()->rect().right())
                << "row " << row << " at width " << width << " rect " << rect.x() << "+" << rect.width();
        }
    }
    // Three resizes of at most 20 rows on screen each allow 60 new decodes out of 20,000 rows.
    EXPECT_LE(model->decodeCount() - decoded, quint64(3 * 20)) << "only the rows on screen are decoded";
}

TEST_F(ListViewsTest, TheEmptyStateShowsWhileThereAreNoRows)
{
    // The database is empty, so the empty-state label shows as soon as its text is set.
    auto* list = show<BaseListView>(productsModel());
    list->setEmptyText(QStringLiteral("No products yet"));
    QLabel* empty = list->findChild<QLabel*>(QStringLiteral("emptyState"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), "No products yet");

    // The model follows the database's commits; settling lets the view see the new rows and hide
    // the label.
    addProducts(*db, 2);
    settleViews();
    EXPECT_FALSE(empty->isVisible());
    db->write([&] { db->removeAll<Product>(); });
    settleViews();
    EXPECT_TRUE(empty->isVisible());
}

TEST_F(ListViewsTest, TwentyThousandRowsDecodeOnlyWhatIsOnScreen)
{
    addProducts(*db, 20000);
    // A larger page than SetUp's gives more columns and lines for the bound.
    page->resize(1280, 800);
    auto* model = productsModel();
    auto* grid = show<BaseGridView>(model);
    ASSERT_EQ(model->rowCount(), 20000);
    const int tileHeight = grid->gridSize().height();
    // A screenful is the columns times the whole tile lines in the viewport, plus two lines for
    // those partly shown; 6 columns, a viewport 600 high and tiles 200 high give 6 * (3 + 2) = 30.
    const int screenful = grid->columns() * (grid->viewport()->height() / tileHeight + 2);
    EXPECT_GT(model->decodeCount(), 0u);
    EXPECT_LE(model->decodeCount(), quint64(screenful)) << "the first screen decodes only its tiles";

    const quint64 before = model->decodeCount();
    // Scrolling to the end may decode at most one more screenful, and the last row must then be on
    // screen.
    grid->scrollToBottom();
    settleViews();
    EXPECT_LE(model->decodeCount() - before, quint64(screenful));
    EXPECT_TRUE(grid->visualRect(model->index(19999)).intersects(grid->viewport()->rect()));

    // A commit far away from what shows decodes nothing again.
    const quint64 shown = model->decodeCount();
    // Product 10 sits at position 100, row 9, far above the last rows now shown, so changing it
    // must not decode anything.
    Product p = *db->find<Product>(qint64(10));
    p.setName(QStringLiteral("Changed"));
    db->write([&] { db->add(p, Update::Modified); });
    settleViews();
    EXPECT_EQ(model->decodeCount(), shown);
}

// Roles with a picture for every third product, for the pictures of the grid.
LiveListModel::Roles pictureRoles(const Product& p)
{
    LiveListModel::Roles roles = productRoles(p);
    roles[ListRole::Subtitle] = p.id() % 2 ? QStringLiteral("Minuman") : QStringLiteral("Makanan ringan");
    if (p.id() % 3 == 0) {
        QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient g(0, 0, 160, 120);
        g.setColorAt(0, QColor::fromHsv(int(p.id() * 37 % 360), 160, 230));
        g.setColorAt(1, QColor::fromHsv(int(p.id() * 37 % 360), 220, 120));
        painter.fillRect(image.rect(), g);
        painter.setBrush(QColor(255, 255, 255, 140));
        painter.setPen(Qt::NoPen);
        // A half-transparent white disc sits over the middle of the gradient.
        painter.drawEllipse(QPointF(80, 60), 30, 30);
        roles[ListRole::Image] = image;
    }
    return roles;
}

TEST_F(ListViewsTest, PicturesOfTheGridAndTheListInLightAndDark)
{
    db->write([&] {
        const QStringList names{"Es Kopi Susu Gula Aren",
                                "Teh Tarik",
                                "Roti Bakar Cokelat Keju Spesial Dengan Topping",
                                "Nasi Goreng",
                                "Air Mineral",
                                "Kentang Goreng",
                                "Pisang Goreng",
                                "Mie Ayam Bakso",
                                "Jus Alpukat",
                                "Croissant",
                                "Donat Gula",
                                "Sate Ayam"};
        for (int i = 0; i < names.size(); ++i)
            db->add(Product(i + 1, names[i], i, 12000 + 1500 * i, i == 4));
    });
    page->resize(900, 620);
    // The grid and the list below it each get their own model over the same query; with row 1
    // current in the grid and row 2 in the list, both pictures show a current entry.
    auto* grid = show<BaseGridView>(LiveListModel::over(byPosition(*db), pictureRoles, page.get()));
    grid->setCurrentIndex(grid->model()->index(1, 0));
    auto* list = new BaseListView(page.get());
    list->setModel(LiveListModel::over(byPosition(*db), pictureRoles, page.get()));
    // The list keeps 200 pixels and leaves the rest of the 620-high page to the grid.
    list->setFixedHeight(200);
    list->setCurrentIndex(list->model()->index(2, 0));
    layout->addWidget(list);
    settleViews();

    for (const bool dark : {false, true}) {
        // The theme is applied again and the views settled before each grab, so the picture shows
        // the new colours.
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), dark ? 2 : 1);
        BaseTheme::apply();
        settleViews();
        const QImage image = page->grab().toImage();
        const QString path = QStringLiteral("/tmp/base_list_grid_%1.png").arg(dark ? "dark" : "light");
        // Each picture is written to a file to be looked at; a failed save fails the test.
        ASSERT_TRUE(image.save(path));
        // The page's surface shows between the tiles: light is bright, dark is dark.
        const QColor gap = image.pixelColor(2, 2);
        EXPECT_EQ(gap.lightness() > 128, !dark) << path.toStdString();
    }
}

TEST_F(ListViewsTest, ColumnsShareTheRowByWeightAndCellsTakeTheirOwnColour)
{
    // A 432-wide row split by the weights 1, 2 and 1.
    const QList<QRect> cells = TileDelegate::columnRects(QRect(0, 0, 432, 40), {1, 2, 1});
    ASSERT_EQ(cells.size(), 3);
    // The first cell starts 16 in from the row's left edge and the last ends no more than 16
    // before its right edge.
    EXPECT_EQ(cells[0].left(), 16);
    EXPECT_LT(cells[0].right(), cells[1].left());
    EXPECT_LT(cells[1].right(), cells[2].left());
    // Shares by weight, each less the gap of 8 before the next cell.
    EXPECT_NEAR(cells[1].width() + 8, 2 * (cells[0].width() + 8), 2);
    EXPECT_LE(cells[2].right(), 432 - 16);
    // No weights give no cells.
    EXPECT_TRUE(TileDelegate::columnRects(QRect(0, 0, 400, 40), {}).isEmpty());

    QStandardItemModel model(1, 1);
    const QColor accent(0, 160, 0);
    model.setData(model.index(0, 0),
                  QStringList{QStringLiteral("AAAA"), QStringLiteral("BBBB"), QStringLiteral("CCCC")},
                  ListRole::Columns);
    // Only the middle column gets a colour; the empty variants leave the other two in their
    // default colour.
    model.setData(model.index(0, 0), QVariantList{{}, accent, {}}, ListRole::ColumnColors);
    // The delegate paints straight into a white image with no view, so every coloured pixel comes
    // from it.
    TileDelegate delegate(TileDelegate::Shape::Row);
    delegate.setColumns({1, 2, 1});
    QImage image(432, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled;
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    // Finds any strongly green pixel in a rect; the thresholds also let antialiased edges of the
    // (0, 160, 0) text count, but not the default colour of the other columns.
    auto accentIn = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.green() > 100 && c.red() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(accentIn(cells[1]));
    EXPECT_FALSE(accentIn(cells[0]));
    EXPECT_FALSE(accentIn(cells[2]));
}

// A paint device that keeps the texts drawn on it instead of their pixels.
class TextRecorder : public QPaintDevice {
public:
    // The whole string of every text item drawn, in the order it was drawn.
    QStringList texts;

    // Hands out the same engine on each call; the engine is mutable because paintEngine is const.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Reports a 400x400, 32-bit device at 96 dpi with a pixel ratio of 1, so fonts are measured as
    // on a plain screen of that size.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 400;
        case PdmHeight:
            return 400;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Accepts every paint call and drops all but text items, whose strings it appends to the
    // device's texts; a string appears there only if it was drawn as one whole item.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device) : m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_device->texts << item.text(); }
        Type type() const override { return User; }

    private:
        TextRecorder* m_device;
    };
    // Built with this device, so the texts it records land in texts.
    mutable Engine m_engine{this};
    int m_dpi = 96;
};

// A tile's quantity badge reads whole where it fits: its pill is measured as the text is drawn.
TEST_F(ListViewsTest, ATileBadgeThatFitsReadsWhole)
{
    const QStringList badges{QStringLiteral("1 Porsi"),  QStringLiteral("12 Porsi"), QStringLiteral("1 Pcs"),
                             QStringLiteral("2,5 Kg"),   QStringLiteral("3 Gelas"),  QStringLiteral("10 Mangkuk"),
                             QStringLiteral("1 Botol"),  QStringLiteral("7 Lusin"),  QStringLiteral("100 Porsi"),
                             QStringLiteral("1 Piring"), QStringLiteral("4 Cup"),    QStringLiteral("9 Bungkus")};
    QStandardItemModel model(1, 1);
    TileDelegate delegate(TileDelegate::Shape::Tile);
    QStyleOptionViewItem option;
    // A 180x240 tile, the size the icon test paints a tile at too.
    option.rect = QRect(0, 0, 180, 240);
    option.state = QStyle::State_Enabled;
    // With the basket before the text too: the pill makes room for it.
    for (const QString& icon : {QString(), QStringLiteral("shopping_basket")}) {
        for (const QString& badge : badges) {
            model.setData(model.index(0, 0), QStringLiteral("Nasi Goreng"), ListRole::Title);
            model.setData(model.index(0, 0), badge, ListRole::Badge);
            model.setData(model.index(0, 0), icon, ListRole::BadgeIcon);
            // A new device for each paint, so texts holds only this badge's strings.
            TextRecorder device;
            QPainter painter(&device);
            delegate.paint(&painter, option, model.index(0, 0));
            painter.end();
            // An elided or split badge would be recorded as some other string and fail here.
            EXPECT_TRUE(device.texts.contains(badge))
                << badge.toStdString() << " with icon '" << icon.toStdString() << "' drawn as "
                << device.texts.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// The named icons a row or tile carries are drawn where they belong and in their colours: the
// chosen mark on the success container, initials on the tertiary one, a half-transparent kind
// icon at the row's end, a basket at the start of a tile's badge.
TEST_F(ListViewsTest, RowAndTileIconsAreDrawnInTheirColours)
{
    // A tolerance of 3 per channel lets colours through after blending roundoff, but not a
    // different colour.
    const auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
    };
    // How many pixels of rect are in (or near) colour.
    const auto count = [&](const QImage& image, const QRect& rect, const QColor& colour) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += near(image.pixelColor(x, y), colour) ? 1 : 0;
        return n;
    };
    // Paints the model's first index with the delegate into a white image of the given size.
    const auto paint = [](const TileDelegate& delegate, const QStandardItemModel& model, QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };

    TileDelegate rows(TileDelegate::Shape::Row);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("Budi Santoso"), ListRole::Title);
    model.setData(model.index(0, 0), QStringLiteral("BS"), ListRole::Placeholder);
    // The leading circle: 40 across, 16 from the row's start, centred in a row of 64.
    const QRect leading(16, 12, 40, 40);
    // Three pixels just inside the circle's left edge at mid-height (12 + 20 = 32), left of the
    // mark, where only the circle's fill shows.
    const QRect insideCircleBesideTheMark(16 + 5, 32, 3, 1);
    // The inner 20x20 of the circle, where the initials or the leading icon are drawn.
    const QRect mark = leading.adjusted(10, 10, -10, -10);

    // With no leading icon the placeholder initials are drawn on the tertiary container.
    model.setData(model.index(0, 0), int(LeadingTone::tertiary), ListRole::LeadingTone);
    QImage image = paint(rows, model, QSize(400, 64));
    EXPECT_EQ(count(image, insideCircleBesideTheMark, AppColors::tertiaryContainer()), 3);
    EXPECT_GT(count(image, mark, AppColors::onTertiaryContainer()), 0) << "the initials";

    // A leading icon takes the place of the initials and the success tone replaces tertiary, so no
    // tertiary fill may remain.
    model.setData(model.index(0, 0), QStringLiteral("check"), ListRole::LeadingIcon);
    model.setData(model.index(0, 0), int(LeadingTone::success), ListRole::LeadingTone);
    image = paint(rows, model, QSize(400, 64));
    EXPECT_EQ(count(image, insideCircleBesideTheMark, AppColors::successContainer()), 3);
    EXPECT_GT(count(image, mark, AppColors::onSuccessContainer()), 10) << "the check";
    EXPECT_EQ(count(image, leading, AppColors::tertiaryContainer()), 0);

    // The kind icon at the end, half transparent: some pixels, none in the full text colour.
    const QRect end(400 - 16 - 22, 21, 22, 22);
    // Counts every pixel that is not white, so before a trailing icon is set the count must be 0.
    const auto inked = [&](const QImage& picture) {
        int n = 0;
        for (int y = end.top(); y <= end.bottom(); ++y)
            for (int x = end.left(); x <= end.right(); ++x)
                n += picture.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(inked(image), 0);
    model.setData(model.index(0, 0), QStringLiteral("card_membership"), ListRole::TrailingIcon);
    image = paint(rows, model, QSize(400, 64));
    EXPECT_GT(inked(image), 10);
    EXPECT_EQ(count(image, end, AppColors::onSurface()), 0) << "drawn half transparent";

    // The tile's badge: the basket in the badge's text colour at its start.
    TileDelegate tiles(TileDelegate::Shape::Tile);
    QStandardItemModel tile(1, 1);
    tile.setData(tile.index(0, 0), QStringLiteral("Nasi Goreng"), ListRole::Title);
    // A blank badge text: whatever is drawn at the pill's start is the icon.
    tile.setData(tile.index(0, 0), QStringLiteral(" "), ListRole::Badge);
    // The area at the start of the badge pill where the basket is expected, 18 in and 14 down from
    // the tile's corner.
    const QRect basket(6 + 8 + 4, 6 + 8, 20, 24);
    image = paint(tiles, tile, QSize(180, 240));
    // The badge colour is counted there first without the icon, so only the icon's own pixels
    // count: at least 21 more.
    const int without = count(image, basket, AppColors::onSecondary());
    tile.setData(tile.index(0, 0), QStringLiteral("shopping_basket"), ListRole::BadgeIcon);
    image = paint(tiles, tile, QSize(180, 240));
    EXPECT_GT(count(image, basket, AppColors::onSecondary()), without + 20);
}

} // namespace

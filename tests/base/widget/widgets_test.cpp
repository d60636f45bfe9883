/*
 * Tests the shared widgets: check tiles, radio groups, the row-or-column layout, the scaffold's
 * status bodies and pull to refresh, app bars, the bottom bar and named icons. Each widget is
 * parented to home() and shown so that layout, geometry and clicks take effect. Several tests
 * check that a tap only reports the wanted value through a callback and leaves the widget
 * unchanged; the caller has to feed the new value back. Others check that text coming from data is
 * shown as plain text, and how widths below 600 px and bottom system insets change layouts.
 */
#include "tests/base/widget/kit_fixture.h"

#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/status_body.h"

#include "base/src/navigation/dimensions.h"
#include "platform/i18n/translator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <qcoro/qcorotimer.h>

namespace {

class WidgetsTest : public KitTest {};

TEST_F(WidgetsTest, CheckTileAsksForTheOppositeAndReadOnlyIgnoresTaps)
{
    QList<bool> asked;
    // The arguments after the callback are read-only false and value true. Each tap asks for the
    // opposite, false, and the tile keeps showing true.
    CheckTile* tile = BaseWidgets::check(
        QStringLiteral("Print receipt"), [&](bool v) { asked << v; }, false, true);
    tile->setParent(home());
    tile->show();
    // This taps the tile itself, apart from its checkbox; both kinds of tap reach the same
    // callback.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() - 3, tile->height() / 2));
    QTest::mouseClick(tile->checkBox(), Qt::LeftButton);
    EXPECT_EQ(asked, (QList<bool>{false, false}));
    EXPECT_TRUE(tile->value()) << "the tile never changes itself";
    EXPECT_TRUE(tile->checkBox()->isChecked());

    CheckTile* fixed = BaseWidgets::check(
        QStringLiteral("Fixed"), [&](bool v) { asked << v; }, true, true);
    fixed->setParent(home());
    fixed->show();
    QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(fixed->width() - 3, fixed->height() / 2));
    QTest::mouseClick(fixed->checkBox(), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(fixed->checkBox()->isChecked());
    EXPECT_TRUE(fixed->property("checked").toBool());
}

TEST_F(WidgetsTest, RadioGroupShowsTheMatchingChipAndReadOnlyIgnoresTaps)
{
    QList<QString> asked;
    const QList<RadioItem<QString>> items{{"M", "Male"}, {"F", "Female"}};
    // The value "F" matches the second item, so index 1 is selected and its chip is checked. Taps
    // on chip 0 and radio 0 each report "M" without moving the selection.
    RadioGroup* group = BaseWidgets::radio<QString>(
        QStringLiteral("Gender"), [&](const QString& v) { asked << v; }, items, false, QStringLiteral("F"));
    group->setParent(home());
    group->show();
    EXPECT_EQ(group->selected(), 1);
    EXPECT_TRUE(group->chips()[1]->property("checked").toBool());
    EXPECT_EQ(group->findChild<QLabel*>("caption")->text(), "Gender") << "no * in a radio caption";
    QTest::mouseClick(group->chips()[0], Qt::LeftButton);
    QTest::mouseClick(group->radios()[0], Qt::LeftButton);
    EXPECT_EQ(asked, (QList<QString>{"M", "M"}));
    EXPECT_EQ(group->selected(), 1);

    RadioGroup* none = BaseWidgets::radio<QString>(
        std::nullopt, [&](const QString& v) { asked << v; }, items, true, QStringLiteral("X"));
    none->setParent(home());
    none->show();
    EXPECT_FALSE(none->selected());
    EXPECT_FALSE(none->findChild<QLabel*>("caption"));
    QTest::mouseClick(none->chips()[0], Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(WidgetsTest, RowColumnStacksBelowSixHundred)
{
    // The breakpoint is exclusive: a width of 600 counts as desktop and 599 as mobile.
    EXPECT_FALSE(Dimensions::isMobileWidth(600));
    EXPECT_TRUE(Dimensions::isMobileWidth(599));
    RowColumn* groups = BaseWidgets::rowColumn({new QLabel("a")}, {new QLabel("b")});
    auto* layout = new QHBoxLayout(home());
    layout->addWidget(groups);
    // At 600 px the two groups sit side by side at the same y; at 599 px they stack, and the
    // second one moves below the first.
    resizeWindow(600, 700);
    EXPECT_FALSE(groups->isStacked());
    EXPECT_FALSE(Dimensions::isMobile());
    EXPECT_EQ(groups->firstGroup()->y(), groups->secondGroup()->y());
    resizeWindow(599, 700);
    EXPECT_TRUE(groups->isStacked());
    EXPECT_TRUE(Dimensions::isMobile());
    EXPECT_GT(groups->secondGroup()->y(), groups->firstGroup()->y());
}

TEST_F(WidgetsTest, ScaffoldShowsTheBodyForEachStatusAndRefreshWaits)
{
    BaseBodyStatus status = BaseBodyStatus::empty;
    int built = 0;
    BaseScaffold::Options options;
    // The scaffold reads status through this function on each rebuild. The builder is called only
    // for a loaded status, and the other statuses get a StatusBody instead.
    options.status = [&] { return status; };
    options.bodyBuilder = [&] {
        ++built;
        return new QLabel(QStringLiteral("content"));
    };
    auto* scaffold = new BaseScaffold(options, home());
    scaffold->resize(400, 600);
    scaffold->show();
    auto* empty = qobject_cast<StatusBody*>(scaffold->content());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind(), StatusBody::Kind::noData);
    EXPECT_FALSE(empty->canRefresh());
    // While empty, the body builder has not been called at all, and the no-data body offers no
    // refresh.
    EXPECT_EQ(built, 0);
    status = BaseBodyStatus::loaded;
    scaffold->rebuild();
    EXPECT_EQ(built, 1);
    QWidget* first = scaffold->content();
    EXPECT_TRUE(qobject_cast<QLabel*>(first));
    scaffold->rebuild();
    EXPECT_EQ(built, 2) << "the body is built on every build, not only when the status changes";
    EXPECT_NE(scaffold->content(), first);
    status = BaseBodyStatus::loading;
    scaffold->rebuild();
    EXPECT_EQ(qobject_cast<StatusBody*>(scaffold->content())->kind(), StatusBody::Kind::loading);

    // Pull to refresh: the indicator stays until the refresh has finished.
    bool release = false;
    int refreshed = 0;
    // The first sleepFor(0) makes the coroutine suspend, so refresh() returns while it is still
    // running. It then polls every millisecond until release is set.
    StatusBody* failed = BaseWidgets::loadingFail([&]() -> QCoro::Task<> {
        ++refreshed;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    });
    failed->setParent(home());
    failed->resize(400, 600);
    failed->show();
    failed->refresh();
    EXPECT_TRUE(failed->isRefreshing());
    // A pull while a refresh is running is ignored, so the coroutine started only once.
    failed->refresh();
    EXPECT_EQ(refreshed, 1) << "no second refresh while one runs";
    release = true;
    // qWaitFor spins the event loop for up to 2000 ms so the timers can resume the coroutine and
    // let it finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !failed->isRefreshing(); }, 2000));
}

TEST_F(WidgetsTest, DataIsDrawnAsPlainText)
{
    // The same markup goes into the app bar's title and description and into a theme label. All
    // three labels that carry it must use Qt::PlainText, so it is never laid out as HTML.
    const QString markup = QStringLiteral("<html><body><h1>502</h1><img src=\"x.png\"></body></html>");
    BaseAppBar::Options o;
    o.title = markup;
    o.description = markup;
    auto* bar = new BaseAppBar(o, home());
    auto* label = BaseTheme::label(markup, 14);
    label->setParent(home());
    QList<QLabel*> labels = bar->findChildren<QLabel*>();
    labels << label;
    int withMarkup = 0;
    for (QLabel* l : labels) {
        if (l->text() != markup)
            continue;
        ++withMarkup;
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    }
    EXPECT_EQ(withMarkup, 3);
    // Shown as text, a paragraph of markup is much wider than the single heading it would lay out as.
    label->adjustSize();
    // As plain text, the label is at least as wide as the literal tags it starts with; rendered as
    // rich text, those tags would take no width.
    EXPECT_GT(label->sizeHint().width(), QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("<html><body>")));
}

TEST_F(WidgetsTest, AFailedRefreshEndsAndShowsTheFailure)
{
    int refreshed = 0;
    // The refresh throws after one suspension, with markup in the exception message.
    StatusBody* failed = BaseWidgets::loadingFail([&]() -> QCoro::Task<> {
        ++refreshed;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw std::runtime_error("<b>502</b> Bad Gateway");
    });
    failed->setParent(home());
    failed->resize(400, 600);
    failed->show();
    failed->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed->isRefreshing(); }, 2000));
    // The failure ends the refresh and opens an "errorOverlay" route, whose message shows the
    // exception text word for word as plain text.
    ASSERT_EQ(top()->name(), "errorOverlay");
    auto* message = top()->widget()->findChild<QLabel*>("message");
    EXPECT_EQ(message->text(), "<b>502</b> Bad Gateway");
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    // After the overlay is closed, the same body accepts another pull, which runs the coroutine a
    // second time.
    top()->close();
    failed->refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed == 2 && !failed->isRefreshing(); }, 2000))
        << "the body takes the next pull";
}

// The back button appears only when the bar's page lies above another page on root, and it then
// hides the leading widget. Trailing widgets end 15 px from the bar's right edge.
TEST_F(WidgetsTest, AppBarShowsBackOnlyAboveAnotherPageAndEndsTrailingsWithSpace)
{
    auto makeBar = [](QWidget* leading, QList<QWidget*> trailings, std::optional<QString> description) {
        BaseAppBar::Options o;
        o.title = QStringLiteral("Title");
        o.description = description;
        o.leading = leading;
        o.trailings = trailings;
        return new BaseAppBar(o);
    };
    auto* leading = new QLabel(QStringLiteral("L"));
    // An empty description creates no description label, and the bar is exactly toolbarHeight
    // tall.
    BaseAppBar* rootBar = makeBar(leading, {}, QString());
    rootBar->setParent(home());
    rootBar->show();
    EXPECT_FALSE(rootBar->showsBackButton());
    EXPECT_TRUE(leading->isVisible());
    EXPECT_FALSE(rootBar->findChild<QLabel*>("description")) << "an empty description is not shown";
    EXPECT_EQ(rootBar->height(), BaseAppBar::toolbarHeight);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* otherLeading = new QLabel(QStringLiteral("L2"));
    auto* action = new QPushButton(QStringLiteral("A"));
    BaseAppBar* pushedBar = makeBar(otherLeading, {action}, QStringLiteral("sub"));
    column->addWidget(pushedBar);
    column->addStretch(1);
    root()->push(router::Page(page));
    // Lets the push and the layout finish before visibility and geometry are read.
    settle();
    EXPECT_TRUE(pushedBar->showsBackButton());
    EXPECT_FALSE(otherLeading->isVisible()) << "the back button wins over leading";
    EXPECT_EQ(pushedBar->findChild<QLabel*>("description")->text(), "sub");
    // QRect::right() is the last pixel column, hence the extra 1 when measuring the gap.
    const int rightGap = pushedBar->width() - action->geometry().right() - 1;
    EXPECT_EQ(rightGap, 15);
    QTest::mouseClick(pushedBar->backButton(), Qt::LeftButton);
    EXPECT_EQ(root()->depth(), 1);

    BaseAppBar::Options searchOptions;
    searchOptions.title = QStringLiteral("Pick");
    TextController search;
    QStringList seen;
    searchOptions.searchOption = SearchOption{&search, [&](const QString& t) { seen << t; }};
    // With no bottom widget the search box is added, 60 px under the toolbar. Each keystroke
    // passes the whole text so far to the callback and to the controller.
    searchOptions.bottom = nullptr;
    auto* searchBar = new BaseAppBar(searchOptions, home());
    searchBar->show();
    EXPECT_EQ(searchBar->height(), BaseAppBar::toolbarHeight + 60);
    EXPECT_EQ(searchBar->searchInput()->placeholderText(), i18n::tr("search") + "...");
    QTest::keyClicks(searchBar->searchInput(), "ab");
    EXPECT_EQ(seen, (QStringList{"a", "ab"}));
    EXPECT_EQ(search.text(), "ab");

    auto* bottom = new QLabel(QStringLiteral("tabs"));
    bottom->setFixedHeight(48);
    // When a bottom widget and a search option are both given, only the bottom widget is shown,
    // and the height grows by its 48 px.
    searchOptions.bottom = bottom;
    auto* both = new BaseAppBar(searchOptions, home());
    EXPECT_FALSE(both->searchInput()) << "bottom takes precedence over the search box";
    EXPECT_EQ(both->height(), BaseAppBar::toolbarHeight + 48);
}

TEST_F(WidgetsTest, BottomBarKeepsItsChildrenAtTheEndAboveTheSystemInset)
{
    // The insets are static and shared across tests, hence the reset at the end. With 20 px at the
    // bottom, the button ends 35 px from the bar's bottom (15 + 20), or 15 px when the bar ignores
    // the inset.
    BaseScaffold::setSystemInsets(QMargins(0, 0, 0, 20));
    auto* button = new QPushButton(QStringLiteral("Apply"));
    auto* bar = new BaseBottomBar({button}, false, {}, {}, home());
    bar->resize(400, bar->sizeHint().height());
    bar->show();
    settle();
    EXPECT_EQ(bar->height() - button->geometry().bottom() - 1, 35);
    EXPECT_EQ(bar->width() - button->geometry().right() - 1, 15);
    auto* button2 = new QPushButton(QStringLiteral("Apply"));
    auto* ignoring = new BaseBottomBar({button2}, true, {}, {}, home());
    ignoring->resize(400, ignoring->sizeHint().height());
    ignoring->show();
    settle();
    EXPECT_EQ(ignoring->height() - button2->geometry().bottom() - 1, 15);
    BaseScaffold::setSystemInsets(QMargins());
}

} // namespace

namespace {

// Counts pixels whose alpha is above zero, so any drawn glyph, even a light one, is counted.
int opaquePixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// Skipped when the icon font is missing. Known names must leave more than 20 opaque pixels,
// unknown and empty names a blank pixmap. A scale of 2.0 yields a 48 px pixmap with device pixel
// ratio 2.
TEST(NamedIcons, KnownNamesDrawOneGlyphAndUnknownNamesDrawNothing)
{
    if (!BaseIcons::namedIconsAvailable()) {
        GTEST_SKIP() << "the icon font is not installed";
    }
    // Spelled-out letters would also leave pixels: an unknown name must stay blank.
    for (const char* name : {"dashboard", "point_of_sale", "table_bar", "storefront", "dashboard_customize"}) {
        EXPECT_GT(opaquePixels(BaseIcons::named(QString::fromLatin1(name), Qt::black, 24)), 20) << name;
    }
    EXPECT_EQ(opaquePixels(BaseIcons::named(QStringLiteral("no_such_icon_name"), Qt::black, 24)), 0);
    EXPECT_EQ(opaquePixels(BaseIcons::named(QString(), Qt::black, 24)), 0);
    const QPixmap hiDpi = BaseIcons::named(QStringLiteral("home"), Qt::black, 24, 2.0);
    EXPECT_EQ(hiDpi.width(), 48);
    EXPECT_DOUBLE_EQ(hiDpi.devicePixelRatio(), 2.0);
}

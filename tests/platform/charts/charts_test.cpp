// The charts are a module of their own, opened when the first chart is made (the test programs
// open the modules from the build's data folder). This program does not link Qt Charts, so the
// library is in it only once the module has brought it.
#include "platform/charts/charts.h"
#include "platform/module/module_library.h"
#include "tests/support/fresh_process.h"
#include "tests/support/loaded_library.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

bool chartsLoaded()
{
    return testsupport::libraryLoaded("libQt6Charts.so.6");
}

// How many pixels of the view's picture are of colour.
int pixelsOf(QWidget& view, QColor colour)
{
    view.resize(400, 300);
    const QImage picture = view.grab().toImage();
    int found = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            found += picture.pixelColor(x, y) == colour;
    return found;
}

TEST(ChartsModule, IsOpenedWithTheFirstChartAndDrawsWhatItWasGiven)
{
    if (!testsupport::inFreshProcess())
        return;
    EXPECT_FALSE(chartsLoaded()) << "loaded before a chart was made";

    charts::AreaChart week;
    week.values = {3, 5, 2, 8};
    week.categories = {{QStringLiteral("Mon"), 0},
                       {QStringLiteral("Tue"), 1},
                       {QStringLiteral("Mon"), 2},
                       {QStringLiteral("Thu"), 3}}; // a label twice is still two labels
    week.ticks = {{QStringLiteral("0"), 0}, {QStringLiteral("5"), 5}, {QStringLiteral("10"), 10}};
    week.top = 10;
    week.line = QColor(200, 0, 0);
    week.fill = QColor(0, 0, 200);
    week.labels = Qt::black;
    week.grid = Qt::gray;
    std::unique_ptr<QWidget> area(charts::areaChart(week));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(chartsLoaded());
    EXPECT_STREQ(area->metaObject()->className(), "QChartView");
    EXPECT_GT(pixelsOf(*area, week.fill), 1000) << "the area under the line is filled";

    charts::PieChart pie;
    pie.slices = {{QStringLiteral("Tea"), 3, QColor(0, 160, 0)}, {QStringLiteral("Cake"), 1, QColor(160, 0, 160)}};
    pie.border = Qt::white;
    std::unique_ptr<QWidget> slices(charts::pieChart(pie));
    ASSERT_NE(slices, nullptr);
    const int tea = pixelsOf(*slices, pie.slices[0].color);
    const int cake = pixelsOf(*slices, pie.slices[1].color);
    EXPECT_GT(cake, 100);
    EXPECT_GT(tea, 2 * cake) << "three parts against one";
}

// The dashboard makes a new chart each time its figures change: whatever a chart is made of goes
// with its view. The series are reached through their meta-objects, as this program has no Qt
// Charts of its own.
TEST(ChartsModule, TheLineOfAnAreaChartGoesWithItsView)
{
    charts::AreaChart week;
    week.values = {3, 5, 2};
    week.top = 10;
    auto* view = qobject_cast<QGraphicsView*>(charts::areaChart(week));
    ASSERT_NE(view, nullptr);
    QObject* area = nullptr;
    for (QGraphicsItem* item : view->scene()->items())
        if (QGraphicsObject* chart = item->toGraphicsObject(); chart && chart->inherits("QChart"))
            for (QObject* child : chart->findChildren<QObject*>())
                if (child->inherits("QAreaSeries"))
                    area = child;
    ASSERT_NE(area, nullptr);
    const QPointer<QObject> line = area->property("upperSeries").value<QObject*>();
    ASSERT_FALSE(line.isNull());
    ASSERT_TRUE(line->inherits("QLineSeries"));

    delete view;
    EXPECT_TRUE(line.isNull()) << "the area's line outlived its chart";
}

TEST(ChartsModule, WithoutTheModuleNoChartIsMade)
{
    if (!testsupport::inFreshProcess())
        return;
    modules::setFolder(QStringLiteral("/nonexistent-quorvel-folder"));
    EXPECT_EQ(charts::areaChart({}), nullptr);
    EXPECT_EQ(charts::pieChart({}), nullptr);
    EXPECT_FALSE(chartsLoaded());
}

} // namespace

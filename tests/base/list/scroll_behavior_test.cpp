#include "base/src/list/base_list_view.h"
#include "base/src/navigation/base_scroll_behavior.h"
#include "base/src/theme/app_colors.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drags the view's content upwards by `distance` pixels, as a finger or a mouse does: the press,
// moves and release the view's drag gesture feeds its scroller, with timestamps of their own so
// the drag does not depend on how busy the machine is.
void dragUp(QAbstractScrollArea* view, int distance)
{
    ASSERT_TRUE(QScroller::hasScroller(view->viewport())) << "the view has no drag scrolling";
    ASSERT_NE(QScroller::grabbedGesture(view->viewport()), Qt::GestureType(0)) << "no gesture feeds the scroller";
    QScroller* scroller = QScroller::scroller(view->viewport());
    const QPointF start(view->viewport()->width() / 2.0, view->viewport()->height() - 20.0);
    scroller->handleInput(QScroller::InputPress, start, 0);
    for (int step = 1; step <= 10; ++step)
        scroller->handleInput(QScroller::InputMove, start - QPointF(0, distance * step / 10.0), step * 20);
    scroller->handleInput(QScroller::InputRelease, start - QPointF(0, distance), 220);
    // The scroller moves the content on its own frame timer: wait until the drag has been
    // applied, then stop the fling that follows.
    (void)QTest::qWaitFor([&] { return view->verticalScrollBar()->value() >= distance / 2; }, 3000);
    scroller->stop();
}

std::unique_ptr<QScrollArea> tallArea()
{
    auto area = std::make_unique<QScrollArea>();
    auto* content = new QWidget;
    content->setFixedSize(300, 3000);
    area->setWidget(content);
    area->resize(300, 400);
    return area;
}

TEST(BaseScrollBehavior, ListsAndScrollViewsScrollByDragging)
{
    AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
    AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    BaseScrollBehavior::install();

    auto area = tallArea();
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    ASSERT_TRUE(BaseScrollBehavior::isApplied(area.get())) << "given when first shown";
    dragUp(area.get(), 200);
    EXPECT_GE(area->verticalScrollBar()->value(), 100);

    QStandardItemModel model;
    for (int i = 0; i < 200; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Row %1").arg(i)));
    BaseListView list;
    list.setModel(&model);
    list.resize(300, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    dragUp(&list, 200);
    EXPECT_GE(list.verticalScrollBar()->value(), 100);
    EXPECT_EQ(list.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
}

TEST(BaseScrollBehavior, ViewsThatTakeDragsForSomethingElseKeepThem)
{
    BaseScrollBehavior::install();
    QTextEdit editor;
    editor.setPlainText(QString(5000, QLatin1Char('x')));
    auto optedOut = tallArea();
    optedOut->setProperty(BaseScrollBehavior::kOptOut, true);
    QWidget popup(nullptr, Qt::Popup);
    auto* inPopup = new QScrollArea(&popup);
    for (QAbstractScrollArea* view :
         {static_cast<QAbstractScrollArea*>(&editor), static_cast<QAbstractScrollArea*>(optedOut.get()),
          static_cast<QAbstractScrollArea*>(inPopup)}) {
        SCOPED_TRACE(view->metaObject()->className());
        BaseScrollBehavior::apply(view);
        EXPECT_FALSE(BaseScrollBehavior::isApplied(view));
        EXPECT_FALSE(QScroller::hasScroller(view->viewport()));
    }
}

} // namespace

#pragma once
// A small test window for the kit: a router with the kit's routes over a home page, registered
// as the navigation context, with the colour schemes assigned and the theme applied.

#include "platform/router/router.h"
#include "tests/support/qstring_printer.h"

#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Resizes the window (logical pixels) and lets the layouts settle.
    void resizeWindow(int width, int height);
    // Lets queued work (closing routes, resumed coroutines) run.
    static void settle();

    router::Navigator* root() const { return m_router->rootNavigator(); }
    router::RouteHandle top() const { return root()->top(); }
    QWidget* home() const { return m_home; }

    template <class T> T* findInTop(const QString& name) const
    {
        router::RouteHandle route = top();
        return route && route->widget() ? route->widget()->findChild<T*>(name) : nullptr;
    }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<router::Router> m_router;
    QWidget* m_home = nullptr;
};

// Waits on the event loop (never by sleeping) until task has finished.
template <class T> bool finished(QCoro::Task<T>& task)
{
    return QTest::qWaitFor([&] { return task.isReady(); }, 2000);
}

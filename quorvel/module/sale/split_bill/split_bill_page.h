#pragma once
// The split bill: the cashier picks, line by line, how many units (or which serial numbers)
// leave the current bill, moves them to a new bill or to one made earlier here, and saves.
// Nothing is stored before the save, which goes through Orders::splitOrder. Built with the
// route extra "order" (the order shown by the order detail, as an Order*).

#include "quorvel/module/sale/split_bill/split_bill_model.h"

#include "platform/router/page.h"

#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <memory>

class QStackedWidget;
class QTabBar;
class QPushButton;

class SplitBillPage : public QWidget {
    Q_OBJECT
public:
    explicit SplitBillPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    // For a given order (tests and the route builder).
    explicit SplitBillPage(const Order& order, QWidget* parent = nullptr);

    SplitBillModel* model() const { return m_model.get(); }
    // Stores the split; true when stored.
    QCoro::Task<bool> save();
    void move();
    void removeBill(const QString& number);
    void refresh();

private:
    void build();
    QWidget* currentView();
    QWidget* billView(const Order& bill);
    QWidget* quantityControl(qsizetype index, const OrderDetail& line);
    QWidget* moveRow();

    std::shared_ptr<SplitBillModel> m_model;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_views = nullptr;
    QWidget* m_bottom = nullptr;
    QPushButton* m_moveButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QString m_focusField;
};

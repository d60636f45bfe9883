#pragma once
// The end of a payment: the amount, the change and the payments made, the follow-up prints and
// the receipt e-mail, and whether the order's table is released. Tells the customer display of
// the success on opening and returns it to its idle view on finishing.

#include "quorvel/realm/schemas_order.h"

#include "platform/router/page.h"

#include <QWidget>

class QPushButton;

#include <qcorotask.h>

class OrderSuccessPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderSuccessPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~OrderSuccessPage() override;

    const Order& order() const { return m_order; }
    bool revertFacilityStatus() const { return m_revertFacilityStatus; }
    void setRevertFacilityStatus(bool value) { m_revertFacilityStatus = value; }

    QCoro::Task<> printReceipt();
    QCoro::Task<> printChecklist();
    QCoro::Task<> printLabel();
    void finish();
    // Whether the screen was drawn once.
    bool drawn() const { return m_painted; }

signals:
    // The first frame of the screen was drawn.
    void firstFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* body();

    Order m_order;
    bool m_revertFacilityStatus = true;
    bool m_painted = false;
    bool m_finished = false;
    QPushButton* m_finishButton = nullptr;
};

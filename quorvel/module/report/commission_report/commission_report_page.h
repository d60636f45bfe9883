#pragma once
// The commission report: for a range of days, the commissions the staff earned on closed orders,
// per staff member, with the number of orders that carried one for them, computed on the device
// from the stored orders.

#include "quorvel/module/report/common/order_report_page.h"

#include "platform/router/page.h"

class CommissionReportPage : public OrderReportPage {
    Q_OBJECT
public:
    explicit CommissionReportPage(const router::RouteState& state = {}, QWidget* parent = nullptr);

protected:
    QString title() const override;
    QStringList columnKeys() const override;
    int rightAlignedFrom() const override { return 2; }
    void fill(QStandardItemModel* model) override;
};

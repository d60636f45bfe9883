#pragma once
// The facility report: for a range of days, how many closed orders each facility (a table or the
// like) served, with its group and capacity, computed on the device from the stored orders. A
// facility no longer in the local store still gets its row, named after the order's own copy of
// it and marked as deleted.

#include "quorvel/module/report/common/order_report_page.h"

#include "platform/router/page.h"

class FacilityReportPage : public OrderReportPage {
    Q_OBJECT
public:
    explicit FacilityReportPage(const router::RouteState& state = {}, QWidget* parent = nullptr);

protected:
    QString title() const override;
    QStringList columnKeys() const override;
    int rightAlignedFrom() const override { return 2; }
    void fill(QStandardItemModel* model) override;
};

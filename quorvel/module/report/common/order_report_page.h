#pragma once
// The frame of the reports computed on the device from the stored orders (facilities,
// commissions): a live query of all orders, newest first, held for the page's life; every change
// notification, colour change and new period redraws the page and so computes its rows afresh.
// The information icon names the date of the oldest stored order: where the stored data starts.
// Body: the kit's no-data view without rows; a separated list of tiles on a narrow window; a
// table on a wide one.

#include "quorvel/module/report/common/report_page.h"

#include "quorvel/realm/schemas_order.h"

#include "platform/objectdb/database.h"

class QStandardItemModel;

class OrderReportPage : public ReportPage {
    Q_OBJECT
public:
    // The role of the table's first column; column i shows kFirstColumnRole + i.
    static constexpr int kFirstColumnRole = Qt::UserRole + 100;

    // The rows of the last redraw (one per report row, tile roles and column roles).
    QStandardItemModel* model() const { return m_model; }

protected:
    explicit OrderReportPage(const QString& objectName, QWidget* parent = nullptr);

    // The column keys of the table, in order; the columns from rightAlignedFrom() on are aligned
    // to the end.
    virtual QStringList columnKeys() const = 0;
    virtual int rightAlignedFrom() const = 0;
    // Computes the rows for the current period into model (emptied before).
    virtual void fill(QStandardItemModel* model) = 0;

    std::optional<QString> information() const override;
    QWidget* buildBody(bool mobile) override;

    objectdb::Results<Order> m_orders;

private:
    QStandardItemModel* m_model;
};

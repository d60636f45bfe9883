/*
 * Turns the commission rows of the current period into one item per staff member for the shared
 * order-report frame. Each item carries both the tile roles used by the narrow list and the column
 * roles used by the wide table, so one model serves either body.
 */
#include "quorvel/module/report/commission_report/commission_report_page.h"

#include "quorvel/module/report/common/order_reports.h"

#include "quorvel/helper/format/formats.h"

#include "base/src/list/list_roles.h"
#include "platform/i18n/translator.h"

#include <QStandardItemModel>

CommissionReportPage::CommissionReportPage(const router::RouteState&, QWidget* parent)
    : OrderReportPage(QStringLiteral("commissionReportPage"), parent)
{
}

QString CommissionReportPage::title() const
{
    return i18n::tr(QStringLiteral("commission_report"));
}

QStringList CommissionReportPage::columnKeys() const
{
    return {QStringLiteral("name"), QStringLiteral("email"), QStringLiteral("amount"), QStringLiteral("frequency")};
}

void CommissionReportPage::fill(QStandardItemModel* model)
{
    // The rows are computed afresh at every redraw from the page's live order query and its
    // current start() and end().
    for (const report::CommissionRow& row : report::commissionRows(m_orders, start(), end())) {
        const QString amount = Formats::spell(row.amount);
        const QString frequency = Formats::spell(row.frequency);
        auto* item = new QStandardItem(row.name);
        item->setEditable(false);
        item->setData(row.staffId, ListRole::Subtitle);
        item->setData(i18n::tr(QStringLiteral("frequency")) + QStringLiteral(" : ") + frequency, ListRole::Caption);
        item->setData(amount, ListRole::Trailing);
        // The staff id serves as both the tile's subtitle and the item's key.
        item->setData(row.staffId, ListRole::Key);
        // These cells follow columnKeys() in order, so the "email" column shows the staff id.
        // Amount and frequency sit at indexes 2 and 3, which rightAlignedFrom() aligns to the end.
        const QStringList cells{row.name, row.staffId, amount, frequency};
        for (int i = 0; i < cells.size(); ++i)
            item->setData(cells[i], kFirstColumnRole + i);
        model->appendRow(item);
    }
}

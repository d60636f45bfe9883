/*
 * Turns the stored orders into the facility report's list model. report::facilityRows groups the
 * orders inside the page's start() and end() into one row per facility, and fill makes one
 * non-editable item per row. Each item carries the list view's roles (title, subtitle, caption,
 * trailing value, key) and also one text cell per column key at kFirstColumnRole + i. That lets
 * the same model feed both a list and a table. The title puts the session's facility label into a
 * translated template.
 */
#include "quorvel/module/report/facility_report/facility_report_page.h"

#include "quorvel/module/report/common/order_reports.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"

#include "base/src/list/list_roles.h"
#include "platform/i18n/translator.h"

#include <QStandardItemModel>

FacilityReportPage::FacilityReportPage(const router::RouteState&, QWidget* parent)
    : OrderReportPage(QStringLiteral("facilityReportPage"), parent)
{
}

QString FacilityReportPage::title() const
{
    return i18n::tr(QStringLiteral("some_report"), {Privates::facilityLabel()});
}

QStringList FacilityReportPage::columnKeys() const
{
    return {QStringLiteral("name"), QStringLiteral("group"), QStringLiteral("capacity"), QStringLiteral("usage")};
}

void FacilityReportPage::fill(QStandardItemModel* model)
{
    for (const report::FacilityRow& row : report::facilityRows(m_orders, start(), end())) {
        QString name;
        QString group;
        QString capacity;
        if (row.facility) {
            name = Formats::spell(row.facility->name());
            const QString stored = Formats::spell(row.facility->group());
            // A facility stored without a group is shown under the translated "uncategorized"
            // rather than a blank subtitle.
            group = stored.isEmpty() ? i18n::tr(QStringLiteral("uncategorized")) : stored;
            capacity = Formats::spell(row.facility->capacity()) + QStringLiteral(" pax");
        } else {
            // Deleted on the server since: named after the order's copy, clearly marked.
            const QString known
                = row.orderCopyName.isEmpty() ? QStringLiteral("#%1").arg(row.facilityId) : row.orderCopyName;
            name = i18n::tr(QStringLiteral("deleted_facility"), {known});
            group = QStringLiteral("-");
            capacity = QStringLiteral("-");
        }
        const QString usage = Formats::spell(row.usage);
        auto* item = new QStandardItem(name);
        item->setEditable(false);
        item->setData(group, ListRole::Subtitle);
        // The caption joins the translated label and the value, e.g. the label, " : " and "4 pax";
        // a deleted facility shows "-" as its value.
        item->setData(i18n::tr(QStringLiteral("capacity")) + QStringLiteral(" : ") + capacity, ListRole::Caption);
        item->setData(usage, ListRole::Trailing);
        // The key is the facility id even for a deleted facility, so each row keeps a distinct
        // key.
        item->setData(row.facilityId, ListRole::Key);
        // These cells must stay in columnKeys() order (name, group, capacity, usage), because cell
        // i lands in column role kFirstColumnRole + i.
        const QStringList cells{name, group, capacity, usage};
        for (int i = 0; i < cells.size(); ++i)
            item->setData(cells[i], kFirstColumnRole + i);
        model->appendRow(item);
    }
}

/*
 * Holds the order query and the shared model behind the on-device reports. Every redraw clears the
 * model, lets the report fill it, and then shows a no-data view, a tile list or a table depending
 * on the row count and the width.
 */
#include "quorvel/module/report/common/order_report_page.h"

#include "quorvel/module/report/common/order_reports.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/realms.h"

#include "base/src/list/base_list_view.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"

#include <QStandardItemModel>
#include <QTableView>

OrderReportPage::OrderReportPage(const QString& objectName, QWidget* parent)
    : ReportPage(objectName, QDate::currentDate().addMonths(-1), QDate::currentDate(), parent),
      m_orders(Realms::get().query<Order>(QStringLiteral("TRUEPREDICATE SORT(date DESC)"))),
      m_model(new QStandardItemModel(this))
{
    // The first notification carries the current results; every later one a change.
    m_orders.observe(this, [this] { rebuild(); });
}

std::optional<QString> OrderReportPage::information() const
{
    // This scans every stored order, so the date ignores the chosen period.
    const std::optional<objectdb::Timestamp> oldest = report::oldestOrderDate(m_orders);
    if (!oldest)
        return std::nullopt;
    return i18n::tr(QStringLiteral("data_available_from"), {Formats::dateAlternative(*oldest)});
}

QWidget* OrderReportPage::buildBody(bool mobile)
{
    // The model is reused across redraws and fill() only appends, so clearing it first keeps rows
    // from the previous period from piling up.
    m_model->clear();
    fill(m_model);
    if (m_model->rowCount() == 0) {
        StatusBody* none = BaseWidgets::noData();
        none->setObjectName(QStringLiteral("noData"));
        return none;
    }
    if (mobile) {
        auto* list = new BaseListView;
        list->setObjectName(QStringLiteral("reportList"));
        // The list and the table share m_model, which the page owns, so neither view deletes it.
        list->setRowHeight(84);
        list->setModel(m_model);
        return list;
    }
    return table(m_model, columnKeys(), kFirstColumnRole, rightAlignedFrom());
}

#pragma once
// The orders of the local store, newest first, by status tab, date range and search text, each
// opening the order detail. The list is a live query the database filters by tab and range, so
// it follows every change of the stored orders while it is shown; the search filters the
// query's kept texts (number, customer name) in memory on each keystroke. Opened with {"facilityId"} it lists only the
// open bills of that facility.

#include "quorvel/module/orders/order_list/order_list_query.h"

#include "quorvel/realm/schemas_sync.h"

#include "base/src/list/base_list_view.h"
#include "base/src/page/page.h"
#include "base/src/widget/load_state_stack.h"
#include "platform/objectdb/database.h"
#include "platform/router/page.h"

#include <QDate>
#include <QPointer>

#include <optional>

class LiveListModel;
class OrderListBloc;
class QLineEdit;

class OrderListPage : public Page {
    Q_OBJECT
public:
    explicit OrderListPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~OrderListPage() override;

    const OrderListFilter& filter() const { return m_filter; }
    LiveListModel* model() const { return m_model; }
    BaseListView* list() const { return m_list; }
    // The body: the list, or the no-data view while no order is to be shown.
    LoadStateStack* body() const { return m_body; }

    // What the header's controls do.
    void selectTab(int statusIndex);
    void setSearching(bool on);
    void setSearchText(const QString& text);
    void setRange(const QDate& start, const QDate& end);
    // Downloads the orders changed on the server (the pull of the list).
    void refresh();
    // Opens the order shown at row.
    void open(int row);

protected:
    QWidget* buildDesktop() override;

private:
    QWidget* header();
    QString subtitle() const;
    void reload();

    OrderListBloc& m_bloc;
    OrderListFilter m_filter;
    QString m_facilityName;
    bool m_searching = false;
    LiveListModel* m_model;
    QPointer<BaseListView> m_list;
    QPointer<LoadStateStack> m_body;
    QPointer<QLineEdit> m_searchInput;
    objectdb::Results<SyncQueue> m_queue; // watched for the pending marks
};

#pragma once
// The deposit-mutation report: the movements of the customers' deposit balances over a period
// (top-ups, sales paid from a deposit, deductions, additions) as the sale server computes them,
// optionally for one member customer and one kind of movement. Nothing is stored on the device.
// Opened with the route extra {"customerId": qint64} (the customer form's menu) it starts five
// years back with that customer chosen; otherwise one month back.

#include "quorvel/module/report/common/report_page.h"

#include "quorvel/api/endpoint/deposit_mutation_report/deposit_mutation_report_item.h"

#include "platform/router/page.h"
#include "platform/router/route_entry.h"

#include <optional>
#include <vector>

class DepositMutationReportBloc;

class DepositMutationReportPage : public ReportPage {
    Q_OBJECT
public:
    using Row = api::deposit_mutation_report::Item;
    // The table's column keys, in order.
    static const QStringList& columnKeys();
    static constexpr int kFirstColumnRole = Qt::UserRole + 100;

    explicit DepositMutationReportPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~DepositMutationReportPage() override;

    bool isLoading() const { return m_loading; }
    // Absent until a load succeeds (and again while one runs).
    const std::optional<std::vector<Row>>& rows() const { return m_rows; }
    std::optional<qint64> customerId() const { return m_customerId; }
    std::optional<QString> type() const { return m_type; }

    // Asks the server for the current period and filter.
    void reload();
    // What the filter dialog's "save" does: takes both choices and reloads.
    void applyFilter(std::optional<qint64> customerId, std::optional<QString> type);
    // What its "reset" does: clears both and reloads (the period stays).
    void resetFilter();
    // What the "filter" button does: opens the filter dialog (its route, for whoever waits on it).
    router::RouteHandle openFilter();

protected:
    QString title() const override;
    QList<QWidget*> actions() override;
    QWidget* buildBody(bool mobile) override;
    void rangeChanged() override { reload(); }

private:
    void onState();
    QWidget* tiles() const;

    DepositMutationReportBloc& m_bloc;
    bool m_loading = false;
    std::optional<std::vector<Row>> m_rows;
    std::optional<qint64> m_customerId;
    std::optional<QString> m_type;
};

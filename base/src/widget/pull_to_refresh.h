#pragma once
// Pull-to-refresh for any scroll view (a list, a table): pulling its content down while it shows
// its top (a drag of 80 or a wheel turn up) runs the refresh action with the kit's indicator
// until the action has finished. One refresh runs at a time.
//
//   new PullToRefresh(list, [this]() -> QCoro::Task<> { m_bloc.add(Load{}); co_return; });

#include "base/src/widget/status_body.h"

#include <QObject>

class QAbstractScrollArea;

class PullToRefresh : public QObject {
    Q_OBJECT

public:
    PullToRefresh(QAbstractScrollArea* view, RefreshCallback onRefresh);

    bool isRefreshing() const { return m_refreshing; }
    // What a pull does.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> run();
    bool atTop() const;

    QAbstractScrollArea* m_view;
    RefreshCallback m_onRefresh;
    RefreshIndicator* m_indicator;
    bool m_refreshing = false;
    int m_pull = 0;
    int m_pressY = -1;
};

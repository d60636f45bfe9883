#pragma once
// The synchronisation history: the newest 500 rows of the API log, newest first, each with
// the call's direction, name, time and status, redrawn live as rows are written or cleared.

#include "platform/router/page.h"

#include <QStyledItemDelegate>
#include <QWidget>

class BaseListView;
class LiveListModel;
class QStackedWidget;

class SynchronizationHistoryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLimit = 500;

    explicit SynchronizationHistoryPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~SynchronizationHistoryPage() override;

    LiveListModel* model() const { return m_model; }
    BaseListView* list() const { return m_list; }
    bool showsNoData() const;

    // Whether a status text ("200 OK") reads as a success: its first three characters form a
    // number from 200 to 299.
    static bool isSuccess(const QString& status);

private:
    void showState();

    LiveListModel* m_model = nullptr;
    BaseListView* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
};

// One row of the history: the direction badge, the name above the time, the coloured status.
class ApiHistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { Type = Qt::UserRole + 50, Status, When };
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a row's texts go. The status is the answer a user looks for, so it is shown whole:
    // it takes the width it needs as long as the name and time keep theirs, else at least half
    // of the room, and wraps at spaces in its column (a word wider than the column is broken).
    struct RowLayout {
        QRect texts;
        QRect status;
        QStringList statusLines;
    };
    static RowLayout layoutOf(const QRect& row, const QString& name, const QString& when, const QString& status);
};

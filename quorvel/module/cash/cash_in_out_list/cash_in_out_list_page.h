#pragma once
// The cash in/out list: the cash put into or taken out of the drawer during the open shift, in
// stored order, over a live result of the local database, so entries saved or deleted on the form
// show as soon as it closes.

#include <QWidget>

class BaseListView;
class LiveListModel;
class QStackedWidget;

class CashInOutListPage : public QWidget {
    Q_OBJECT
public:
    explicit CashInOutListPage(QWidget* parent = nullptr);
    ~CashInOutListPage() override;

    LiveListModel* model() const { return m_model; }

private:
    void open(int row);
    void reload();

    LiveListModel* m_model;
    BaseListView* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
};

#pragma once
// The closed shifts stored on the device and the start of a shift closing ("recap_now"). On a
// wide window the page of the chosen closing, or the closing being made, shows beside the list.

#include <QWidget>

class BaseListView;
class CashRecapitulationListBloc;
class LiveListModel;
class LoadStateStack;

namespace router {
class Navigator;
}

class CashRecapitulationListPage : public QWidget {
    Q_OBJECT
public:
    explicit CashRecapitulationListPage(router::Navigator* pane = nullptr, QWidget* parent = nullptr);
    ~CashRecapitulationListPage() override;

    LiveListModel* model() const { return m_model; }

private:
    QWidget* buildListPanel();
    void open(int row);
    void onState();
    void navigate(const QString& location, bool push);

    CashRecapitulationListBloc& m_bloc;
    router::Navigator* m_pane;
    LiveListModel* m_model;
    BaseListView* m_list = nullptr;
    LoadStateStack* m_stack = nullptr;
};

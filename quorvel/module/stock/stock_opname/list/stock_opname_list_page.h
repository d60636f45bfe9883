#pragma once
// The stock-opname documents the server keeps: searched by number, note and status as the user
// types (the search box behind the bar's search icon), a tap opens a document read-only, "add"
// starts a new one and the list is fetched again once that form closes, saved or not; pulling the
// list down fetches it again. On a wide window the list (400 wide) has the form's pane beside it.

#include <QString>
#include <QWidget>

#include <optional>

#include "quorvel/api/endpoint/stock_opname/stock_opname.h"

#include <qcorotask.h>

class BaseAppBar;
class BaseListView;
class LoadStateStack;
class QStandardItemModel;
class StockOpnameListBloc;
class TextController;

namespace router {
class Navigator;
}

class StockOpnameListPage : public QWidget {
    Q_OBJECT
public:
    // pane: the navigator of the form's sub-routes on a wide window; none on a narrow one.
    explicit StockOpnameListPage(router::Navigator* pane = nullptr, QWidget* parent = nullptr);
    ~StockOpnameListPage() override;

    QStandardItemModel* model() const { return m_model; }
    bool isLoading() const { return m_loading; }
    // What typing in the search box does.
    void search(const QString& text);
    void refresh();
    void open(int row);
    // Opens a new document and fetches the list again once it closes.
    QCoro::Task<> add();
    BaseAppBar* appBar() const { return m_appBar; }

private:
    QWidget* buildPanel();
    void onState();
    void fill();

    StockOpnameListBloc& m_bloc;
    router::Navigator* m_pane;
    TextController* m_search;
    QStandardItemModel* m_model;
    BaseAppBar* m_appBar = nullptr;
    BaseListView* m_list = nullptr;
    LoadStateStack* m_stack = nullptr;
    bool m_loading = false;
    std::optional<api::StockOpnameListResponse> m_response;
};

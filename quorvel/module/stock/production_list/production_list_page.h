#pragma once
// The production documents the server keeps, in two tabs (kitting, unkitting): searched by
// number, note and description as the user types (the search box behind the bar's search icon),
// a tap opens a document read-only, "add" starts a new one of the current kind and the list is
// fetched again once that form closes, saved or not; pulling the list down fetches it again. On
// a wide window the list (400 wide) has the form's pane beside it.

#include "quorvel/api/endpoint/production/production.h"

#include <QString>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class BaseAppBar;
class BaseListView;
class ProductionListBloc;
class QPushButton;
class LoadStateStack;
class QStandardItemModel;
class TextController;

namespace router {
class Navigator;
}

class ProductionListPage : public QWidget {
    Q_OBJECT
public:
    explicit ProductionListPage(router::Navigator* pane = nullptr, QWidget* parent = nullptr);
    ~ProductionListPage() override;

    QStandardItemModel* model() const { return m_model; }
    bool isLoading() const { return m_loading; }
    bool unkitting() const { return m_unkitting; }
    void search(const QString& text);
    // What a tab does: that kind, fetched again (also the tab already shown).
    void showKind(bool unkitting);
    void refresh();
    void open(int row);
    // Opens a new document of the current kind and fetches the list again once it closes.
    QCoro::Task<> add();
    BaseAppBar* appBar() const { return m_appBar; }

private:
    QWidget* buildPanel();
    QWidget* buildTabs();
    void onState();
    void fill();
    // The descriptions in the current theme's accent colour.
    void colourRows();
    void styleTabs();

    ProductionListBloc& m_bloc;
    router::Navigator* m_pane;
    TextController* m_search;
    bool m_unkitting = false;
    QStandardItemModel* m_model;
    BaseAppBar* m_appBar = nullptr;
    QPushButton* m_kittingTab = nullptr;
    QPushButton* m_unkittingTab = nullptr;
    BaseListView* m_list = nullptr;
    LoadStateStack* m_stack = nullptr;
    bool m_loading = false;
    std::optional<api::ProductionListResponse> m_response;
};

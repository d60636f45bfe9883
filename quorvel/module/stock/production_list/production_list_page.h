#pragma once
// The production documents the server keeps, in two tabs (kitting, unkitting): searched by
// number, note and description as the user types, a tap opens a document read-only, "add"
// starts a new one of the current kind, pulling the list down fetches it again. On a wide window
// the list (400 wide) has the form's pane beside it.

#include "quorvel/api/endpoint/production/production.h"

#include <QString>
#include <QWidget>

#include <optional>

class BaseListView;
class ProductionListBloc;
class QLineEdit;
class QPushButton;
class LoadStateStack;
class QStandardItemModel;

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
    void add();

private:
    QWidget* buildPanel();
    void onState();
    void onFormState();
    void fill();
    void styleTabs();
    void navigate(const QString& location);

    ProductionListBloc& m_bloc;
    router::Navigator* m_pane;
    QString m_search;
    bool m_unkitting = false;
    QStandardItemModel* m_model;
    QLineEdit* m_searchInput = nullptr;
    QPushButton* m_kittingTab = nullptr;
    QPushButton* m_unkittingTab = nullptr;
    BaseListView* m_list = nullptr;
    LoadStateStack* m_stack = nullptr;
    bool m_loading = false;
    std::optional<api::ProductionListResponse> m_response;
};

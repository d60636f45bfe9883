#pragma once
// The customer list: every stored customer in stored order, searched by name, phone, code and
// e-mail in the database as the user types; a tap opens the customer in the form, "add" starts
// a new one, pulling the list down downloads the changed customers. On a wide window the list
// (400 wide) has the form's pane (the list route's own navigator) beside it.

#include <QString>
#include <QWidget>

class BaseListView;
class CustomerListBloc;
class LiveListModel;
class LoadStateStack;
class TextController;

namespace router {
class Navigator;
}

class CustomerListPage : public QWidget {
    Q_OBJECT
public:
    // pane: the navigator of the form's sub-routes on a wide window; none on a narrow one.
    explicit CustomerListPage(router::Navigator* pane = nullptr, QWidget* parent = nullptr);
    ~CustomerListPage() override;

    LiveListModel* model() const { return m_model; }
    BaseListView* list() const { return m_list; }
    QString searchText() const;
    // What typing in the search box does.
    void search(const QString& text);
    // What a tap on the row does, and "add".
    void open(int row);
    void add();

private:
    QWidget* buildListPanel();
    void navigate(const QString& location);

    CustomerListBloc& m_bloc;
    router::Navigator* m_pane;
    TextController* m_search;
    LiveListModel* m_model;
    BaseListView* m_list = nullptr;
    LoadStateStack* m_stack = nullptr;
};

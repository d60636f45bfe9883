#pragma once
// The staff list: the outlet's staff as stored, read-only. Wide: a table of name, e-mail, phone
// and address; narrow: a list of tiles. Pulling it down downloads the changed staff.

#include "base/src/page/page.h"

class LiveListModel;
class StaffBloc;

class StaffPage : public Page {
    Q_OBJECT
public:
    // The roles of the table's columns, in the order "name", "email", "phone", "address".
    static constexpr int kFirstColumnRole = Qt::UserRole + 100;

    explicit StaffPage(QWidget* parent = nullptr);
    ~StaffPage() override;

    LiveListModel* model() const { return m_model; }
    // What pulling the list down does.
    void refresh();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* build(bool mobile);

    StaffBloc& m_bloc;
    LiveListModel* m_model;
    bool m_empty = true;
};

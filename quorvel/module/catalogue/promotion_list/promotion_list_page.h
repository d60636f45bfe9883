#pragma once
// The promotion list: the outlet's promotions as stored, read-only, in three tabs by whether now
// lies within their period (all, active, inactive; chosen in the database). Wide: a table of
// description, period, days, channels and member-only; narrow: a list of tiles. Pulling it down
// downloads the changed promotions.

#include "quorvel/realm/promotion_dao.h"

#include "base/src/page/page.h"

class LiveListModel;
class PromotionListBloc;

class PromotionListPage : public Page {
    Q_OBJECT
public:
    // The roles of the table's columns: "description", "period", "day", "channel", "member_only".
    static constexpr int kFirstColumnRole = Qt::UserRole + 100;

    explicit PromotionListPage(QWidget* parent = nullptr);
    ~PromotionListPage() override;

    LiveListModel* model() const { return m_model; }
    PromotionPeriod tab() const { return m_tab; }
    // What tapping a tab chip does.
    void selectTab(PromotionPeriod tab);
    // What pulling the list down does.
    void refresh();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* build(bool mobile);
    QWidget* buildTabs();
    // Runs the tab's query again at the current moment.
    void requery();

    PromotionListBloc& m_bloc;
    // Before the model: the model's first query reads the tab.
    PromotionPeriod m_tab = PromotionPeriod::all;
    LiveListModel* m_model;
    bool m_empty = true;
};

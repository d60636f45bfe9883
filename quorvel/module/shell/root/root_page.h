#pragma once
// RootPage: the page of the branch shell of both route tables. On a wide window (600 logical
// pixels and more) a navigation rail with one entry per branch, a top bar with the sale button
// and the account card; on a narrow one a bottom bar with "home", the sale button and
// "account". The rail is expanded (icons and labels) from a page width of 1300 on.

#include "platform/router/stateful_shell.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class RailEntry;
class BarEntry;
class SaleButton;
class MobileSaleButton;
class AccountCard;
class QLabel;

class RootPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRailExpandedFrom = 1300;
    static constexpr int kRailExpandedWidth = 250;
    static constexpr int kRailCollapsedWidth = 65;
    static constexpr int kEntryCount = 13;

    explicit RootPage(router::StatefulShell* shell, QWidget* parent = nullptr);
    ~RootPage() override;

    bool isMobileLayout() const { return m_mobile; }
    bool isRailExpanded() const { return m_expanded; }
    router::StatefulShell* shell() const { return m_shell; }

    // The rail entry i (desktop) and the bar entries (mobile), for tests.
    RailEntry* railEntry(int index) const;
    BarEntry* homeEntry() const { return m_home; }
    BarEntry* accountEntry() const { return m_account; }
    AccountCard* accountCard() const { return m_card; }

    // Takes the current layout width into account (done on resize and show).
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void switchTo(int index);
    void openSale();
    void openAccount();

    QPointer<router::StatefulShell> m_shell;
    bool m_mobile = false;
    bool m_expanded = false;
    bool m_laidOut = false;

    QWidget* m_rail = nullptr;
    QLabel* m_brand = nullptr;
    std::vector<RailEntry*> m_entries;
    QWidget* m_topBar = nullptr;
    QWidget* m_gap = nullptr;
    SaleButton* m_sale = nullptr;
    AccountCard* m_card = nullptr;
    QWidget* m_bottomBar = nullptr;
    BarEntry* m_home = nullptr;
    BarEntry* m_account = nullptr;
    MobileSaleButton* m_mobileSale = nullptr;
};

// One entry of the rail: a tile with an icon and, when expanded, its label.
class RailEntry : public QAbstractButton {
    Q_OBJECT
public:
    RailEntry(int index, QWidget* parent = nullptr);
    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The translated label (follows the outlet's facility word for entries 4 and 9).
    QString label() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    bool m_selected = false;
    bool m_expanded = false;
};

// "home" or "account" of the mobile bottom bar.
class BarEntry : public QAbstractButton {
    Q_OBJECT
public:
    BarEntry(bool account, QWidget* parent = nullptr);
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    // Fully opaque when current, 70 % otherwise.
    qreal contentOpacity() const { return m_current ? 1.0 : 0.7; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_account;
    bool m_current = false;
};

// The desktop's "go_to_sale_mode" button.
class SaleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SaleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The mobile bar's central sale tile.
class MobileSaleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MobileSaleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {60, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The desktop's account card: the outlet's picture (or its initials), the user and the outlet.
class AccountCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit AccountCard(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, 60}; }
    QString userName() const;
    QString outletName() const;
    // The outlet name's initials when the outlet has no usable picture; empty with a picture
    // or without an outlet.
    QString initials() const;
    bool hasPicture() const { return !m_picture.isNull(); }
    void reload();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

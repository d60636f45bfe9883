#pragma once
// The order in full: the open order (no id) or a stored one (by id). On a wide window the sale
// screen embeds it beside the catalogue.
//
// Sections: general (header, channel and platform data, customer, facility, staff, lines, note,
// cost summary with payments), and for a stored order its receipt, checklist paper and labels as
// they print, and its fulfilment history. The open order is followed as it changes; a stored
// order is a detached copy, reloaded after each action that stores.
//
// Every action that stores waits for the store and says how it went; printing goes through the
// print dispatch, which bounds its waits and names a printer that did not take its job.

#include "quorvel/module/sale/order_detail/order_detail_rules.h"
#include "quorvel/realm/schemas_order.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class OrderLinesView;
class TextController;
class QBoxLayout;
class QLabel;
class QToolButton;

class OrderDetailPage : public QWidget {
    Q_OBJECT
public:
    enum Section { general = 0, receipt = 1, checklistPaper = 2, label = 3, fulfillmentStatus = 4 };

    explicit OrderDetailPage(std::optional<QString> id = std::nullopt, QWidget* parent = nullptr);
    ~OrderDetailPage() override;

    const std::optional<QString>& orderId() const { return m_id; }
    // The order shown: the stored copy, else the open order; null when there is none.
    const Order* shownOrder() const;
    int menuIndex() const { return m_menuIndex; }
    void setMenuIndex(int index);
    // Reads the stored order again (nothing without an id) and redraws.
    void reload();
    // Builds the page anew from the shown order.
    void redraw();

    // --- actions -------------------------------------------------------------------------
    // Save of the open order: check, confirm, notify, store (awaited), back, success, print
    // options. False when nothing was stored.
    QCoro::Task<bool> save();
    QCoro::Task<void> pay();
    QCoro::Task<void> resume();
    QCoro::Task<void> payLater();
    QCoro::Task<void> changeDue();
    QCoro::Task<void> openWithOrder(QString path);
    QCoro::Task<void> splitBill();
    QCoro::Task<void> returnItems();
    QCoro::Task<void> cancelChanges();
    QCoro::Task<void> printInvoice();
    // The print options of an order just saved.
    QCoro::Task<void> showPrintOption(Order order);
    // The print buttons of the sections.
    QCoro::Task<void> printReceipt();
    QCoro::Task<void> printChecklist();
    QCoro::Task<void> printLabels();
    // Records a fulfilment status: on the server when it has the order, else with the order's
    // own upload. Completes when the dialog is closed.
    QCoro::Task<void> updateFulfillmentStatus();
    // Records the status without the dialog; true when recorded.
    QCoro::Task<bool> recordStatus(QString status, QString note);
    // The customer message dialog.
    QCoro::Task<void> sendMessage();
    // What "send" opens.
    QUrl messageLink(const QString& name, const QString& phone) const;

    // The bottom-bar buttons and the menu entries offered now.
    OrderDetailRules::BottomBar bottomBar() const;
    QList<OrderDetailRules::MenuEntry> menuEntries() const;

Q_SIGNALS:
    // The page has been built anew.
    void redrawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildMenu(bool narrow);
    QWidget* buildBody(const Order& order);
    QWidget* buildGeneral(const Order& order);
    QWidget* buildHeader(const Order& order);
    QWidget* buildSubHeader(const Order& order);
    QWidget* buildNote(const Order& order);
    QWidget* buildSummary(const Order& order);
    QWidget* buildLastAction(const Order& order);
    QWidget* buildBanner(const Order& order);
    QWidget* buildBottomBar(const Order& order);
    QWidget* buildDocument(const QString& title, QWidget* view, const QList<QWidget*>& actions, bool paper = true);
    QWidget* buildFulfillment(const Order& order);
    QCoro::Task<void> openLine(int index);
    QCoro::Task<void> runMenu(QWidget* anchor);
    void backAfterStore();
    bool narrow() const;
    QString frameSignature(const Order& order) const;
    bool refreshInPlace(const Order& order);
    Order* editableOrder();

    std::optional<QString> m_id;
    std::optional<Order> m_saved;
    int m_menuIndex = 0;
    TextController* m_note = nullptr;
    std::optional<objectdb::ObjectId> m_noteFor;
    bool m_showNotSynced = true;
    bool m_lastNarrow = false;
    bool m_building = false;
    QWidget* m_content = nullptr;
    QPointer<OrderLinesView> m_lines;
    QString m_frameSignature;
    QString m_summaryShape;
    QList<QPointer<QLabel>> m_summaryValues;
};

#pragma once
// Takes items back from a saved order: whole quantities, single units or serial numbers, each
// returned unit optionally marked as waste, and for a paid order the refund and the payment type
// it goes back through. Nothing is stored before "save", which hands the changed order to the
// order engine (confirmation or void authorisation, refund payment, one write with its upload
// entry). A save that does not go through leaves the screen as it was: the cashier may change
// the return, try again or leave.

#include "quorvel/order/orders.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "base/src/page/page.h"
#include "platform/router/page.h"

#include <QMap>
#include <QPointer>

#include <optional>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class OrderReturnPage : public Page {
    Q_OBJECT
public:
    explicit OrderReturnPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~OrderReturnPage() override;

    const Order& before() const { return m_before; }
    const Order& after() const { return m_after; }
    const std::optional<PaymentType>& refundMethod() const { return m_refundMethod; }
    const QList<PaymentType>& paymentTypes() const { return m_types; }

    // Each change below redraws the screen.
    // The quantity of the sold line (by its line id) to return; 0 or less takes the line's
    // return back. The typed number is passed on as it is: valid() refuses more than remains.
    void updateQuantity(qint64 lineId, double quantity);
    // Adds or removes one serial number of the sold line from the return (toggles without force).
    void updateSerialNumber(qint64 lineId, const QString& serial, std::optional<bool> forceAdd = std::nullopt);
    void setWaste(qint64 lineId, bool waste);
    // "return_all": marks (or clears) every unit and serial number that remains.
    void setReturnAll(bool on);
    bool returnAll() const;
    void setRefundMethod(const PaymentType& type);

    bool valid() const;
    objectdb::Decimal128 refundAmount() const;
    // What "save" does; the screen closes itself once stored.
    QCoro::Task<StoreResult> save();

protected:
    QWidget* buildDesktop() override;

private:
    QWidget* linesView();
    QWidget* lineControl(const OrderDetail& sold);
    QWidget* costSummary();
    QWidget* bottomBar();
    void selectRefundMethod();
    void changed(bool redraw = true);
    // The changes without the redraw (the typing of a quantity and the walk of "return_all").
    void applyQuantity(qint64 lineId, double quantity);
    void applySerialNumber(qint64 lineId, const QString& serial, std::optional<bool> forceAdd);
    int pendingIndex(qint64 lineId) const;
    const OrderDetail* soldLine(qint64 lineId) const;

    QList<PaymentType> m_types;
    Order m_before;
    Order m_after;
    std::optional<PaymentType> m_refundMethod;
    QMap<qint64, QString> m_typed; // the text of each sold line's quantity control
    bool m_saving = false;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_summaryHost;
    QPointer<QPushButton> m_save;
    QPointer<QCheckBox> m_returnAll;
};

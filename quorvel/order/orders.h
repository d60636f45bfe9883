#pragma once
// Orders: the one open order of the application (the cart), its editing operations and the
// operations that store orders.
//
// The cart is a detached Order held in memory only; nothing of it reaches the database until a
// store operation writes it. Every editing operation ends by pricing the cart
// (OrderExtension::calculate), which ends with touch(): listeners are notified (the `changed`
// signal) and an emptied cart is dropped.
//
// Store operations write the order, one new "ORDER" sync-queue entry per stored order and the
// facility reservation or release in ONE write transaction. They report how it went: a write
// that failed stores nothing, leaves the cart in place and answers Failed with the reason.
//
// Confirmations, overlays and the void-authorisation sheet go through OrderPorts::screens(); the
// outlet settings and the per-device numbers through OrderPorts::session().

#include "quorvel/order/order_ports.h"
#include "quorvel/realm/schemas_item.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_pricing.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace api {
class ChannelItem;
}

// How a store operation ended.
struct StoreResult {
    enum class Status {
        Stored,   // written
        Declined, // the user said no, or the authorisation was not given: nothing changed
        Refused,  // the order cannot be stored as asked (shown to the user): nothing stored
        Failed,   // the write failed: nothing stored
    };
    Status status = Status::Stored;
    QString error; // the reason of a failed write (for logs; never holds secrets)

    bool stored() const { return status == Status::Stored; }
    static StoreResult ok() { return {}; }
    static StoreResult declined() { return {Status::Declined, {}}; }
    static StoreResult refused() { return {Status::Refused, {}}; }
    static StoreResult failed(QString reason) { return {Status::Failed, std::move(reason)}; }
};

class Orders : public QObject {
    Q_OBJECT
public:
    static Orders& getInstance();
    // Drops the instance and its cart (tests).
    static void resetInstance();

    // --- the cart --------------------------------------------------------------------------
    // The cart, or null. The object stays valid until the next time the cart is dropped or
    // replaced twice over (a dropped cart is kept for one more drop, so a caller that was
    // pricing it never holds a dangling reference).
    Order* currentOrder() const { return m_current.get(); }
    // Makes the order the cart (a scanned web or kiosk order). No notice.
    void setCurrentOrder(std::optional<Order> order);
    // Drops the cart without notifying (sign-out).
    void clearCurrentOrder();

    // A new order: fresh id, all amounts zero, number "TRX-" and the unique id in upper-case
    // hexadecimal. Does not touch the cart.
    Order create() const;
    // Drops the cart when it is this very object and has no line, customer, staff or facility;
    // then notifies.
    void touch(const Order& order);

    // --- cart editing ----------------------------------------------------------------------
    // Adds a line (existingLine none) or rewrites the cart line at that index, then prices the
    // cart. A new line of another channel than the cart's shows "channel_difference_error_message"
    // and answers false.
    QCoro::Task<bool> saveLine(double lineAmount, const api::ChannelItem& channel, const Item& item, double normalPrice,
                               std::optional<QString> note, std::optional<qsizetype> existingLine, double price,
                               double quantity, QStringList serialNumbers, QList<Staff> staff,
                               std::optional<Price> specialPrice = std::nullopt);
    // Asks, then removes the cart line at that index, prices and closes the screen.
    QCoro::Task<void> removeLine(ScreenContext context, qsizetype line);
    // Sets the customer, or clears it when it is already the cart's; prices.
    void updateCustomer(const Customer& customer);
    // Adds the member, or removes them when already on the cart; prices.
    void updateStaff(const Staff& staff);
    // Sets the facility (asking first when it is in use), or clears it when it is already the
    // cart's; prices whatever the answer. onSelected runs after an assignment.
    QCoro::Task<void> updateFacility(Facility facility, std::function<void(const Facility&)> onSelected = {});
    // Asks, then discards the cart.
    QCoro::Task<void> cancelChanges();
    // Asks, then makes a detached copy of the saved order the cart, closes the screen and opens
    // "/sale".
    QCoro::Task<void> resume(ScreenContext context, Order order);

    // --- storing ---------------------------------------------------------------------------
    // The order must stay alive until the operation completes. On success the order holds what
    // was stored.
    //
    // Stores the order as an open bill ("OPEN" unless it has a status), reserving its facility.
    QCoro::Task<StoreResult> save(Order& order);
    // Closes the order as paid with one payment type: every payment gets the amount tendered,
    // the reference and the order's total as its order amount.
    QCoro::Task<StoreResult> singlePay(Order& order, double amount, std::optional<QString> reference);
    // Closes the order as paid in parts: the payments only get their date.
    QCoro::Task<StoreResult> splitPay(Order& order);
    // Stores a split bill: the reduced order (cancelled when nothing is left to pay, its facility
    // freed) and every new bill, after confirmation or void authorisation.
    QCoro::Task<StoreResult> splitOrder(ScreenContext context, Order& order, QList<Order> newOrders);
    // Stores a return with its refund payment (closed orders), after confirmation or void
    // authorisation; cancels the order and frees its facility when nothing is left to pay.
    QCoro::Task<StoreResult> returnOrder(ScreenContext context, Order& order, objectdb::Decimal128 refundAmount,
                                         std::optional<PaymentType> refundMethod);

Q_SIGNALS:
    // The cart changed (or an order was priced or stored).
    void changed();

private:
    Orders() = default;
    Order& ensureCart();
    void dropCart();
    void finishStored(Order& order);
    QCoro::Task<bool> mayCancel(const Order& order, const QString& title);

    std::shared_ptr<Order> m_current;
    std::shared_ptr<Order> m_retired; // the cart dropped last, kept alive for callers still on it
};

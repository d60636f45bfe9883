#pragma once
// What the payment screens share: the names of the built-in payment types, the wallet method a
// QRIS request carries, reading the order handed over in a route's extra, and the guard that
// keeps one order from being stored (and queued for upload) twice while a payment is running.

#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/router/extra.h"

#include <QSet>
#include <QWidget>

class QLineEdit;
#include <QString>

#include <optional>

namespace payment_roads {

inline const QString cash = QStringLiteral("Tunai");
inline const QString refund = QStringLiteral("Pengembalian");
inline const QString cardTerminal = QStringLiteral("ECR-BCA-OFFICIAL");
inline const QString deposit = QStringLiteral("Deposito Customer");

// "GOPAY" for "GOPAY-OFFICIAL" and so on; none for any other name.
std::optional<QString> walletMethod(const QString& paymentTypeName);
bool isWallet(const QString& paymentTypeName);
// A payment type with no name (a route given none).
PaymentType blankType();
// The payment type's name, empty when it has none.
QString nameOf(const std::optional<PaymentType>& type);

std::optional<PaymentType> paymentTypeOf(const router::Extra& extra,
                                         const QString& key = QStringLiteral("paymentType"));

// The line edit inside the kit's field frame, so it takes the theme's field colours.
QWidget* fieldBox(QLineEdit* edit);

// One payment at a time per order, across every payment screen: a second press of pay (or Enter
// held down) while the first payment of the same order is being taken or stored is refused.
// The hold ends when the PayHold goes out of scope; an order that was stored stays refused for
// the life of the process, so a late press can never store or queue it again.
class PayHold {
public:
    explicit PayHold(const QString& orderId);
    ~PayHold();
    PayHold(const PayHold&) = delete;
    PayHold& operator=(const PayHold&) = delete;

    // False when another payment of this order is running or it was paid already.
    bool held() const { return m_held; }
    // The order is stored as paid: it stays refused.
    void markPaid();

    static bool busy(const QString& orderId);
    // Tests: forget every paid order.
    static void reset();

private:
    QString m_id;
    bool m_held = false;
};

} // namespace payment_roads

namespace payment_requests {
// The generic failure overlay of the payment controllers.
void showFailure();
} // namespace payment_requests

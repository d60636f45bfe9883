#pragma once
// One part of a split payment: its amount, the payment type and, by type, the amount actually
// handed over and a reference. Cash and plain types are recorded at once, wallet types after
// their QRIS code was paid, the card terminal after it approved. The part is appended to the
// payment screen's working copy (handed over as a shared pointer under "order"); nothing is
// stored here.

#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/router/page.h"

#include <QWidget>

#include <qcorotask.h>

#include <memory>

class AddPaymentBloc;
struct AddPaymentGenerateQrisSuccess;
class QLabel;
class QLineEdit;
class QPushButton;

class AddPaymentPage : public QWidget {
    Q_OBJECT
public:
    explicit AddPaymentPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~AddPaymentPage() override;

    const PaymentType& chosen() const { return m_chosen; }
    void choose(const PaymentType& type);
    const Order& order() const { return *m_order; }
    // The field messages; empty when the form is valid.
    QStringList validate();
    QCoro::Task<> pay();

private:
    void build();
    void onState();
    void savePart(double partAmount, double paidAmount, const QString& reference);
    QCoro::Task<> showQris(AddPaymentGenerateQrisSuccess success);

    AddPaymentBloc& m_bloc;
    std::shared_ptr<Order> m_order;
    QList<PaymentType> m_paymentTypes;
    PaymentType m_chosen;
    bool m_busy = false;
    bool m_awaitingQris = false;

    QLineEdit* m_amount = nullptr;
    QLineEdit* m_actual = nullptr;
    QLineEdit* m_reference = nullptr;
    QWidget* m_actualBox = nullptr;
    QWidget* m_referenceBox = nullptr;
    QLabel* m_amountError = nullptr;
    QLabel* m_actualError = nullptr;
    QLabel* m_referenceLabel = nullptr;
    QPushButton* m_method = nullptr;
    QPushButton* m_payButton = nullptr;
};

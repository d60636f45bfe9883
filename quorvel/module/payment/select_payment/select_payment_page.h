#pragma once
// The payment-type choice: split payment, the last-used cash tile, the common methods and the
// outlet's own types; a choice opens the payment screen with the route's order. Pulling the
// list refreshes the payment types from the server.

#include "platform/router/page.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include <QWidget>

#include <qcorotask.h>

class BaseScaffold;
class SelectPaymentBloc;

class SelectPaymentPage : public QWidget {
    Q_OBJECT
public:
    explicit SelectPaymentPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~SelectPaymentPage() override;

    const QList<PaymentType>& paymentTypes() const { return m_paymentTypes; }
    // Adds the refresh event; returns at once.
    void refresh();
    // Opens the payment screen for this type (none: split payment) and waits until it closes.
    QCoro::Task<> paymentTypeSelected(std::optional<PaymentType> type);

private:
    QWidget* body();
    void onState();

    SelectPaymentBloc& m_bloc;
    std::optional<Order> m_order;
    QList<PaymentType> m_paymentTypes;
    BaseScaffold* m_scaffold = nullptr;
};

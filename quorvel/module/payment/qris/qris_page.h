#pragma once
// The QRIS screen: shows the wallet code of a payment, tells the customer display, and asks the
// server whether it was paid when the cashier presses the check button, never by itself: the
// cashier checks once the customer shows the payment done. A paid single payment closes the order
// and goes to the success screen; a paid split part closes the screen with true.

#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/router/page.h"

#include <QWidget>

#include <qcorotask.h>

class QrisBloc;

class QrisPage : public QWidget {
    Q_OBJECT
public:
    explicit QrisPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~QrisPage() override;

    // The cashier's check.
    void check();

private:
    void build();
    void onState();
    QCoro::Task<> paid();

    QrisBloc& m_bloc;
    Order m_order;
    double m_amount = 0;
    PaymentType m_paymentType;
    api::PayWithQrisResponse m_response;
    std::optional<QString> m_reference;
    bool m_splitted = false;
    bool m_done = false;
};

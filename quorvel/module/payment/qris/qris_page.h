#pragma once
// The QRIS screen: shows the wallet code of a payment, tells the customer display, and asks the
// server whether it was paid, when the cashier presses the check button and, quietly, every few
// seconds while the screen is shown (waiting longer after each failed check). A paid single
// payment closes the order and goes to the success screen; a paid split part closes the screen
// with true.

#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/router/page.h"

#include <QTimer>
#include <QWidget>

#include <qcorotask.h>

#include <chrono>

class QrisBloc;

class QrisPage : public QWidget {
    Q_OBJECT
public:
    explicit QrisPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~QrisPage() override;

    // The cashier's check.
    void check();
    // The wait before the next quiet check.
    std::chrono::milliseconds nextPoll() const { return m_interval; }
    int pollsSent() const { return m_pollsSent; }

    // The first wait between quiet checks and the longest one after failures (tests shorten them).
    static void setPollIntervals(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    static std::chrono::milliseconds firstInterval();

protected:
    // Quiet checks run only while the screen is shown.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void onState();
    void schedulePoll();
    void poll();
    QCoro::Task<> paid();

    QrisBloc& m_bloc;
    Order m_order;
    double m_amount = 0;
    PaymentType m_paymentType;
    api::PayWithQrisResponse m_response;
    std::optional<QString> m_reference;
    bool m_splitted = false;
    bool m_done = false;
    bool m_polling = false;
    int m_pollsSent = 0;
    std::chrono::milliseconds m_interval;
    QTimer m_timer;
};

#pragma once
// The payment controller, one for the whole application: validates coupon codes, reads a
// member's point balance, pulls changed loyalty programmes and promotions, and asks the server
// for a QRIS code. It never changes the order it is given and never navigates.

#include "quorvel/module/payment/payment/payment_event.h"
#include "quorvel/module/payment/payment/payment_state.h"

#include "platform/bloc/bloc.h"

class PaymentBloc : public bloc::Bloc<PaymentEvent, PaymentState> {
public:
    explicit PaymentBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(PaymentEvent event) override;

private:
    QCoro::Task<void> validateCoupon(PaymentValidateCoupon event);
    QCoro::Task<void> checkPoint(PaymentCheckPoint event);
    QCoro::Task<void> loadLoyaltyPrograms();
    QCoro::Task<void> loadPromotions();
    QCoro::Task<void> generateQris(PaymentGenerateQris event);
};

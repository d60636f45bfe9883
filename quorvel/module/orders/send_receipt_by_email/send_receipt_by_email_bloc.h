#pragma once
// The e-mail receipt controller, one for the whole application: asks the server to e-mail an
// order's receipt to an address. Only an answer with status 200 is a success; any other answer
// and any failure to get one is shown to the cashier as a failure.

#include "quorvel/module/orders/send_receipt_by_email/send_receipt_by_email_event.h"
#include "quorvel/module/orders/send_receipt_by_email/send_receipt_by_email_state.h"

#include "platform/bloc/bloc.h"

class SendReceiptByEmailBloc : public bloc::Bloc<SendReceiptByEmailEvent, SendReceiptByEmailState> {
public:
    explicit SendReceiptByEmailBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(SendReceiptByEmailEvent event) override;
};

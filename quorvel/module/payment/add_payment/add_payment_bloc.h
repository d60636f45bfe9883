#pragma once
// The add-payment controller, one for the whole application: asks the server for the QRIS code
// of one part of a split payment.

#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/bloc/bloc.h"

#include <variant>

struct AddPaymentGenerateQris {
    Order order;
    double amount = 0;
    PaymentType paymentType;
};
using AddPaymentEvent = std::variant<AddPaymentGenerateQris>;

struct AddPaymentInitial {};
struct AddPaymentGenerateQrisLoading {};
struct AddPaymentGenerateQrisSuccess {
    Order order;
    double amount = 0;
    PaymentType paymentType;
    api::PayWithQrisResponse response;
};
struct AddPaymentGenerateQrisFinished {};
using AddPaymentState = std::variant<AddPaymentInitial, AddPaymentGenerateQrisLoading, AddPaymentGenerateQrisSuccess,
                                     AddPaymentGenerateQrisFinished>;

class AddPaymentBloc : public bloc::Bloc<AddPaymentEvent, AddPaymentState> {
public:
    explicit AddPaymentBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(AddPaymentEvent event) override;
};

#pragma once
// The payment-type choice controller, one for the whole application: pulls the payment types
// that changed on the server into the local store.

#include "platform/bloc/bloc.h"

#include <variant>

struct SelectPaymentLoad {};
using SelectPaymentEvent = std::variant<SelectPaymentLoad>;

struct SelectPaymentInitial {};
struct SelectPaymentLoadLoading {};
struct SelectPaymentLoadSuccess {};
struct SelectPaymentLoadFinished {};
using SelectPaymentState
    = std::variant<SelectPaymentInitial, SelectPaymentLoadLoading, SelectPaymentLoadSuccess, SelectPaymentLoadFinished>;

class SelectPaymentBloc : public bloc::Bloc<SelectPaymentEvent, SelectPaymentState> {
public:
    explicit SelectPaymentBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(SelectPaymentEvent event) override;
};

#pragma once
// The QRIS controller, one for the whole application: asks the server whether a QRIS code was
// paid when the cashier presses the check button, with the loader and the server's answer shown.

#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/bloc/bloc.h"

#include <variant>

struct QrisVerify {
    Order order;
    double amount = 0;
    PaymentType paymentType;
};
using QrisEvent = std::variant<QrisVerify>;

struct QrisInitial {};
struct QrisVerifyLoading {};
struct QrisVerifySuccess {
    QString orderNumber; // the order whose code is paid
};
struct QrisVerifyFinished {};
using QrisState = std::variant<QrisInitial, QrisVerifyLoading, QrisVerifySuccess, QrisVerifyFinished>;

class QrisBloc : public bloc::Bloc<QrisEvent, QrisState> {
public:
    explicit QrisBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(QrisEvent event) override;
};

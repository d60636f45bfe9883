#pragma once
// The QRIS controller, one for the whole application: asks the server whether a QRIS code was
// paid, when the cashier presses the check button (with the loader and the server's answer
// shown) or on the screen's own quiet polling (no loader, no message; the screen learns whether
// the server could be asked at all, so it can wait longer after failures).

#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/bloc/bloc.h"

#include <variant>

struct QrisVerify {
    Order order;
    double amount = 0;
    PaymentType paymentType;
    bool poll = false; // a check the screen made by itself
};
using QrisEvent = std::variant<QrisVerify>;

struct QrisInitial {};
struct QrisVerifyLoading {};
struct QrisVerifySuccess {
    QString orderNumber; // the order whose code is paid
};
struct QrisVerifyFinished {};
// A quiet check ended without the code being paid.
struct QrisPollUnpaid {
    QString orderNumber;
    bool failed = false; // no answer, or the server failed (rather than "not paid yet")
};
using QrisState = std::variant<QrisInitial, QrisVerifyLoading, QrisVerifySuccess, QrisVerifyFinished, QrisPollUnpaid>;

class QrisBloc : public bloc::Bloc<QrisEvent, QrisState> {
public:
    explicit QrisBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(QrisEvent event) override;

private:
    QCoro::Task<void> poll(QrisVerify verify);
};

/*
 * Handles the single QRIS event with one runRequest call. It passes the loading state, the verify
 * request, a mapping from the answer to a success that carries the order number, the finished
 * state, and a handler that shows the shared failure message.
 */
#include "quorvel/module/payment/qris/qris_bloc.h"

#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/api/api_manager.h"

QrisBloc::QrisBloc(QObject* parent) : Bloc(QrisInitial{}, parent) {}

QCoro::Task<void> QrisBloc::handle(QrisEvent event)
{
    // std::get cannot miss here, because QrisEvent has QrisVerify as its only alternative.
    auto& verify = std::get<QrisVerify>(event);
    // The number is copied out before the request starts, so the success mapping carries it by
    // value. Only the request lambda reads verify by reference.
    const QString number = verify.order.number().value_or(QString());
    QCoro::Task<bool> flow = runRequest(
        QrisVerifyLoading{},
        [&verify]() -> QCoro::Task<api::ApiResponse> {
            const auto method = payment_roads::walletMethod(payment_roads::nameOf(verify.paymentType));
            // An unknown wallet name or an order without a number throws before any request is
            // sent, so the failure handler runs instead.
            if (!method || !verify.order.number())
                throw std::runtime_error("no QRIS for this payment");
            QCoro::Task<api::ApiResponse> request
                = api::ApiManager::verifyQris(verify.amount, *method, *verify.order.number());
            co_return co_await std::move(request);
        },
        [number](api::ApiResponse&) -> QrisState { return QrisVerifySuccess{number}; }, QrisVerifyFinished{},
        [](std::exception_ptr) { payment_requests::showFailure(); });
    co_await std::move(flow);
}

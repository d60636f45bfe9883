/*
 * Handles the single event, a request for the QRIS code of one part of a payment. The wallet
 * method is looked up from the payment type's name. A type with no method, or an order with no
 * number, throws before the server is called. A non-empty answer is parsed into the Success state
 * together with the order, amount and type. Failures show payment_requests::showFailure.
 */
#include "quorvel/module/payment/add_payment/add_payment_bloc.h"

#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/api/api_manager.h"

AddPaymentBloc::AddPaymentBloc(QObject* parent) : Bloc(AddPaymentInitial{}, parent) {}

QCoro::Task<void> AddPaymentBloc::handle(AddPaymentEvent event)
{
    // Both lambdas capture generate by reference. This holds only because flow is awaited inside
    // handle, which keeps the event alive in the coroutine frame.
    auto& generate = std::get<AddPaymentGenerateQris>(event);
    QCoro::Task<bool> flow = runRequest(
        AddPaymentGenerateQrisLoading{},
        [&generate]() -> QCoro::Task<api::ApiResponse> {
            const auto method = payment_roads::walletMethod(payment_roads::nameOf(generate.paymentType));
            if (!method || !generate.order.number())
                throw std::runtime_error("no QRIS for this payment");
            QCoro::Task<api::ApiResponse> request
                = api::ApiManager::payWithQris(generate.amount, *method, *generate.order.number());
            co_return co_await std::move(request);
        },
        [&generate](api::ApiResponse& answer) -> AddPaymentState {
            // An answer without a body throws instead of producing a Success with a default-built
            // response.
            if (!answer.hasBody())
                throw std::runtime_error("empty QRIS answer");
            api::PayWithQrisResponse response;
            response.parse(answer.json);
            return AddPaymentGenerateQrisSuccess{generate.order, generate.amount, generate.paymentType, response};
        },
        AddPaymentGenerateQrisFinished{}, [](std::exception_ptr) { payment_requests::showFailure(); });
    co_await std::move(flow);
}

/*
 * Turns the one kind of event, a submit, into one server request to e-mail a receipt. The request
 * is run through the base runRequest, which is given the loading state, the request, the success
 * state, the finished state and a handler for a thrown failure.
 */
#include "quorvel/module/orders/send_receipt_by_email/send_receipt_by_email_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

using api::ApiResponse;

SendReceiptByEmailBloc::SendReceiptByEmailBloc(QObject* parent) : Bloc(SendReceiptByEmailInitial{}, parent) {}

QCoro::Task<void> SendReceiptByEmailBloc::handle(SendReceiptByEmailEvent event)
{
    // The event variant has only SendReceiptByEmailSubmit, so this get cannot miss; a second
    // alternative would make it throw for that kind.
    SendReceiptByEmailSubmit submit = std::get<SendReceiptByEmailSubmit>(std::move(event));
    QCoro::Task<bool> flow = runRequest(
        SendReceiptByEmailSubmitLoading{},
        [submit]() -> QCoro::Task<ApiResponse> {
            ApiResponse answer = co_await api::ApiManager::sendReceiptByEmail(submit.emailAddress, submit.number);
            // The client shows the server's own text of a refusal; without one the cashier would
            // be left believing the e-mail went out.
            if (answer.statusCode != 200 && api::spellErrorFromResponse(answer).isEmpty())
                BaseOverlays::show(BaseOverlays::Kind::error,
                                   i18n::tr("there_is_something_wrong_please_try_again_later"));
            co_return answer;
        },
        [](ApiResponse&) -> SendReceiptByEmailState { return SendReceiptByEmailSubmitSuccess{}; },
        SendReceiptByEmailSubmitFinished{},
        [](std::exception_ptr) {
            // A request that throws gets the same generic failure message.
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
        });
    co_await std::move(flow);
}

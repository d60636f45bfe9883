/*
 * Sends one verification request per submission through runRequest, which is handed the loading
 * state, the call, the mapping of the answer to a success state, the finished state and a failure
 * handler.
 */
#include "quorvel/module/account/select_verification_method/select_verification_method_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

SelectVerificationMethodBloc::SelectVerificationMethodBloc(QObject* parent)
    : Bloc(SelectVerificationMethodInitial{}, parent)
{
}

QCoro::Task<void> SelectVerificationMethodBloc::handle(SelectVerificationMethodEvent event)
{
    // Submit is the event's only alternative; the copy lives in this coroutine's frame, which
    // outlasts the awaited flow whose lambda captures it by reference.
    const SelectVerificationMethodSubmit submit = std::get<SelectVerificationMethodSubmit>(std::move(event));
    QCoro::Task<bool> flow = runRequest(
        SelectVerificationMethodSubmitLoading{},
        [&submit] {
            return api::ApiManager::selectVerificationMethod(submit.emailAddress, submit.method, submit.phoneNumber,
                                                             submit.type);
        },
        [](api::ApiResponse& answer) -> SelectVerificationMethodState {
            if (answer.bodyKind != api::ApiResponse::BodyKind::Json)
                throw api::PayloadError("the verification answer is not JSON");
            api::SelectVerificationMethodResponse response;
            response.parse(answer.json);
            return SelectVerificationMethodSubmitSuccess{std::move(response)};
        },
        SelectVerificationMethodSubmitFinished{},
        [](std::exception_ptr) {
            // Any failure shows one generic message, and the exception itself is not inspected.
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
        });
    co_await std::move(flow);
}

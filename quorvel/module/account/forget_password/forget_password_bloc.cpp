/*
 * Handles the one forgotten-password event. It sends the typed e-mail address to the server's
 * forgot-password call and turns a JSON answer into a success state. That state carries the phone
 * number and e-mail address the server returned. A non-JSON answer throws PayloadError, and it,
 * like the other failures handed to the last callback, ends in the generic error overlay.
 */
#include "quorvel/module/account/forget_password/forget_password_bloc.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/forget_password/forget_password_response.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

ForgetPasswordBloc::ForgetPasswordBloc(QObject* parent) : Bloc(ForgetPasswordInitial{}, parent) {}

QCoro::Task<void> ForgetPasswordBloc::handle(ForgetPasswordEvent event)
{
    // The event variant has ForgetPasswordSave as its only alternative, so this std::get always
    // finds it.
    const ForgetPasswordSave save = std::get<ForgetPasswordSave>(std::move(event));
    QCoro::Task<bool> flow = runRequest(
        ForgetPasswordSaveLoading{}, [&save] { return api::ApiManager::forgetPassword(save.emailAddress); },
        [](api::ApiResponse& answer) -> ForgetPasswordState {
            if (answer.bodyKind != api::ApiResponse::BodyKind::Json)
                throw api::PayloadError("the account answer is not JSON");
            api::ForgetPasswordResponse account;
            account.parse(answer.json);
            return ForgetPasswordSaveSuccess{account.phoneNumber, account.emailAddress};
        },
        ForgetPasswordSaveFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
        });
    co_await std::move(flow);
}

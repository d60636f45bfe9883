/*
 * Sends a password reset for an e-mail address and phone number, with a success state that reads
 * nothing from the answer. It then overwrites the local copy of the new password.
 */
#include "quorvel/module/account/reset_password/reset_password_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

ResetPasswordBloc::ResetPasswordBloc(QObject* parent) : Bloc(ResetPasswordInitial{}, parent) {}

QCoro::Task<void> ResetPasswordBloc::handle(ResetPasswordEvent event)
{
    ResetPasswordSave save = std::get<ResetPasswordSave>(std::move(event));
    QCoro::Task<bool> flow = runRequest(
        ResetPasswordSaveLoading{},
        [&save] { return api::ApiManager::resetPassword(save.emailAddress, save.password, save.phoneNumber); },
        [](api::ApiResponse&) -> ResetPasswordState { return ResetPasswordSaveSuccess{}; }, ResetPasswordSaveFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
        });
    co_await std::move(flow);
    // Reached once the awaited request returns. It clears only the password held in this
    // coroutine's copy of the event.
    save.password.fill(QLatin1Char('0'));
}

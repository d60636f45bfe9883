/*
 * Checks with the server whether an account may be made for the submitted phone number and e-mail
 * address. The answer body is not read, so on success the state carries the submitted values back
 * unchanged.
 */
#include "quorvel/module/account/register/register_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

RegisterBloc::RegisterBloc(QObject* parent) : Bloc(RegisterInitial{}, parent) {}

QCoro::Task<void> RegisterBloc::handle(RegisterEvent event)
{
    const RegisterSubmit submit = std::get<RegisterSubmit>(std::move(event));
    QCoro::Task<bool> flow = runRequest(
        RegisterSubmitLoading{},
        [&submit] { return api::ApiManager::checkAccount(submit.emailAddress, submit.phoneNumber); },
        [&submit](api::ApiResponse&) -> RegisterState {
            return RegisterSubmitSuccess{submit.phoneNumber, submit.emailAddress};
        },
        RegisterSubmitFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
        });
    co_await std::move(flow);
}

/*
 * Handles the single save event by passing the change-password request to runRequest with loading,
 * success and finished states. A generic error overlay shows on failure. Afterwards, both
 * passwords in the event copy are overwritten with '0' characters.
 */
#include "quorvel/module/account/change_password/change_password_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

ChangePasswordBloc::ChangePasswordBloc(QObject* parent) : Bloc(ChangePasswordInitial{}, parent) {}

QCoro::Task<void> ChangePasswordBloc::handle(ChangePasswordEvent event)
{
    ChangePasswordSave save = std::get<ChangePasswordSave>(std::move(event));
    QCoro::Task<bool> flow = runRequest(
        ChangePasswordSaveLoading{}, [&save] { return api::ApiManager::changePassword(save.request); },
        [](api::ApiResponse&) -> ChangePasswordState { return ChangePasswordSaveSuccess{}; },
        ChangePasswordSaveFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
        });
    co_await std::move(flow);
    save.request.oldPassword.fill(QLatin1Char('0'));
    save.request.newPassword.fill(QLatin1Char('0'));
}

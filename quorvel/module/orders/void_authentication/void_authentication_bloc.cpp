#include "quorvel/module/orders/void_authentication/void_authentication_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

using api::ApiResponse;

VoidAuthenticationBloc::VoidAuthenticationBloc(QObject* parent) : Bloc(VoidAuthenticationInitial{}, parent) {}

QCoro::Task<void> VoidAuthenticationBloc::handle(VoidAuthenticationEvent event)
{
    api::VoidAuthenticationRequest request = std::get<VoidAuthenticationSubmit>(std::move(event)).request;
    QCoro::Task<bool> flow = runRequest(
        VoidAuthenticationSubmitLoading{},
        [request]() -> QCoro::Task<ApiResponse> {
            ApiResponse answer = co_await api::ApiManager::voidAuthentication(request);
            // The client shows the server's own text of a refusal; a refusal without one still
            // has to reach the cashier, or the sheet would seem to do nothing.
            if (answer.statusCode != 200 && api::spellErrorFromResponse(answer).isEmpty())
                BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("authorization_refused"));
            co_return answer;
        },
        [](ApiResponse&) -> VoidAuthenticationState { return VoidAuthenticationSubmitSuccess{}; },
        VoidAuthenticationSubmitFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
        });
    co_await std::move(flow);
}

/*
 * Turns each one-time-code event into a server request through runRequest, which moves the state
 * through the loading, success and finished states that the page watches. Any failure shows the
 * generic error overlay.
 */
#include "quorvel/module/account/verify_otp/verify_otp_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

namespace {
void showFailure(std::exception_ptr)
{
    BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("something_wrong_please_try_again"));
}
} // namespace

VerifyOtpBloc::VerifyOtpBloc(QObject* parent) : Bloc(VerifyOtpInitial{}, parent) {}

QCoro::Task<void> VerifyOtpBloc::handle(VerifyOtpEvent event)
{
    // The event is either a submit or a resend; anything that is not a submit is read as a resend.
    if (auto* code = std::get_if<VerifyOtpSubmit>(&event))
        co_await submit(std::move(*code));
    else
        co_await resend(std::get<VerifyOtpResend>(std::move(event)));
}

QCoro::Task<void> VerifyOtpBloc::submit(VerifyOtpSubmit submit)
{
    QCoro::Task<bool> flow = runRequest(
        VerifyOtpSubmitLoading{},
        [&submit] {
            return api::ApiManager::verifyOtp(submit.emailAddress, submit.code, submit.phoneNumber, submit.type);
        },
        [](api::ApiResponse&) -> VerifyOtpState { return VerifyOtpSubmitSuccess{}; }, VerifyOtpSubmitFinished{},
        showFailure);
    co_await std::move(flow);
    // Once the request has ended, whatever its outcome, this handler's own copy of the code is
    // overwritten with zeros.
    submit.code.fill(QLatin1Char('0'));
}

QCoro::Task<void> VerifyOtpBloc::resend(VerifyOtpResend resend)
{
    QCoro::Task<bool> flow = runRequest(
        VerifyOtpResendLoading{},
        [&resend] { return api::ApiManager::resendOtp(resend.emailAddress, resend.phoneNumber, resend.type); },
        [](api::ApiResponse&) -> VerifyOtpState { return VerifyOtpResendSuccess{}; }, VerifyOtpResendFinished{},
        showFailure);
    co_await std::move(flow);
}

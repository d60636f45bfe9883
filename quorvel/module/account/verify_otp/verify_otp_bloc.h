#pragma once
// The one-time-code controller, one for the whole application: checks a code with the
// back-office server and asks it for a new one.

#include "quorvel/module/account/verify_otp/verify_otp_event.h"
#include "quorvel/module/account/verify_otp/verify_otp_state.h"

#include "platform/bloc/bloc.h"

class VerifyOtpBloc : public bloc::Bloc<VerifyOtpEvent, VerifyOtpState> {
public:
    explicit VerifyOtpBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(VerifyOtpEvent event) override;

private:
    QCoro::Task<void> submit(VerifyOtpSubmit submit);
    QCoro::Task<void> resend(VerifyOtpResend resend);
};

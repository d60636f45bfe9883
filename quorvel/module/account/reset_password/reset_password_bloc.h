#pragma once
// The password-reset controller, one for the whole application: sends the new password of a
// verified account to the back-office server.

#include "quorvel/module/account/reset_password/reset_password_event.h"
#include "quorvel/module/account/reset_password/reset_password_state.h"

#include "platform/bloc/bloc.h"

class ResetPasswordBloc : public bloc::Bloc<ResetPasswordEvent, ResetPasswordState> {
public:
    explicit ResetPasswordBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(ResetPasswordEvent event) override;
};

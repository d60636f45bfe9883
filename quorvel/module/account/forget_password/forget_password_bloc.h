#pragma once
// The forgotten-password controller, one for the whole application: looks the account of an
// e-mail address up on the back-office server.

#include "quorvel/module/account/forget_password/forget_password_event.h"
#include "quorvel/module/account/forget_password/forget_password_state.h"

#include "platform/bloc/bloc.h"

class ForgetPasswordBloc : public bloc::Bloc<ForgetPasswordEvent, ForgetPasswordState> {
public:
    explicit ForgetPasswordBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(ForgetPasswordEvent event) override;
};

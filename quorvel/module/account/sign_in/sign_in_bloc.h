#pragma once
// The sign-in controller, one for the whole application: sends the credentials with the
// installation id, push token, position and version, and stores the session when the answer
// brings one.

#include "quorvel/module/account/sign_in/sign_in_event.h"
#include "quorvel/module/account/sign_in/sign_in_state.h"

#include "platform/bloc/bloc.h"

class SignInBloc : public bloc::Bloc<SignInEvent, SignInState> {
public:
    explicit SignInBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(SignInEvent event) override;

private:
    QCoro::Task<void> submit(SignInSubmit submit);
};

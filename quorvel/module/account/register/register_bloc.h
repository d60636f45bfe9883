#pragma once
// The registration controller, one for the whole application: asks the back-office server
// whether an account may be made for a phone number and an e-mail address.

#include "quorvel/module/account/register/register_event.h"
#include "quorvel/module/account/register/register_state.h"

#include "platform/bloc/bloc.h"

class RegisterBloc : public bloc::Bloc<RegisterEvent, RegisterState> {
public:
    explicit RegisterBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(RegisterEvent event) override;
};

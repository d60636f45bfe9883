#pragma once
// The password-change controller, one for the whole application: the sale server checks the
// old password of the signed-in user and keeps the new one.

#include "quorvel/module/account/change_password/change_password_event.h"
#include "quorvel/module/account/change_password/change_password_state.h"

#include "platform/bloc/bloc.h"

class ChangePasswordBloc : public bloc::Bloc<ChangePasswordEvent, ChangePasswordState> {
public:
    explicit ChangePasswordBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(ChangePasswordEvent event) override;
};

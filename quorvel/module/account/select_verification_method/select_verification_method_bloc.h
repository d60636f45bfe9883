#pragma once
// The verification-method controller, one for the whole application: asks the back-office
// server to start the chosen verification and hands on its answer.

#include "quorvel/module/account/select_verification_method/select_verification_method_event.h"
#include "quorvel/module/account/select_verification_method/select_verification_method_state.h"

#include "platform/bloc/bloc.h"

class SelectVerificationMethodBloc : public bloc::Bloc<SelectVerificationMethodEvent, SelectVerificationMethodState> {
public:
    explicit SelectVerificationMethodBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(SelectVerificationMethodEvent event) override;
};

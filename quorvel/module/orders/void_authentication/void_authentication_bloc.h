#pragma once
// The void-authorisation controller, one for the whole application: asks the server whether the
// given user may authorise taking amounts away from a saved order. Any answer but 200 is a
// refusal shown to the cashier; it never ends the cashier's own session.

#include "quorvel/module/orders/void_authentication/void_authentication_event.h"
#include "quorvel/module/orders/void_authentication/void_authentication_state.h"

#include "platform/bloc/bloc.h"

class VoidAuthenticationBloc : public bloc::Bloc<VoidAuthenticationEvent, VoidAuthenticationState> {
public:
    explicit VoidAuthenticationBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(VoidAuthenticationEvent event) override;
};

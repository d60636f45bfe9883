#pragma once
// The onboarding controller, one for the whole application: loads the district list and sends
// the new merchant's registration to the back-office server.

#include "quorvel/module/account/onboarding/onboarding_event.h"
#include "quorvel/module/account/onboarding/onboarding_state.h"

#include "platform/bloc/bloc.h"

class OnboardingBloc : public bloc::Bloc<OnboardingEvent, OnboardingState> {
public:
    explicit OnboardingBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(OnboardingEvent event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save(OnboardingSave save);
};

/*
 * Runs the two onboarding requests on the shared bloc: OnboardingLoad fetches the district list
 * and OnboardingSave sends the registration. Both go through runRequest with their own loading and
 * finished states, and they share one failure handler that shows the generic error overlay.
 */
#include "quorvel/module/account/onboarding/onboarding_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

namespace {
void showFailureOnboarding(std::exception_ptr)
{
    BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
}
} // namespace

OnboardingBloc::OnboardingBloc(QObject* parent) : Bloc(OnboardingInitial{}, parent) {}

QCoro::Task<void> OnboardingBloc::handle(OnboardingEvent event)
{
    // Any event that is not OnboardingLoad is treated as OnboardingSave, the only other
    // alternative.
    if (std::holds_alternative<OnboardingLoad>(event))
        co_await load();
    else
        co_await save(std::get<OnboardingSave>(std::move(event)));
}

QCoro::Task<void> OnboardingBloc::load()
{
    QCoro::Task<bool> flow = runRequest(
        OnboardingLoadLoading{}, [] { return api::ApiManager::district(); },
        [](api::ApiResponse& answer) -> OnboardingState {
            if (answer.bodyKind != api::ApiResponse::BodyKind::Json)
                throw api::PayloadError("the district list is not JSON");
            api::json::requireObject(answer.json, "district list");
            api::DistrictResponse districts;
            districts.parse(answer.json);
            return OnboardingLoadSuccess{std::move(districts)};
        },
        OnboardingLoadFinished{}, showFailureOnboarding);
    co_await std::move(flow);
}

// The event is taken by value, so the request and its password live in this coroutine's frame; the
// by-reference capture below relies on that until the await ends.
QCoro::Task<void> OnboardingBloc::save(OnboardingSave save)
{
    QCoro::Task<bool> flow = runRequest(
        OnboardingSaveLoading{}, [&save] { return api::ApiManager::registerMerchant(save.request); },
        [](api::ApiResponse&) -> OnboardingState { return OnboardingSaveSuccess{}; }, OnboardingSaveFinished{},
        showFailureOnboarding);
    co_await std::move(flow);
    save.request.password.fill(QLatin1Char('0'));
}

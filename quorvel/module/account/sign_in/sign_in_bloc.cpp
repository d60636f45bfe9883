/*
 * Runs one sign-in request per submission. The request step gathers the position, push token,
 * installation id and version around the typed credentials. The answer step parses the JSON answer
 * and, when it brings a session token, opens the session before the success state is returned. A
 * failure shows one overlay, with a message drawn from the exception or a fallback.
 */
#include "quorvel/module/account/sign_in/sign_in_bloc.h"

#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/sign_in/sign_in_request.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/device/locations.h"
#include "quorvel/service/firebase_cloud_messagings.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

using api::ApiResponse;

SignInBloc::SignInBloc(QObject* parent) : Bloc(SignInInitial{}, parent) {}

QCoro::Task<void> SignInBloc::handle(SignInEvent event)
{
    // Submit is the only event; the copy is a coroutine parameter, so it stays in the frame that
    // the request lambda captures by reference.
    co_await submit(std::get<SignInSubmit>(std::move(event)));
}

QCoro::Task<void> SignInBloc::submit(SignInSubmit submit)
{
    QCoro::Task<bool> flow = runRequest(
        SignInSubmitLoading{},
        // The position and push token are looked up under the loader too; without them the
        // request goes out with nulls in their place.
        [&submit]() -> QCoro::Task<ApiResponse> {
            // Each lookup that throws leaves its value empty instead of failing the sign-in.
            std::optional<LongLat> position;
            try {
                position = co_await Locations::lastPosition();
            } catch (...) {
                position.reset();
            }
            std::optional<QString> pushToken;
            try {
                pushToken = co_await FirebaseCloudMessagings::getToken();
            } catch (...) {
                pushToken.reset();
            }
            api::SignInRequest request;
            request.email = submit.email;
            request.password = submit.password;
            request.fingerprintId = Generals::deviceId();
            request.tokenId = pushToken;
            // Without a position, both coordinates keep the request's defaults.
            if (position) {
                request.longitude = position->longitude;
                request.latitude = position->latitude;
            }
            request.version = Generals::appVersion();
            ApiResponse answer = co_await api::ApiManager::signIn(request);
            co_return answer;
        },
        [](ApiResponse& answer) -> QCoro::Task<SignInState> {
            SignInSession::require(answer.bodyKind == ApiResponse::BodyKind::Json, "the sign-in answer is not JSON");
            api::SignInResponse response;
            response.parse(answer.json);
            // An answer without a token still yields success, with nothing stored.
            if (const auto token = SignInSession::token(answer)) {
                // Both ids are checked before anything is stored: a session without an outlet
                // would pass the sign-in guard and leave the cashier without master data.
                SignInSession::require(response.deviceId.has_value(), "the sign-in answer has no device id");
                SignInSession::require(response.outletId.has_value(), "the sign-in answer has no outlet id");
                co_await SignInSession::open(*response.deviceId, *token, response, *response.outletId);
            }
            // The success state carries the whole answer, so the page can read its outlet id.
            co_return SignInSubmitSuccess{std::move(response)};
        },
        SignInSubmitFinished{},
        [](std::exception_ptr failure) {
            // failureMessage picks the text for the failure, and is given the translated fallback.
            BaseOverlays::show(BaseOverlays::Kind::error,
                               SignInSession::failureMessage(failure, i18n::tr("something_wrong_please_try_again")));
        });
    co_await std::move(flow);
}

/*
 * Turns the outlet-choice events into server calls through runRequest. load fetches the outlets
 * for an e-mail as SelectOutletLoadSuccess. save sends the chosen outlet with the sign-in answer's
 * device id. When the save answer holds a token, the session is opened under that device id before
 * SelectOutletSaveSuccess, which carries the outlet id so the page can route on.
 */
#include "quorvel/module/account/select_outlet/select_outlet_bloc.h"

#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/api_manager.h"

using api::ApiResponse;

SelectOutletBloc::SelectOutletBloc(QObject* parent) : Bloc(SelectOutletInitial{}, parent) {}

QCoro::Task<void> SelectOutletBloc::handle(SelectOutletEvent event)
{
    if (auto* load = std::get_if<SelectOutletLoad>(&event))
        co_await this->load(std::move(*load));
    else
        co_await save(std::get<SelectOutletSave>(std::move(event)));
}

QCoro::Task<void> SelectOutletBloc::load(SelectOutletLoad load)
{
    QCoro::Task<bool> flow = runRequest(
        SelectOutletLoadLoading{}, [&load] { return api::ApiManager::outlet(load.email); },
        [](ApiResponse& answer) -> SelectOutletLoadSuccess {
            return SelectOutletLoadSuccess{
                SignInSession::list<api::OutletItem>(answer, "the outlet list is not a list")};
        },
        SelectOutletLoadFinished{}, [](std::exception_ptr) { SignInSession::showFailure(); });
    co_await std::move(flow);
}

QCoro::Task<void> SelectOutletBloc::save(SelectOutletSave save)
{
    QCoro::Task<bool> flow = runRequest(
        SelectOutletSaveLoading{},
        [&save] { return api::ApiManager::selectOutlet(save.signInResponse.deviceId, save.outletId); },
        [&save](ApiResponse& answer) -> QCoro::Task<SelectOutletState> {
            if (const auto token = SignInSession::token(answer)) {
                // The session is opened under the sign-in's device id, so a token is only usable
                // together with that id; the check comes before *deviceId is read.
                SignInSession::require(save.signInResponse.deviceId.has_value(),
                                       "a session arrived for a sign-in without device id");
                co_await SignInSession::open(*save.signInResponse.deviceId, *token, save.signInResponse, save.outletId);
            }
            // The outlet id is returned whether or not a session was opened; the page then chooses
            // between synchronization and the device choice.
            co_return SelectOutletSaveSuccess{save.outletId};
        },
        SelectOutletSaveFinished{}, [](std::exception_ptr failure) { SignInSession::showFailure(failure); });
    co_await std::move(flow);
}

/*
 * Turns both device-choice events into server calls through runRequest, each given its Loading and
 * Finished states. load fetches the outlet's devices as SelectDeviceLoadSuccess. save posts the
 * binding and, when the answer holds a session token, opens that session before emitting
 * SelectDeviceSaveSuccess. Failures go to SignInSession::showFailure.
 */
#include "quorvel/module/account/select_device/select_device_bloc.h"

#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/api_manager.h"

using api::ApiResponse;

SelectDeviceBloc::SelectDeviceBloc(QObject* parent) : Bloc(SelectDeviceInitial{}, parent) {}

QCoro::Task<void> SelectDeviceBloc::handle(SelectDeviceEvent event)
{
    // The event variant holds only Load or Save, so anything not Load is taken as Save.
    if (auto* load = std::get_if<SelectDeviceLoad>(&event))
        co_await this->load(*load);
    else
        co_await save(std::get<SelectDeviceSave>(std::move(event)));
}

QCoro::Task<void> SelectDeviceBloc::load(SelectDeviceLoad load)
{
    QCoro::Task<bool> flow = runRequest(
        SelectDeviceLoadLoading{}, [&load] { return api::ApiManager::device(load.outletId); },
        [](ApiResponse& answer) -> SelectDeviceState {
            return SelectDeviceLoadSuccess{
                SignInSession::list<api::DeviceItem>(answer, "the device list is not a list")};
        },
        SelectDeviceLoadFinished{}, [](std::exception_ptr) { SignInSession::showFailure(); });
    co_await std::move(flow);
}

QCoro::Task<void> SelectDeviceBloc::save(SelectDeviceSave save)
{
    // The lambdas capture save by reference; this is only sound because flow is awaited inside
    // this coroutine, whose frame keeps save alive.
    QCoro::Task<bool> flow = runRequest(
        SelectDeviceSaveLoading{}, [&save] { return api::ApiManager::selectDevice(save.request); },
        [&save](ApiResponse& answer) -> QCoro::Task<SelectDeviceState> {
            // An answer without a token still ends in SaveSuccess; the page then finds no readable
            // session and returns to sign-in.
            if (const auto token = SignInSession::token(answer))
                co_await SignInSession::open(save.request.id, *token, save.signInResponse, save.request.outletId);
            co_return SelectDeviceSaveSuccess{};
        },
        SelectDeviceSaveFinished{}, [](std::exception_ptr failure) { SignInSession::showFailure(failure); });
    co_await std::move(flow);
}

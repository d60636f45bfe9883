#include "quorvel/module/account/select_device/select_device_bloc.h"

#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

using api::ApiResponse;

namespace {

void showUnknownError(std::exception_ptr failure = nullptr)
{
    BaseOverlays::show(BaseOverlays::Kind::error,
                       SignInSession::failureMessage(failure, i18n::tr("unknown_error_please_try_again")));
}

} // namespace

SelectDeviceBloc::SelectDeviceBloc(QObject* parent) : Bloc(SelectDeviceInitial{}, parent) {}

QCoro::Task<void> SelectDeviceBloc::handle(SelectDeviceEvent event)
{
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
            SignInSession::require(answer.bodyKind == ApiResponse::BodyKind::Json && answer.json.is_array(),
                                   "the device list is not a list");
            std::vector<api::DeviceItem> devices;
            devices.reserve(answer.json.size());
            for (const api::Json& element : answer.json) {
                api::DeviceItem device;
                device.parse(element);
                devices.push_back(std::move(device));
            }
            return SelectDeviceLoadSuccess{std::move(devices)};
        },
        SelectDeviceLoadFinished{}, [](std::exception_ptr) { showUnknownError(); });
    co_await std::move(flow);
}

QCoro::Task<void> SelectDeviceBloc::save(SelectDeviceSave save)
{
    QCoro::Task<bool> flow = runRequest(
        SelectDeviceSaveLoading{}, [&save] { return api::ApiManager::selectDevice(save.request); },
        [&save](ApiResponse& answer) -> QCoro::Task<SelectDeviceState> {
            if (const auto token = SignInSession::token(answer))
                co_await SignInSession::open(save.request.id, *token, save.signInResponse, save.request.outletId);
            co_return SelectDeviceSaveSuccess{};
        },
        SelectDeviceSaveFinished{}, [](std::exception_ptr failure) { showUnknownError(failure); });
    co_await std::move(flow);
}

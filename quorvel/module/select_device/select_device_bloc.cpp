#include "quorvel/module/select_device/select_device_bloc.h"

#include "quorvel/module/sign_in/sign_in_session.h"

#include "quorvel/api/api_manager.h"

#include "platform/i18n/translator.h"
#include "widget/base_overlays.h"

using api::ApiResponse;

namespace {

void showUnknownError(std::exception_ptr)
{
    BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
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
    co_await runRequest(
        SelectDeviceLoadLoading{},
        [outletId = load.outletId]() { return api::ApiManager::device(outletId); },
        [](ApiResponse& answer) {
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
        SelectDeviceLoadFinished{}, showUnknownError);
}

QCoro::Task<void> SelectDeviceBloc::save(SelectDeviceSave save)
{
    co_await runRequest(
        SelectDeviceSaveLoading{},
        [request = save.request]() { return api::ApiManager::selectDevice(request); },
        [save](ApiResponse& answer) -> QCoro::Task<SelectDeviceState> {
            if (const auto token = SignInSession::token(answer))
                co_await SignInSession::open(save.request.id, *token, save.signInResponse, save.request.outletId);
            co_return SelectDeviceSaveSuccess{};
        },
        SelectDeviceSaveFinished{}, showUnknownError);
}

#include "quorvel/module/account/select_outlet/select_outlet_bloc.h"

#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/api_manager.h"

#include "platform/i18n/translator.h"
#include "base/src/widget/base_overlays.h"

using api::ApiResponse;

namespace {

void showUnknownError()
{
    BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
}

} // namespace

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
    emitState(SelectOutletLoadLoading{});
    bool failed = false;
    try {
        const ApiResponse answer = co_await api::ApiManager::outlet(load.email);
        if (answer.statusCode == 200) {
            SignInSession::require(answer.bodyKind == ApiResponse::BodyKind::Json && answer.json.is_array(),
                                   "the outlet list is not a list");
            std::vector<api::OutletItem> outlets;
            outlets.reserve(answer.json.size());
            for (const api::Json& element : answer.json) {
                api::OutletItem outlet;
                outlet.parse(element);
                outlets.push_back(std::move(outlet));
            }
            emitState(SelectOutletLoadSuccess{std::move(outlets)});
        }
    } catch (...) {
        failed = true;
    }
    if (failed)
        showUnknownError();
    emitState(SelectOutletLoadFinished{});
}

QCoro::Task<void> SelectOutletBloc::save(SelectOutletSave save)
{
    emitState(SelectOutletSaveLoading{});
    bool failed = false;
    try {
        const ApiResponse answer = co_await api::ApiManager::selectOutlet(save.signInResponse.deviceId, save.outletId);
        if (answer.statusCode == 200) {
            if (const auto token = SignInSession::token(answer)) {
                SignInSession::require(save.signInResponse.deviceId.has_value(),
                                       "a session arrived for a sign-in without device id");
                co_await SignInSession::open(*save.signInResponse.deviceId, *token, save.signInResponse,
                                             save.outletId);
            }
            emitState(SelectOutletSaveSuccess{save.outletId});
        }
    } catch (...) {
        failed = true;
    }
    if (failed)
        showUnknownError();
    emitState(SelectOutletSaveFinished{});
}

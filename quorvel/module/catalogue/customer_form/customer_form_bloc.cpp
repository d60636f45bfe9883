#include "quorvel/module/catalogue/customer_form/customer_form_bloc.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/customer_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

CustomerFormBloc::CustomerFormBloc(QObject* parent) : Bloc(CustomerFormInitial{}, parent) {}

QCoro::Task<void> CustomerFormBloc::handle(CustomerFormEvent event)
{
    if (auto* check = std::get_if<CustomerFormCheckPoint>(&event)) {
        QCoro::Task<void> flow = checkPoint(*check);
        co_await std::move(flow);
    } else {
        save(std::get<CustomerFormSave>(event));
    }
}

QCoro::Task<void> CustomerFormBloc::checkPoint(CustomerFormCheckPoint event)
{
    // No loader: the card shows 0 until the figures arrive, and stays at 0 when they do not.
    try {
        QCoro::Task<api::ApiResponse> call = api::ApiManager::customerCheckPointAndDeposit(event.serverId);
        const api::ApiResponse response = co_await std::move(call);
        if (response.statusCode != 200 || !response.hasBody() || !response.json.is_object())
            co_return;
        const auto figure = [&](const char* key) {
            const auto it = response.json.find(key);
            return it == response.json.end() ? 0.0 : Formats::tryParseNumber(Formats::fromJson(*it));
        };
        emitState(CustomerFormCheckPointSuccess{event.serverId, figure("point"), figure("deposit")});
    } catch (const std::exception&) {
        // A failed request leaves the figures at 0 and shows nothing.
    }
}

void CustomerFormBloc::save(const CustomerFormSave& event)
{
    const QString id = event.customer.id().toHex();
    emitState(CustomerFormSaveLoading{id});
    bool saved = false;
    try {
        // Merged onto the stored record: the upload may have stored the server id meanwhile.
        CustomerDao::saveEdits(event.customer);
        saved = true;
    } catch (const std::exception&) {
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    }
    if (saved)
        emitState(CustomerFormSaveSuccess{id});
    emitState(CustomerFormSaveFinished{id});
}

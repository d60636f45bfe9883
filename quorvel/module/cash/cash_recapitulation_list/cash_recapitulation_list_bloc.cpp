/*
 * Runs the two requests of the closing list: the versioned pull of closed shifts and the read of
 * the open shift's figures. handle sends a Load event to load and every other event to detail.
 * Each flow emits its Loading state first and its Finished state last, even when the request
 * throws, so the screen's loader always ends. A failure shows the generic error overlay once,
 * after the catch, while a reply with another status shows nothing.
 */
#include "quorvel/module/cash/cash_recapitulation_list/cash_recapitulation_list_bloc.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/versioning/versioning_cash_recapitulation.h"
#include "quorvel/realm/cash_recapitulation_dao.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/versioned_pages.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

CashRecapitulationListBloc::CashRecapitulationListBloc(QObject* parent) : Bloc(CashRecapitulationListInitial{}, parent)
{
}

QCoro::Task<void> CashRecapitulationListBloc::handle(CashRecapitulationListEvent event)
{
    if (std::holds_alternative<CashRecapitulationListLoad>(event)) {
        QCoro::Task<void> flow = load();
        co_await std::move(flow);
    } else {
        QCoro::Task<void> flow = detail();
        co_await std::move(flow);
    }
}

QCoro::Task<void> CashRecapitulationListBloc::load()
{
    emitState(CashRecapitulationListLoadLoading{});
    bool failed = false;
    try {
        QCoro::Task<api::ApiResponse> call
            = api::ApiManager::versioningCashRecapitulation(VersionDao::last(VersionKey::CASH_RECAPITULATION));
        api::ApiResponse response = co_await std::move(call);
        // Any other status or body kind is dropped without a message and without touching the
        // store.
        if (response.statusCode == 200 && response.bodyKind == api::ApiResponse::BodyKind::JsonBytes) {
            const QByteArray bytes = api::takePageBytes(response);
            const auto closings = api::VersioningCashRecapitulation::readList(bytes);
            // The parsed closings are written under the same version key the request was made
            // from.
            CashRecapitulationDao::insertOrUpdate(VersionKey::CASH_RECAPITULATION, closings);
        }
    } catch (...) {
        failed = true;
    }
    if (failed)
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    emitState(CashRecapitulationListLoadFinished{});
}

QCoro::Task<void> CashRecapitulationListBloc::detail()
{
    emitState(CashRecapitulationListDetailLoading{});
    bool failed = false;
    std::optional<api::CashRecapitulationDetailResponse> figures;
    try {
        QCoro::Task<api::ApiResponse> call = api::ApiManager::cashRecapitulationDetail();
        const api::ApiResponse response = co_await std::move(call);
        // A reply other than 200 leaves figures empty, so no Success is emitted and only Finished
        // follows.
        if (response.statusCode == 200) {
            figures.emplace();
            // A body that is not a JSON object is parsed as an empty object, so the figures take
            // whatever parse gives for absent fields.
            figures->parse(response.json.is_object() ? response.json : api::Json::object());
        }
    } catch (...) {
        failed = true;
    }
    if (failed)
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    if (figures)
        emitState(CashRecapitulationListDetailSuccess{std::move(*figures)});
    emitState(CashRecapitulationListDetailFinished{});
}

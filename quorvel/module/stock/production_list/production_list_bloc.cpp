/*
 * Fetches the production list of one kind through runRequest, with a generic error overlay on
 * failure. Every state carries the kind it was loaded for.
 */
#include "quorvel/module/stock/production_list/production_list_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

ProductionListBloc::ProductionListBloc(QObject* parent) : Bloc(ProductionListInitial{}, parent) {}

QCoro::Task<void> ProductionListBloc::handle(ProductionListEvent event)
{
    // ProductionListLoad is the only event, so std::get cannot throw here.
    const bool unkitting = std::get<ProductionListLoad>(event).unkitting;
    QCoro::Task<bool> flow = runRequest(
        ProductionListLoadLoading{unkitting}, [unkitting] { return api::ApiManager::getProductionList(unkitting); },
        [unkitting](api::ApiResponse& answer) {
            api::ProductionListResponse list;
            list.parse(answer.json);
            // The kind is passed along with the parsed list so the success state says which list
            // it holds.
            return ProductionListLoadSuccess{std::move(list), unkitting};
        },
        ProductionListLoadFinished{unkitting},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("something_wrong_please_try_again"));
        });
    co_await std::move(flow);
}

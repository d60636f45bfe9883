/*
 * Handles every event by running the shared catalogue download for promotions. It passes in the
 * state emitter, the loading and finished states, the promotion version key and the call that
 * fetches promotions changed since a given version.
 */
#include "quorvel/module/catalogue/promotion_list/promotion_list_bloc.h"

#include "quorvel/module/catalogue/common/master_download.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/realm/promotion_dao.h"

PromotionListBloc::PromotionListBloc(QObject* parent) : Bloc(PromotionListInitial{}, parent) {}

QCoro::Task<void> PromotionListBloc::handle(PromotionListEvent)
{
    QCoro::Task<void> flow
        = catalogue::downloadMasterData<api::VersioningPromotionResponse, PromotionDao, PromotionListState>(
            [this](PromotionListState state) { emitState(std::move(state)); }, PromotionListLoadLoading{},
            PromotionListLoadFinished{}, VersionKey::PROMOTION,
            [](qint64 version) { return api::ApiManager::versioningPromotion(version); });
    // Awaiting the flow keeps the handler running until the download ends.
    co_await std::move(flow);
}

#include "quorvel/module/stock/production_list/production_list_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QPointer>

ProductionListBloc::ProductionListBloc(QObject* parent) : Bloc(ProductionListInitial{}, parent) {}

QCoro::Task<void> ProductionListBloc::handle(ProductionListEvent event)
{
    const bool unkitting = std::get<ProductionListLoad>(event).unkitting;
    // The controller may go (the application closes) while the server has not answered yet.
    QPointer<ProductionListBloc> self(this);
    QCoro::Task<bool> flow = bloc::requestFlow<ProductionListState>(
        [self](ProductionListState&& state) {
            if (self)
                self->emitState(std::move(state));
        },
        ProductionListLoadLoading{}, [unkitting] { return api::ApiManager::getProductionList(unkitting); },
        [](api::ApiResponse& answer) {
            api::ProductionListResponse list;
            list.parse(answer.json);
            return ProductionListLoadSuccess{std::move(list)};
        },
        ProductionListLoadFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("something_wrong_please_try_again"));
        });
    co_await std::move(flow);
}

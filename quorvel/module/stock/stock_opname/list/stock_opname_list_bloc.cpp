/*
 * Handles one request per load event. runRequest emits Loading, fetches the list and parses the
 * answer into a Success state, then emits Finished; when the request fails it shows an error
 * overlay instead.
 */
#include "quorvel/module/stock/stock_opname/list/stock_opname_list_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

StockOpnameListBloc::StockOpnameListBloc(QObject* parent) : Bloc(StockOpnameListInitial{}, parent) {}

// The event goes unnamed because loading is the only kind there is.
QCoro::Task<void> StockOpnameListBloc::handle(StockOpnameListEvent)
{
    QCoro::Task<bool> flow = runRequest(
        StockOpnameListLoadLoading{}, [] { return api::ApiManager::getStockOpnameList(); },
        [](api::ApiResponse& answer) {
            api::StockOpnameListResponse list;
            list.parse(answer.json);
            return StockOpnameListLoadSuccess{std::move(list)};
        },
        StockOpnameListLoadFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("something_wrong_please_try_again"));
        });
    co_await std::move(flow);
}
